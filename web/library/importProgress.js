const reading = new Map();
export function beginReading(paths) {
    for (const path of paths) {
        let settle;
        const done = new Promise((resolve) => (settle = resolve));
        reading.set(path, { done, settle });
    }
}
/** How the read of `path` ended; only its first end counts. */
export function finishReading(path, outcome) {
    const r = reading.get(path);
    if (!r)
        return;
    r.settle(outcome);
    r.settle = () => undefined;
}
/** How the import's read of `path` ended (waiting while it goes on), or null when no import read it. */
export function whenRead(path) {
    return reading.get(path)?.done ?? null;
}
