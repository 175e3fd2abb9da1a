// The sidebar's own run state: one action at a time, its progress, and the
// note it leaves for four seconds.
import { useCallback, useEffect, useRef, useState } from 'react';
import { IDLE_RUN, NOTE_VISIBLE_MS } from '../../common/sidebar';
export function useSidebarRun() {
    const [run, setRun] = useState(IDLE_RUN);
    const busy = useRef(false);
    useEffect(() => {
        if (!run.note)
            return undefined;
        const timer = setTimeout(() => setRun((r) => ({ ...r, note: null })), NOTE_VISIBLE_MS);
        return () => clearTimeout(timer);
    }, [run.note]);
    const start = useCallback(async (scope, total, action, failure) => {
        if (busy.current)
            return;
        busy.current = true;
        setRun({ running: true, scope, done: 0, total, note: null });
        const progress = (done, t) => setRun((r) => ({ ...r, done, total: t }));
        let end;
        try {
            end = await action(progress);
        }
        catch (err) {
            console.error(failure.log, err);
            end = { note: { text: failure.text, tone: 'warn' } };
        }
        busy.current = false;
        setRun((r) => ({ running: false, scope: null, done: end.done ?? r.done, total: end.total ?? r.total, note: end.note }));
    }, []);
    return { run, start };
}
