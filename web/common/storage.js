// The one way the interface keeps settings in local storage. Every record
// names its key, how to check a stored value and what to use instead, so a
// hand-edited, truncated or older value can never reach a page's state.
// Records that "重置初始化" forgets say so here instead of in a list kept by
// hand elsewhere.
let areaOverride;
/** Tests and display-free callers may swap the backing store. */
export function setStorageArea(area) {
    areaOverride = area;
}
/** The backing store, or null where local storage is blocked. */
export function storageArea() {
    if (areaOverride !== undefined)
        return areaOverride;
    try {
        return typeof window !== 'undefined' ? window.localStorage : typeof localStorage !== 'undefined' ? localStorage : null;
    }
    catch {
        // Storage access throws in some sandboxed contexts.
        return null;
    }
}
/** The window event of "重置初始化"; every provider and page listens to it. */
export const RESET_EVENT = 'vq:reset-init';
// Insertion order of a Map is the definition order, the tie-breaker.
const resetRegistry = new Map();
/** Keys that "重置初始化" removes, in removal order. */
export function resetKeys() {
    const defined = [...resetRegistry.keys()];
    const position = (key) => resetRegistry.get(key) ?? Number.POSITIVE_INFINITY;
    return defined
        .map((key, index) => ({ key, index }))
        .sort((a, b) => position(a.key) - position(b.key) || a.index - b.index)
        .map((entry) => entry.key);
}
/**
 * Adds a key to the reset (e.g. one of a family of preset keys). Defining a
 * key twice keeps one entry; a later definition may supply the position the
 * first one lacked.
 */
export function registerResetKey(key, order) {
    const known = resetRegistry.get(key);
    if (resetRegistry.has(key) && (known !== undefined || order === undefined))
        return;
    resetRegistry.set(key, order);
}
export function readRaw(key) {
    try {
        return storageArea()?.getItem(key) ?? null;
    }
    catch {
        return null;
    }
}
export function writeRaw(key, value) {
    const area = storageArea();
    if (!area)
        return false;
    try {
        area.setItem(key, value);
        return true;
    }
    catch {
        // A full or blocked storage only loses the remembered choice.
        return false;
    }
}
export function removeRaw(key) {
    try {
        storageArea()?.removeItem(key);
        return true;
    }
    catch {
        return false;
    }
}
export function defineRecord(spec) {
    if (spec.reset)
        registerResetKey(spec.key, spec.resetOrder);
    const format = spec.format ?? 'json';
    const decode = (text) => (format === 'text' ? text : JSON.parse(text));
    return {
        key: spec.key,
        load() {
            const text = readRaw(spec.key);
            if (text === null)
                return spec.defaults();
            try {
                let raw = decode(text);
                if (spec.migrate)
                    raw = spec.migrate(raw);
                return spec.validate(raw) ?? spec.defaults();
            }
            catch {
                return spec.defaults();
            }
        },
        exists() {
            return readRaw(spec.key) !== null;
        },
        save(value) {
            let text;
            try {
                text = format === 'text' ? String(value) : JSON.stringify(value);
            }
            catch {
                return false;
            }
            return writeRaw(spec.key, text);
        },
        remove() {
            removeRaw(spec.key);
        },
    };
}
// Small validators most records are built from.
export function isPlainObject(value) {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
}
/** A finite number clamped into [min, max], else the fallback. */
export function clampNumber(value, min, max, fallback) {
    const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
    if (!Number.isFinite(n))
        return fallback;
    return Math.min(max, Math.max(min, n));
}
export function oneOf(value, allowed, fallback) {
    return allowed.includes(value) ? value : fallback;
}
export function stringOr(value, fallback) {
    return typeof value === 'string' ? value : fallback;
}
export function booleanOr(value, fallback) {
    return typeof value === 'boolean' ? value : fallback;
}
