// The erase models: which are installed, which is chosen, the running
// download as the status store reports it, and the download itself.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { downloadModel, isModelDownloaded, modelsByUsage, statusKey, subscribeModelStatus } from '../../../ai';
import { aiAlert } from '../../shared/alert';
import { offeredModel, usableModel } from '../model';
export function useEraseModels() {
    const models = useMemo(() => modelsByUsage('remove'), []);
    const [installed, setInstalled] = useState({});
    const [chosenId, setChosenId] = useState(null);
    const [download, setDownload] = useState(null);
    const [confirming, setConfirming] = useState(null);
    useEffect(() => {
        let live = true;
        void Promise.all(models.map(async (m) => [m.id, await isModelDownloaded(m).catch(() => false)])).then((pairs) => {
            if (live)
                setInstalled(Object.fromEntries(pairs));
        });
        return () => {
            live = false;
        };
    }, [models]);
    useEffect(() => subscribeModelStatus((statuses) => {
        const ids = new Set(models.map((m) => m.id));
        const mine = statuses.find((s) => ids.has(statusKey(s.model))) ?? null;
        setDownload(mine && !mine.done ? mine : null);
        if (mine?.done && !mine.error)
            setInstalled((m) => ({ ...m, [statusKey(mine.model)]: true }));
    }), [models]);
    const usable = usableModel(models, installed, chosenId);
    const offered = offeredModel(models, installed, chosenId);
    const askDownload = useCallback(() => {
        if (download || !offered)
            return;
        setConfirming(offered);
    }, [download, offered]);
    const startDownload = useCallback(async () => {
        const entry = confirming;
        setConfirming(null);
        if (!entry)
            return;
        const result = await downloadModel(entry);
        if (result.ok) {
            setInstalled((m) => ({ ...m, [entry.id]: true }));
            setChosenId(entry.id);
        }
        else
            aiAlert(`模型下载失败：${result.error || '未知原因'}`);
    }, [confirming]);
    return { models, usable, offered, download, confirming, askDownload, cancelDownload: () => setConfirming(null), startDownload };
}
