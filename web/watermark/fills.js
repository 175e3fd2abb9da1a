// The watermark page's text fonts, beside the shared fills it re-offers to
// its own modules.
export * from '../imaging/fills';
// ── Built-in fonts ─────────────────────────────────────────────────────────
/** Display name -> CSS family, in menu order. */
export const fontFamilyOptions = [
    ['Arial', 'Arial'],
    ['微软雅黑', 'Microsoft YaHei'],
    ['黑体', 'SimHei'],
    ['宋体', 'SimSun'],
    ['Times New Roman', 'Times New Roman'],
    ['Georgia', 'Georgia'],
    ['Courier New', 'Courier New'],
];
export const fontDisplayNames = fontFamilyOptions.map(([name]) => name);
export function fontDisplayName(family) {
    return fontFamilyOptions.find(([, css]) => css === family)?.[0] ?? family;
}
export function fontCssFamily(displayName) {
    return fontFamilyOptions.find(([name]) => name === displayName)?.[1] ?? displayName;
}
let localFontsRequested = false;
let localFontsKept = null;
let localFontsWaiting = [];
function defaultLocalFontQuery() {
    const w = typeof window !== 'undefined' ? window.queryLocalFonts : undefined;
    return typeof w === 'function' ? () => w() : null;
}
/**
 * Asks once per run for the computer's font families (the built-in ones left
 * out, sorted for Chinese readers). Callers that ask while the first answer
 * is pending are queued and answered with it: a second font menu opened
 * during the request would otherwise never get the list. Without local font
 * access nothing is called back.
 */
export function queryLocalFontFamilies(callback, query = defaultLocalFontQuery()) {
    if (localFontsKept) {
        callback(localFontsKept);
        return;
    }
    if (localFontsRequested) {
        localFontsWaiting.push(callback);
        return;
    }
    localFontsRequested = true;
    if (!query)
        return;
    localFontsWaiting.push(callback);
    const builtIn = new Set(fontFamilyOptions.flat());
    query().then((fonts) => {
        const names = new Set();
        for (const f of fonts) {
            const name = typeof f?.family === 'string' ? f.family.trim() : '';
            if (name && !builtIn.has(name))
                names.add(name);
        }
        const kept = [...names].sort((a, b) => a.localeCompare(b, 'zh-CN'));
        localFontsKept = kept;
        const waiting = localFontsWaiting;
        localFontsWaiting = [];
        for (const cb of waiting)
            cb(kept);
    }, () => {
        localFontsWaiting = [];
    });
}
/** Tests start each case with no request made. */
export function resetLocalFontQueryForTests() {
    localFontsRequested = false;
    localFontsKept = null;
    localFontsWaiting = [];
}
