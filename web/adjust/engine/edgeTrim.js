// Uniform-margin detection over RGBA pixels and the trims it yields.
import { defaultEdgeTrim } from './config';
export const EDGE_SCAN_MAX_SIDE = 1600;
const ALPHA_MIN = 8;
const SPECK_SHARE = 0.02;
const CAP_SHARE = 0.1;
export const NO_TRIM = Object.freeze({ top: 0, right: 0, bottom: 0, left: 0 });
/** The size of the reduced copy the scan works on. */
export function scanSize(width, height) {
    const scale = Math.min(1, EDGE_SCAN_MAX_SIDE / Math.max(width, height));
    return { sw: Math.max(2, Math.round(width * scale)), sh: Math.max(2, Math.round(height * scale)) };
}
function lineMean(data, start, step, count) {
    let r = 0;
    let g = 0;
    let b = 0;
    let n = 0;
    for (let i = 0, p = start; i < count; i++, p += step) {
        if (data[p + 3] <= ALPHA_MIN)
            continue;
        r += data[p];
        g += data[p + 1];
        b += data[p + 2];
        n++;
    }
    return n === 0 ? [255, 255, 255] : [r / n, g / n, b / n];
}
function lineIsMargin(data, start, step, count, ref, tolerance) {
    const limit = SPECK_SHARE * count;
    let off = 0;
    for (let i = 0, p = start; i < count; i++, p += step) {
        if (data[p + 3] <= ALPHA_MIN)
            continue;
        if (Math.abs(data[p] - ref[0]) > tolerance ||
            Math.abs(data[p + 1] - ref[1]) > tolerance ||
            Math.abs(data[p + 2] - ref[2]) > tolerance) {
            if (++off > limit)
                return false;
        }
    }
    return true;
}
/** Margin shares of an sw × sh RGBA picture, or null when the whole picture is margin. */
export function scanEdgeRatiosPixels(data, sw, sh, tolerance) {
    const row = (y) => [y * sw * 4, 4, sw];
    const col = (x) => [x * 4, sw * 4, sh];
    const count = (line, from, dir, lines) => {
        const ref = lineMean(data, ...line(from));
        let n = 0;
        for (let i = from; n < lines && lineIsMargin(data, ...line(i), ref, tolerance); i += dir)
            n++;
        return n;
    };
    let top = count(row, 0, 1, sh);
    let bottom = count(row, sh - 1, -1, sh);
    let left = count(col, 0, 1, sw);
    let right = count(col, sw - 1, -1, sw);
    if (top + bottom >= sh || left + right >= sw)
        return null;
    const capV = Math.max(1, Math.floor(CAP_SHARE * sh));
    const capH = Math.max(1, Math.floor(CAP_SHARE * sw));
    top = Math.min(top, capV);
    bottom = Math.min(bottom, capV);
    left = Math.min(left, capH);
    right = Math.min(right, capH);
    return { top: top / sh, right: right / sw, bottom: bottom / sh, left: left / sw };
}
/**
 * The trims of a width × height picture; `ratios` is asked for only in
 * automatic mode (it runs the scan).
 */
export function planEdgeTrim(width, height, config, ratios) {
    const et = config.edgeTrim;
    if (!et || !et.enabled || config.mode === 'freeCrop' || width < 4 || height < 4)
        return { ...NO_TRIM };
    let t;
    if (et.mode === 'manual') {
        const side = (v) => Math.max(0, Math.round(Number.isFinite(v) ? v : 0));
        t = { top: side(et.top), right: side(et.right), bottom: side(et.bottom), left: side(et.left) };
    }
    else {
        const tol = Number.isFinite(et.tolerance) ? et.tolerance : defaultEdgeTrim.tolerance;
        const r = ratios(tol);
        if (!r)
            return { ...NO_TRIM };
        t = {
            top: Math.round(r.top * height),
            right: Math.round(r.right * width),
            bottom: Math.round(r.bottom * height),
            left: Math.round(r.left * width),
        };
    }
    if (t.left + t.right >= width - 2 || t.top + t.bottom >= height - 2)
        return { ...NO_TRIM };
    return t;
}
export function toMeasure(trims, width, height) {
    return {
        ...trims,
        srcWidth: width,
        srcHeight: height,
        outWidth: Math.max(1, width - trims.left - trims.right),
        outHeight: Math.max(1, height - trims.top - trims.bottom),
        detected: trims.top > 0 || trims.right > 0 || trims.bottom > 0 || trims.left > 0,
    };
}
