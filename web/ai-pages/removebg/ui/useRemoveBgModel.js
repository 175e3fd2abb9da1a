// The matting model's state: checking, ready, missing, downloading or failed.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { downloadModel, isModelDownloaded, modelsByUsage, statusKey, subscribeModelStatus } from '../../../ai';
import { DOWNLOAD_FAILED_TEXT, NO_ENTRY_TEXT } from '../model';
export function useRemoveBgModel() {
    const entry = useMemo(() => modelsByUsage('removebg')[0] ?? null, []);
    const [status, setStatus] = useState(entry ? 'checking' : 'error');
    const [fraction, setFraction] = useState(0);
    const [error, setError] = useState(entry ? '' : NO_ENTRY_TEXT);
    const statusRef = useRef(status);
    statusRef.current = status;
    const check = useCallback(async () => {
        if (!entry)
            return false;
        const ok = await isModelDownloaded(entry).catch(() => false);
        if (statusRef.current !== 'downloading')
            setStatus(ok ? 'ready' : 'needDownload');
        return ok;
    }, [entry]);
    useEffect(() => {
        void check();
    }, [check]);
    useEffect(() => subscribeModelStatus((statuses) => {
        if (!entry)
            return;
        const mine = statuses.find((s) => statusKey(s.model) === entry.id);
        if (!mine)
            return;
        if (mine.done) {
            if (statusRef.current === 'downloading') {
                void isModelDownloaded(entry)
                    .catch(() => false)
                    .then((ok) => setStatus(ok ? 'ready' : 'needDownload'));
            }
        }
        else {
            setStatus('downloading');
            if (mine.total)
                setFraction(mine.received / mine.total);
        }
    }), [entry]);
    const download = useCallback(async () => {
        if (!entry || statusRef.current === 'checking' || statusRef.current === 'downloading')
            return false;
        setStatus('downloading');
        statusRef.current = 'downloading';
        setFraction(0);
        const result = await downloadModel(entry, (received, total) => total && setFraction(received / total));
        if (!result.ok) {
            setStatus('error');
            setError(result.error || DOWNLOAD_FAILED_TEXT);
            return false;
        }
        setStatus('ready');
        setError('');
        return true;
    }, [entry]);
    const ensure = useCallback(async () => {
        if (!entry)
            return false;
        if (await isModelDownloaded(entry).catch(() => false)) {
            setStatus('ready');
            return true;
        }
        setStatus('needDownload');
        statusRef.current = 'needDownload';
        return download();
    }, [entry, download]);
    return { entry, status, fraction, error, ensure, download };
}
