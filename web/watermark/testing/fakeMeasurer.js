export function fontSizeOf(font) {
    const m = /(\d+(?:\.\d+)?)px/.exec(font);
    return m ? Number(m[1]) : 10;
}
export const fakeMeasurer = (font, text) => {
    const s = fontSizeOf(font);
    const n = [...text].length;
    return { width: n * 0.5 * s, ascent: n ? 0.7 * s : 0, descent: n ? 0.2 * s : 0 };
};
