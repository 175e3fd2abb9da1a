// The bar of one upscale: engine reports become a percentage, a tile counter
// and a remaining time, and between two tiles the bar creeps toward the next
// tile's share (stopping one short) so a long tile does not look stuck.
import {
  batchCreepStep,
  batchProgressOf,
  CREEP_INTERVAL_MS,
  remainingSeconds,
  singleCreepStep,
  singleProgressOf,
  type TileCount,
} from './model';

export interface ProgressView {
  progress: number;
  tiles: TileCount | null;
  remaining: number | null;
}

export interface Clock {
  now(): number;
  every(ms: number, tick: () => void): () => void;
}

export const realClock: Clock = {
  now: () => performance.now(),
  every: (ms, tick) => {
    const id = setInterval(tick, ms);
    return () => clearInterval(id);
  },
};

export type ProgressKind = 'single' | 'batch';

export class RunProgress {
  private view: ProgressView = { progress: 0, tiles: null, remaining: null };
  private started = 0;
  private stopCreep: (() => void) | null = null;

  constructor(
    private readonly kind: ProgressKind,
    private readonly onChange: (view: ProgressView) => void,
    private readonly clock: Clock = realClock,
  ) {}

  private set(patch: Partial<ProgressView>): void {
    this.view = { ...this.view, ...patch };
    this.onChange(this.view);
  }

  begin(): void {
    this.halt();
    this.started = this.clock.now();
    this.set({ progress: this.kind === 'single' ? 2 : 0, tiles: null, remaining: null });
  }

  /** An engine report: the fraction done and, for a tiled run, the tiles done of all. */
  report(fraction: number, done: number, total: number): void {
    const progress = this.kind === 'single' ? singleProgressOf(fraction) : batchProgressOf(fraction);
    const patch: Partial<ProgressView> = { progress };
    if (total > 0) {
      const tiles = { done, total };
      patch.tiles = tiles;
      if (done > 0) patch.remaining = remainingSeconds(tiles, this.clock.now() - this.started);
    }
    this.set(patch);
    this.halt();
    if (total > 1 && done < total) this.creep(done, total, progress);
  }

  private creep(done: number, total: number, lastReported: number): void {
    const share = (done + 1) / total;
    const target = this.kind === 'single' ? 2 + Math.round(share * 90) : Math.round(share * 100);
    this.stopCreep = this.clock.every(CREEP_INTERVAL_MS, () => {
      const p = this.view.progress;
      const next = this.kind === 'single' ? singleCreepStep(p, target, lastReported) : batchCreepStep(p, target);
      if (next !== p) this.set({ progress: next });
    });
  }

  /** The run ended (or failed): no creep, no counter; a single run's bar is full. */
  end(): void {
    this.halt();
    this.set({ tiles: null, remaining: null, ...(this.kind === 'single' ? { progress: 100 } : {}) });
  }

  /** Stops the creep alone. */
  halt(): void {
    this.stopCreep?.();
    this.stopCreep = null;
  }
}
