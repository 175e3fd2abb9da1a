// The sidebar's own run state: one action at a time, its progress, and the
// note it leaves for four seconds.
import { useCallback, useEffect, useRef, useState } from 'react';
import { IDLE_RUN, NOTE_VISIBLE_MS, type ActionEnd, type RunScope, type SidebarRunState } from '../../common/sidebar';

export type Progress = (done: number, total: number) => void;

export function useSidebarRun() {
  const [run, setRun] = useState<SidebarRunState>(IDLE_RUN);
  const busy = useRef(false);

  useEffect(() => {
    if (!run.note) return undefined;
    const timer = setTimeout(() => setRun((r) => ({ ...r, note: null })), NOTE_VISIBLE_MS);
    return () => clearTimeout(timer);
  }, [run.note]);

  const start = useCallback(
    async (scope: RunScope, total: number, action: (progress: Progress) => Promise<ActionEnd>, failure: { log: string; text: string }) => {
      if (busy.current) return;
      busy.current = true;
      setRun({ running: true, scope, done: 0, total, note: null });
      const progress: Progress = (done, t) => setRun((r) => ({ ...r, done, total: t }));
      let end: ActionEnd;
      try {
        end = await action(progress);
      } catch (err) {
        console.error(failure.log, err);
        end = { note: { text: failure.text, tone: 'warn' } };
      }
      busy.current = false;
      setRun((r) => ({ running: false, scope: null, done: end.done ?? r.done, total: end.total ?? r.total, note: end.note }));
    },
    [],
  );
  return { run, start };
}
