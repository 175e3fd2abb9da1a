// A small least-recently-used map. The preview keeps decoded photos and
// their reduced copies here: unbounded, a long session over a large library
// would hold every photo it ever showed.
export class BoundedCache {
    limit;
    onEvict;
    map = new Map();
    constructor(limit, onEvict) {
        this.limit = limit;
        this.onEvict = onEvict;
    }
    get(key) {
        const v = this.map.get(key);
        if (v === undefined)
            return undefined;
        this.map.delete(key);
        this.map.set(key, v);
        return v;
    }
    set(key, value) {
        const old = this.map.get(key);
        if (old !== undefined && old !== value)
            this.onEvict?.(key, old);
        this.map.delete(key);
        this.map.set(key, value);
        while (this.map.size > this.limit) {
            const [k, v] = this.map.entries().next().value;
            this.map.delete(k);
            this.onEvict?.(k, v);
        }
    }
    delete(key) {
        const v = this.map.get(key);
        if (v === undefined)
            return;
        this.map.delete(key);
        this.onEvict?.(key, v);
    }
    /** Drops every entry whose key is not kept (images that left the library). */
    retain(keep) {
        for (const k of [...this.map.keys()])
            if (!keep(k))
                this.delete(k);
    }
    clear() {
        for (const k of [...this.map.keys()])
            this.delete(k);
    }
    get size() {
        return this.map.size;
    }
    keys() {
        return [...this.map.keys()];
    }
}
