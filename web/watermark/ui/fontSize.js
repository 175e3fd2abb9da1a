// The text editor's size field: typed text to pixels within 6..500.
export const FONT_PX_MIN = 6;
export const FONT_PX_MAX = 500;
export const FONT_PX_STEP = 10;
const clampPx = (n) => Math.min(FONT_PX_MAX, Math.max(FONT_PX_MIN, n));
/** The whole number the text begins with, when positive, clamped; else null (the shown size comes back). */
export function parseFontSizeText(text) {
    const m = /^\s*(\d+)/.exec(text);
    if (!m)
        return null;
    const n = parseInt(m[1], 10);
    return n > 0 ? clampPx(n) : null;
}
export const stepFontSize = (px, direction) => clampPx(px + direction * FONT_PX_STEP);
