// Page-thread stretches of an import, as User Timing measures, so a benchmark
// can tell which step ran when a frame came late. Only under automation: a
// user's page keeps no such entries.
import { underAutomation } from '../framework';
let on = null;
function enabled() {
    on ??= underAutomation() && typeof performance !== 'undefined' && typeof performance.measure === 'function';
    return on;
}
/** Records `name` from `start` (a `performance.now()` value) to now. */
export function measureSince(name, start) {
    if (!enabled())
        return;
    performance.measure(name, { start, end: performance.now() });
}
/** A `performance.now()` value when measuring, else 0 (cheap to call always). */
export function markStart() {
    return enabled() ? performance.now() : 0;
}
