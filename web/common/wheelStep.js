// Pure arithmetic of mouse-wheel stepping over range sliders; the hook in
// useWheelSlider.ts feeds it live events.
/** Units of smooth-scroll delta that make one notch. */
export const NOTCH_DELTA = 50;
export const MAX_NOTCHES = 200;
function attrNumber(text, fallback) {
    if (text.trim() === '')
        return fallback;
    const n = Number(text);
    return Number.isFinite(n) ? n : fallback;
}
/** The step used when a slider has no step attribute, from its range. */
export function derivedStep(range) {
    if (range <= 1)
        return 0.01;
    if (range <= 10)
        return 0.1;
    if (range <= 100)
        return 1;
    return Math.max(1, 10 ** (Math.floor(Math.log10(range)) - 1));
}
export function effectiveStep(attrs, mods) {
    const min = attrNumber(attrs.min, 0);
    const max = attrNumber(attrs.max, 100);
    let step = attrs.step.trim() === '' ? derivedStep(max - min) : Number(attrs.step);
    if (mods.ctrlKey || mods.metaKey)
        step *= 10;
    else if (mods.shiftKey)
        step /= 10;
    return Number.isFinite(step) && step > 0 ? step : 1;
}
/** Decimals a step is written with; exponent notation rounds to whole numbers. */
export function stepDecimals(step) {
    const text = String(step);
    if (/e/i.test(text))
        return 0;
    const dot = text.indexOf('.');
    return dot < 0 ? 0 : text.length - dot - 1;
}
/**
 * A real mouse wheel reports whole notches: WebKitGTK sends deltaY 44 per
 * notch (below the 50-unit threshold), other engines send lines. Counting
 * such events as notches keeps a slowly turned wheel working, while smooth
 * touchpad deltas still accumulate.
 */
export function discreteNotches(e) {
    if (e.deltaMode === 1 || e.deltaMode === 2)
        return e.deltaY === 0 ? 0 : 1;
    const legacy = e.wheelDeltaY;
    if (typeof legacy === 'number' && legacy !== 0 && Number.isFinite(legacy) && legacy % 120 === 0) {
        return Math.min(MAX_NOTCHES, Math.abs(legacy) / 120);
    }
    return 0;
}
export function applyWheel(attrs, e, accumulator) {
    const min = attrNumber(attrs.min, 0);
    const max = attrNumber(attrs.max, 100);
    const step = effectiveStep(attrs, e);
    let notches;
    let direction;
    let nextAccumulator;
    const discrete = discreteNotches(e);
    if (discrete > 0) {
        // Wheel towards the user (positive deltaY, negative wheelDeltaY) lowers the value.
        const towardsUser = e.deltaY !== 0 ? e.deltaY > 0 : (e.wheelDeltaY ?? 0) < 0;
        notches = discrete;
        direction = towardsUser ? -1 : 1;
        nextAccumulator = 0;
    }
    else {
        const acc = accumulator + (Number.isFinite(e.deltaY) ? e.deltaY : 0);
        notches = Math.min(MAX_NOTCHES, Math.floor(Math.abs(acc) / NOTCH_DELTA));
        if (notches === 0)
            return { accumulator: acc, value: null };
        direction = acc > 0 ? -1 : 1;
        nextAccumulator = acc - Math.sign(acc) * notches * NOTCH_DELTA;
    }
    const parsed = Number(attrs.value);
    const start = attrs.value.trim() !== '' && Number.isFinite(parsed) ? parsed : min;
    let value = start;
    for (let i = 0; i < notches; i++) {
        value = Math.min(max, Math.max(min, value + direction * step));
    }
    value = Number(value.toFixed(stepDecimals(step)));
    return { accumulator: nextAccumulator, value: value === start ? null : value };
}
