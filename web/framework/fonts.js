// Installed font faces. WebKitGTK has no window.queryLocalFonts, so in the
// desktop app the host lists them through fontconfig; elsewhere the
// browser's own local font access is used when it exists. The shape mirrors
// the FontData fields the font pickers read.
import { invoke, isNativeShell } from './bridge';
function isLocalFont(v) {
    if (typeof v !== 'object' || v === null)
        return false;
    const f = v;
    return typeof f.family === 'string' && f.family !== '' && typeof f.fullName === 'string' &&
        typeof f.postscriptName === 'string' && typeof f.style === 'string';
}
function pick(list) {
    if (!Array.isArray(list))
        return [];
    return list.filter(isLocalFont).map(({ family, fullName, postscriptName, style }) => ({ family, fullName, postscriptName, style }));
}
export async function queryLocalFonts() {
    if (isNativeShell())
        return pick(await invoke('plugin:fonts|list'));
    const browser = globalThis.queryLocalFonts;
    return browser ? pick(await browser()) : [];
}
