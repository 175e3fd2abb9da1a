// The bar of one upscale: engine reports become a percentage, a tile counter
// and a remaining time, and between two tiles the bar creeps toward the next
// tile's share (stopping one short) so a long tile does not look stuck.
import { batchCreepStep, batchProgressOf, CREEP_INTERVAL_MS, remainingSeconds, singleCreepStep, singleProgressOf, } from './model';
export const realClock = {
    now: () => performance.now(),
    every: (ms, tick) => {
        const id = setInterval(tick, ms);
        return () => clearInterval(id);
    },
};
export class RunProgress {
    kind;
    onChange;
    clock;
    view = { progress: 0, tiles: null, remaining: null };
    started = 0;
    stopCreep = null;
    constructor(kind, onChange, clock = realClock) {
        this.kind = kind;
        this.onChange = onChange;
        this.clock = clock;
    }
    set(patch) {
        this.view = { ...this.view, ...patch };
        this.onChange(this.view);
    }
    begin() {
        this.halt();
        this.started = this.clock.now();
        this.set({ progress: this.kind === 'single' ? 2 : 0, tiles: null, remaining: null });
    }
    /** An engine report: the fraction done and, for a tiled run, the tiles done of all. */
    report(fraction, done, total) {
        const progress = this.kind === 'single' ? singleProgressOf(fraction) : batchProgressOf(fraction);
        const patch = { progress };
        if (total > 0) {
            const tiles = { done, total };
            patch.tiles = tiles;
            if (done > 0)
                patch.remaining = remainingSeconds(tiles, this.clock.now() - this.started);
        }
        this.set(patch);
        this.halt();
        if (total > 1 && done < total)
            this.creep(done, total, progress);
    }
    creep(done, total, lastReported) {
        const share = (done + 1) / total;
        const target = this.kind === 'single' ? 2 + Math.round(share * 90) : Math.round(share * 100);
        this.stopCreep = this.clock.every(CREEP_INTERVAL_MS, () => {
            const p = this.view.progress;
            const next = this.kind === 'single' ? singleCreepStep(p, target, lastReported) : batchCreepStep(p, target);
            if (next !== p)
                this.set({ progress: next });
        });
    }
    /** The run ended (or failed): no creep, no counter; a single run's bar is full. */
    end() {
        this.halt();
        this.set({ tiles: null, remaining: null, ...(this.kind === 'single' ? { progress: 100 } : {}) });
    }
    /** Stops the creep alone. */
    halt() {
        this.stopCreep?.();
        this.stopCreep = null;
    }
}
