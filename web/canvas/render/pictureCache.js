export const DEFAULT_PICTURE_BUDGET = 256 * 1024 * 1024;
/** The reduction step: level k holds the picture at 1 / 2^k of its natural size. */
export function levelFor(scale) {
    if (!(scale > 0) || !Number.isFinite(scale))
        return 0;
    return scale >= 1 ? 0 : Math.floor(-Math.log2(scale) + 1e-9);
}
export const levelSize = (natural, level) => Math.max(1, Math.ceil(natural / 2 ** level));
export class PictureCache {
    load;
    onLoaded;
    budget;
    entries = new Map();
    levels = new Map();
    pending = new Set();
    failed = new Set();
    total = 0;
    clock = 0;
    loadListeners = new Set();
    constructor(load, onLoaded, budget = DEFAULT_PICTURE_BUDGET) {
        this.load = load;
        this.onLoaded = onLoaded;
        this.budget = budget;
    }
    /** Hears every picture that finished loading (or failed); returns the function that stops it. */
    addLoadListener(listener) {
        this.loadListeners.add(listener);
        return () => this.loadListeners.delete(listener);
    }
    loaded(src) {
        this.onLoaded(src);
        for (const listener of [...this.loadListeners])
            listener(src);
    }
    get bytes() {
        return this.total;
    }
    get size() {
        return this.entries.size;
    }
    /**
     * The best copy held now, asking for the wanted one when it is missing.
     * Without a want (a caller that cannot say) the natural size is taken.
     */
    get(src, want) {
        if (this.failed.has(src))
            return undefined;
        const level = want ? levelFor(want.scale) : 0;
        const exact = this.entries.get(key(src, level));
        this.clock += 1;
        if (exact) {
            exact.used = this.clock;
            return exact.picture;
        }
        if (want && want.naturalW > 0 && want.naturalH > 0)
            this.request(src, level, want.naturalW, want.naturalH);
        // Meanwhile any other copy, the finest first, beats the placeholder.
        const held = this.levels.get(src);
        if (!held || held.size === 0)
            return undefined;
        const best = this.entries.get(key(src, Math.min(...held)));
        if (best)
            best.used = this.clock;
        return best?.picture;
    }
    /** Whether the picture could not be read (drawn as the placeholder). */
    hasFailed(src) {
        return this.failed.has(src);
    }
    request(src, level, naturalW, naturalH) {
        const k = key(src, level);
        if (this.pending.has(k))
            return;
        this.pending.add(k);
        this.load(src, levelSize(naturalW, level), levelSize(naturalH, level)).then((picture) => {
            this.pending.delete(k);
            const bytes = picture.width * picture.height * 4;
            this.entries.set(k, { picture, bytes, used: ++this.clock });
            let held = this.levels.get(src);
            if (!held)
                this.levels.set(src, (held = new Set()));
            held.add(level);
            this.total += bytes;
            this.evict(k);
            this.loaded(src);
        }, () => {
            this.pending.delete(k);
            this.failed.add(src);
            this.loaded(src);
        });
    }
    evict(keep) {
        if (this.total <= this.budget)
            return;
        const order = [...this.entries].filter(([k]) => k !== keep).sort((a, b) => a[1].used - b[1].used);
        for (const [k, e] of order) {
            if (this.total <= this.budget)
                break;
            this.drop(k, e);
        }
    }
    drop(k, e) {
        this.entries.delete(k);
        const at = k.lastIndexOf('\u0000');
        const src = k.slice(0, at);
        const held = this.levels.get(src);
        held?.delete(Number(k.slice(at + 1)));
        if (held?.size === 0)
            this.levels.delete(src);
        this.total -= e.bytes;
        e.picture.close?.();
    }
    /** Lets go of every copy of pictures no longer on the board. */
    retain(srcs) {
        for (const [k, e] of [...this.entries])
            if (!srcs.has(k.slice(0, k.lastIndexOf('\u0000'))))
                this.drop(k, e);
        for (const src of [...this.failed])
            if (!srcs.has(src))
                this.failed.delete(src);
    }
    clear() {
        for (const [k, e] of [...this.entries])
            this.drop(k, e);
        this.failed.clear();
    }
}
const key = (src, level) => `${src}\u0000${level}`;
