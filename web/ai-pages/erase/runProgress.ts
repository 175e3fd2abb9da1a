// The bar's state of a run, kept apart from the page's React state: the
// creep ticks four times a second and a batch reports each step of each
// image, and only the bar shows them, so only the bar renders for them, and
// a report that changes nothing it shows renders nothing.
import type { BatchState } from './model';

export interface RunProgress {
  progress: number;
  remaining: number | null;
  modelRunning: boolean;
  batch: BatchState | null;
}

export const IDLE_PROGRESS: RunProgress = Object.freeze({ progress: 0, remaining: null, modelRunning: false, batch: null });

const sameBatch = (a: BatchState | null, b: BatchState | null) =>
  a === b || (!!a && !!b && a.scope === b.scope && a.done === b.done && a.total === b.total && a.currentName === b.currentName && a.p === b.p && a.avgMs === b.avgMs);

export class RunProgressStore {
  private state: RunProgress = IDLE_PROGRESS;
  private readonly listeners = new Set<() => void>();

  readonly get = (): RunProgress => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  update(patch: Partial<RunProgress> | ((now: RunProgress) => Partial<RunProgress>)): void {
    const now = this.state;
    const next = { ...now, ...(typeof patch === 'function' ? patch(now) : patch) };
    if (next.progress === now.progress && next.remaining === now.remaining && next.modelRunning === now.modelRunning && sameBatch(next.batch, now.batch)) return;
    this.state = next;
    for (const l of [...this.listeners]) l();
  }
}
