import { useCallback, useEffect, useRef, useState } from 'react';
import { EMPTY_BATCH_STATS } from '../common';
/** How long a finished run stays on screen. */
export const FINISHED_RUN_VISIBLE_MS = 4_000;
const isFinishedRun = (s) => s.processing === 0 && s.total > 0;
export function useBatchStats(pageKey) {
    const [stats, setStats] = useState(EMPTY_BATCH_STATS);
    const clear = useCallback(() => setStats(EMPTY_BATCH_STATS), []);
    const lastPage = useRef(pageKey);
    useEffect(() => {
        if (lastPage.current === pageKey)
            return;
        lastPage.current = pageKey;
        setStats(EMPTY_BATCH_STATS);
    }, [pageKey]);
    useEffect(() => {
        if (!isFinishedRun(stats))
            return undefined;
        const timer = setTimeout(() => setStats(EMPTY_BATCH_STATS), FINISHED_RUN_VISIBLE_MS);
        return () => clearTimeout(timer);
    }, [stats]);
    const report = useCallback((next) => setStats({ ...next }), []);
    return { stats, report, clear };
}
