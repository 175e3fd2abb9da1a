// The bar's state of a run, kept apart from the page's React state: the
// creep ticks four times a second and a batch reports each step of each
// image, and only the bar shows them, so only the bar renders for them, and
// a report that changes nothing it shows renders nothing.
import { Store } from '../../common/store';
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

const sameProgress = (a: RunProgress, b: RunProgress) =>
  a.progress === b.progress && a.remaining === b.remaining && a.modelRunning === b.modelRunning && sameBatch(a.batch, b.batch);

export class RunProgressStore extends Store<RunProgress> {
  constructor() {
    super(IDLE_PROGRESS, sameProgress);
  }

  update(patch: Partial<RunProgress> | ((now: RunProgress) => Partial<RunProgress>)): void {
    this.set((now) => ({ ...now, ...(typeof patch === 'function' ? patch(now) : patch) }));
  }
}
