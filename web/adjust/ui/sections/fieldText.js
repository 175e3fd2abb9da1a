// How the sections' number fields read what was typed. Kept apart from the
// components so each rule is tested on its own.
const readNumber = (text) => {
    const t = text.trim();
    if (t === '' || t === '-' || t === '+')
        return null;
    const n = Number(t);
    return Number.isFinite(n) ? n : null;
};
const clamp = (n, min, max) => Math.min(max, Math.max(min, n));
/** While typing in a slider's field: the value to apply now, or null to wait (capped at the maximum only). */
export function sliderTyping(text, max) {
    const n = readNumber(text);
    return n === null ? null : Math.min(max, n);
}
/** Leaving a slider's field: the value to apply and show, or null to show the current value again. */
export function sliderCommit(text, min, max) {
    const n = readNumber(text);
    return n === null ? null : clamp(n, min, max);
}
/** An integer field: an unreadable text counts as 0; the result is rounded and clamped. */
export function integerField(text, min, max) {
    const n = readNumber(text);
    return clamp(Math.round(n ?? 0), min, max);
}
/** A typed integer applied at once (no value while the text is unreadable). */
export function integerTyping(text, min, max) {
    const n = readNumber(text);
    return n === null ? null : clamp(Math.round(n), min, max);
}
