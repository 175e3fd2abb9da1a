// Large buffers kept for reuse while work goes on. A fresh buffer of
// megabytes is zero-filled on first touch, on the thread that touches it,
// and leaves the collector one more to find; reusing a few keeps both off
// the page's thread.
//
// What is kept is bounded twice: by bytes (the oldest buffer goes first when
// a new one would pass the cap), so a batch of photos of many sizes never
// piles up one buffer per size; and by age (a buffer nobody took for a few
// seconds goes), so finished work holds nothing.
import { exposeForAutomation } from './automation';
const named = new Map();
/** Every named pool's counters, by name. */
export function bufferPoolStats() {
    return Object.fromEntries([...named].map(([name, pool]) => [name, pool.stats()]));
}
export class BufferPool {
    /** Oldest first. */
    kept = [];
    held = 0;
    sweep;
    capBytes;
    keepMs;
    peak = 0;
    takes = 0;
    misses = 0;
    constructor(options) {
        this.capBytes = Math.max(0, options.capBytes);
        this.keepMs = options.keepMs ?? 5000;
        if (options.name !== undefined) {
            if (named.size === 0)
                exposeForAutomation('bufferPools', bufferPoolStats);
            named.set(options.name, this);
        }
    }
    stats() {
        return { capBytes: this.capBytes, heldBytes: this.held, peakBytes: this.peak, takes: this.takes, misses: this.misses };
    }
    /** Bytes the pool holds right now. */
    get heldBytes() {
        return this.held;
    }
    /**
     * A kept buffer for `byteLength` bytes: one of exactly that size, else,
     * when the caller can work on a view of its first bytes (`larger`), the
     * smallest kept one that is larger.
     */
    take(byteLength, { larger = false } = {}) {
        this.takes++;
        let best = -1;
        for (let i = 0; i < this.kept.length; i++) {
            const size = this.kept[i].buffer.byteLength;
            if (size === byteLength) {
                best = i;
                break;
            }
            if (larger && size > byteLength && (best < 0 || size < this.kept[best].buffer.byteLength))
                best = i;
        }
        if (best < 0) {
            this.misses++;
            return undefined;
        }
        const [{ buffer }] = this.kept.splice(best, 1);
        this.held -= buffer.byteLength;
        return buffer;
    }
    give(buffer) {
        // A buffer handed to a worker meanwhile has no bytes left to reuse.
        if (!buffer || buffer.byteLength === 0 || buffer.byteLength > this.capBytes)
            return;
        if (this.kept.some((k) => k.buffer === buffer))
            return;
        while (this.held + buffer.byteLength > this.capBytes)
            this.drop(0);
        this.kept.push({ buffer, at: Date.now() });
        this.held += buffer.byteLength;
        this.peak = Math.max(this.peak, this.held);
        this.schedule();
    }
    /** Lets everything go at once. */
    clear() {
        while (this.kept.length > 0)
            this.drop(0);
        clearTimeout(this.sweep);
        this.sweep = undefined;
    }
    drop(index) {
        const [gone] = this.kept.splice(index, 1);
        if (gone)
            this.held -= gone.buffer.byteLength;
    }
    /** One timer, due when the oldest kept buffer has waited `keepMs`. */
    schedule() {
        if (this.sweep !== undefined || this.kept.length === 0)
            return;
        const due = Math.max(0, this.kept[0].at + this.keepMs - Date.now());
        this.sweep = setTimeout(() => {
            this.sweep = undefined;
            const now = Date.now();
            // Kept in the order they were given back: the stale ones lead.
            while (this.kept.length > 0 && now - this.kept[0].at >= this.keepMs)
                this.drop(0);
            this.schedule();
        }, due);
    }
}
