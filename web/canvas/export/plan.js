// The size an export is written at. The web view leaves a canvas above
// 268,435,456 pixels blank, and the host's JPEG and WebP encoders refuse a
// side above 16,383: an automatic size past either is scaled down to fit
// (and says so), and the width field's maximum follows the content's aspect
// and the format.
import { MAX_CANVAS_PIXELS } from '../../imaging/canvas';
import { exportGeometry } from '../model/geometry';
export const LOSSY_MAX_SIDE = 16_383;
export const WIDTH_MIN = 16;
export const WIDTH_MAX = 20_000;
export const CAPPED_NOTE = '已按上限缩小';
const fits = (w, h, format) => w * h <= MAX_CANVAS_PIXELS && (format === 'png' || (w <= LOSSY_MAX_SIDE && h <= LOSSY_MAX_SIDE));
/** The output for content bounds, margin, a chosen width (none: natural size) and the format. */
export function planOutput(bounds, marginPercent, width, format) {
    let geometry = exportGeometry(bounds, marginPercent, width);
    let w = Math.max(1, Math.round(geometry.w));
    let h = Math.max(1, Math.round(geometry.h));
    if (fits(w, h, format))
        return { geometry, width: w, height: h, capped: false };
    let f = Math.sqrt(MAX_CANVAS_PIXELS / (w * h));
    if (format !== 'png')
        f = Math.min(f, LOSSY_MAX_SIDE / w, LOSSY_MAX_SIDE / h);
    // Scale by the longer side, so that a sliver of a board still reaches the limit from its long side.
    const byHeight = geometry.h > geometry.w;
    let target = Math.max(1, Math.floor((byHeight ? geometry.h : geometry.w) * f));
    for (;;) {
        geometry = byHeight ? exportGeometry(bounds, marginPercent, null, target) : exportGeometry(bounds, marginPercent, target);
        w = Math.max(1, Math.round(geometry.w));
        h = Math.max(1, Math.round(geometry.h));
        if (fits(w, h, format) || target === 1)
            return { geometry, width: w, height: h, capped: true };
        target -= Math.max(1, Math.floor(target / 1000));
    }
}
/** The largest width the field accepts for this content, margin and format. */
export function maxOutputWidth(bounds, marginPercent, format) {
    const g = exportGeometry(bounds, marginPercent);
    const aspect = g.h / g.w;
    let max = Math.min(WIDTH_MAX, Math.floor(Math.sqrt(MAX_CANVAS_PIXELS / aspect)));
    if (format !== 'png')
        max = Math.min(max, LOSSY_MAX_SIDE, Math.floor(LOSSY_MAX_SIDE / aspect));
    while (max > WIDTH_MIN && !fits(max, Math.max(1, Math.round(max * aspect)), format))
        max -= 1;
    return Math.max(WIDTH_MIN, max);
}
/** A typed width: a finite number becomes clamp(round(n), 16, max); anything else none. */
export function readWidthField(text, max) {
    const t = text.trim();
    if (t === '')
        return null;
    const n = Number(t);
    if (!Number.isFinite(n))
        return null;
    return Math.min(max, Math.max(WIDTH_MIN, Math.round(n)));
}
/** "name.ext" when free, else "name(1).ext", "name(2).ext"… (the first free one). */
export async function freeFileName(fileName, exists) {
    if (!(await exists(fileName)))
        return fileName;
    const dot = fileName.lastIndexOf('.');
    const [stem, ext] = dot > 0 ? [fileName.slice(0, dot), fileName.slice(dot)] : [fileName, ''];
    for (let n = 1; n < 10_000; n++) {
        const candidate = `${stem}(${n})${ext}`;
        if (!(await exists(candidate)))
            return candidate;
    }
    throw new Error(`没有可用的文件名：${fileName}`);
}
