const round1 = (v) => Math.round(v * 10) / 10;
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
/** Width the text size field describes: the pixel size on an 800 px wide image. */
export const SIZE_REFERENCE_WIDTH = 800;
export function fontPxFromPercent(percent) {
    const p = percent && percent > 0 ? percent : 3;
    return Math.round((SIZE_REFERENCE_WIDTH / 100) * p);
}
export function percentFromFontPx(px) {
    return round1(clamp((px / SIZE_REFERENCE_WIDTH) * 100, 0.5, 20));
}
/** A typed number, or null when the text is not one. */
export function parseNumber(text) {
    const t = text.trim().replace(/[%°]$/, '').trim();
    if (t === '')
        return null;
    const n = Number(t);
    return Number.isFinite(n) ? n : null;
}
/** Opacity field: percent typed, fraction stored. */
export function opacityFromField(text) {
    const n = parseNumber(text);
    return n === null ? null : clamp(n, 0, 100) / 100;
}
export const opacityToField = (opacity, fallback = 0.5) => String(Math.round(100 * (opacity ?? fallback)));
export function rotationFromField(text) {
    const n = parseNumber(text);
    return n === null ? null : clamp(n, -180, 180);
}
export function spacingFromField(text) {
    const n = parseNumber(text);
    return n === null ? null : clamp(n, 0, 50);
}
/** Tile counts: a whole number, anything else 0. */
export function tileCountFromField(text) {
    const n = parseInt(text.trim(), 10);
    return Number.isFinite(n) ? clamp(n, 0, 50) : 0;
}
const DEFAULT_IMAGE_SIDE = 150;
/** Scale field (1..100 %, a trailing "%" ignored) to the scale and drawn size. */
export function scaleFromField(text, config) {
    const n = parseNumber(text);
    if (n === null)
        return null;
    return scaleFields(clamp(n, 1, 100) / 100, config);
}
export function scaleFields(scale, config) {
    const s = clamp(scale, 0.01, 1);
    return {
        scale: s,
        width: Math.round((config.originalWidth ?? DEFAULT_IMAGE_SIDE) * s),
        height: Math.round((config.originalHeight ?? DEFAULT_IMAGE_SIDE) * s),
    };
}
/** Anchor buttons with the margins each sets. */
export const ANCHOR_OFFSETS = {
    'top-left': { x: 2, y: 2 },
    'top-center': { x: 0, y: 2 },
    'top-right': { x: 2, y: 2 },
    'center-left': { x: 2, y: 0 },
    center: { x: 0, y: 0 },
    'center-right': { x: 2, y: 0 },
    'bottom-left': { x: 2, y: 2 },
    'bottom-center': { x: 0, y: 2 },
    'bottom-right': { x: 2, y: 2 },
};
const ALPHA_MIN = 8;
export const TRIM_SCAN_SIDE = 1200;
/** Scale of the scan copy of a picture. */
export const trimScanScale = (width, height) => Math.min(1, TRIM_SCAN_SIDE / Math.max(width, height));
/**
 * The rectangle of the full picture that holds every pixel opaque enough,
 * from the RGBA bytes of the scan copy (scale r), widened by a pixel each
 * side. Null when no cut is to be made.
 */
export function trimRect(rgba, scanWidth, scanHeight, r, width, height) {
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -1;
    let maxY = -1;
    for (let y = 0; y < scanHeight; y++) {
        for (let x = 0; x < scanWidth; x++) {
            if (rgba[(y * scanWidth + x) * 4 + 3] < ALPHA_MIN)
                continue;
            if (x < minX)
                minX = x;
            if (x > maxX)
                maxX = x;
            if (y < minY)
                minY = y;
            if (y > maxY)
                maxY = y;
        }
    }
    if (maxX < 0)
        return null;
    const left = Math.max(0, Math.floor(minX / r) - 1);
    const top = Math.max(0, Math.floor(minY / r) - 1);
    const right = Math.min(width, Math.ceil((maxX + 1) / r) + 1);
    const bottom = Math.min(height, Math.ceil((maxY + 1) / r) + 1);
    const w = right - left;
    const h = bottom - top;
    if (w < 2 || h < 2)
        return null;
    if (left === 0 && top === 0 && w === width && h === height)
        return null;
    return { left, top, width: w, height: h };
}
/** First drawn size of a cut picture: never wider than the selected photo. */
export function initialImageSize(cutWidth, cutHeight, photoWidth) {
    const u = photoWidth && photoWidth > 0 ? Math.min(1, photoWidth / cutWidth) : 1;
    const width = Math.max(1, Math.round(cutWidth * u));
    const height = Math.max(1, Math.round(cutHeight * u));
    return { width, height, scale: Math.max(0.01, width / cutWidth) };
}
/** The fields switching dual-colour detection on or off changes. */
export function dualColorFields(config, on) {
    if (on) {
        const out = {
            dualColorDetection: true,
            whiteWatermarkImage: undefined,
            blackWatermarkImage: undefined,
            whiteWatermarkFileName: undefined,
            blackWatermarkFileName: undefined,
        };
        if (config.type === 'text')
            Object.assign(out, { color: '#000000', textFill: undefined, tileGradientScope: undefined });
        return out;
    }
    const keepWhite = !!config.whiteWatermarkImage;
    return {
        dualColorDetection: false,
        whiteWatermarkImage: keepWhite ? config.whiteWatermarkImage : config.blackWatermarkImage,
        whiteWatermarkFileName: keepWhite ? config.whiteWatermarkFileName : config.blackWatermarkFileName,
        blackWatermarkImage: undefined,
        blackWatermarkFileName: undefined,
    };
}
/** Source format of the selected image as the export panel wants it. */
export function sourceFormatOf(path) {
    if (!path)
        return undefined;
    const ext = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
    if (ext === 'jpg' || ext === 'jpeg')
        return 'jpg';
    return ['png', 'webp', 'bmp', 'gif'].includes(ext) ? ext : 'other';
}
