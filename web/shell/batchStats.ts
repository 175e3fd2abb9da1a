import { useCallback, useEffect, useRef, useState } from 'react';
import { EMPTY_BATCH_STATS, type BatchStats } from '../common';

/** How long a finished run stays on screen. */
export const FINISHED_RUN_VISIBLE_MS = 4_000;

const isFinishedRun = (s: BatchStats) => s.processing === 0 && s.total > 0;

/**
 * The counters the pages report. A finished run is shown for four seconds
 * and then cleared; any newer report restarts that decision; switching the
 * page clears them at once.
 */
export interface BatchStatsState {
  stats: BatchStats;
  /** What the pages call with a whole new value. */
  report: (next: BatchStats) => void;
  clear: () => void;
}

export function useBatchStats(pageKey: string): BatchStatsState {
  const [stats, setStats] = useState<BatchStats>(EMPTY_BATCH_STATS);
  const clear = useCallback(() => setStats(EMPTY_BATCH_STATS), []);

  const lastPage = useRef(pageKey);
  useEffect(() => {
    if (lastPage.current === pageKey) return;
    lastPage.current = pageKey;
    setStats(EMPTY_BATCH_STATS);
  }, [pageKey]);

  useEffect(() => {
    if (!isFinishedRun(stats)) return undefined;
    const timer = setTimeout(() => setStats(EMPTY_BATCH_STATS), FINISHED_RUN_VISIBLE_MS);
    return () => clearTimeout(timer);
  }, [stats]);

  const report = useCallback((next: BatchStats) => setStats({ ...next }), []);
  return { stats, report, clear };
}
