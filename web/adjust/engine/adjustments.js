// Colour adjustments and the box blur over RGBA buffers. Values stay real
// numbers through every step; a Uint8ClampedArray store does the single
// clamp-and-round at the end (it rounds halves to the even neighbour).
import { defaultAdjustments } from './config';
/** Missing fields take their neutral values. */
export function completeAdjustments(adj) {
    const out = { ...defaultAdjustments };
    if (!adj)
        return out;
    for (const k of Object.keys(out)) {
        const v = adj[k];
        if (typeof v === 'number' && Number.isFinite(v))
            out[k] = v;
    }
    return out;
}
/** Whether the colour steps change nothing (the blur is asked separately). */
export function isNeutralColour(a) {
    return a.brightness === 100 && a.contrast === 100 && a.saturate === 100 && a.grayscale <= 0 && a.sepia <= 0 && a.temperature === 0;
}
export function isNeutralAdjustments(a) {
    return isNeutralColour(a) && !(a.blur > 0);
}
export function adjustParams(a) {
    const T = a.temperature / 100;
    const wr = 1 + 0.42 * T;
    const wb = 1 - 0.42 * T;
    const L = 0.299 * wr + 0.587 + 0.114 * wb;
    return {
        B: a.brightness / 100,
        C: a.contrast / 100,
        S: a.saturate / 100,
        G: a.grayscale / 100,
        P: a.sepia / 100,
        T,
        kr: wr / L,
        kb: wb / L,
    };
}
/** The blur radius of a blur value: 0 for none, else 1..20 with halves rounded up. */
export function blurRadius(blur) {
    if (!(blur > 0))
        return 0;
    return Math.min(20, Math.max(1, Math.round(blur)));
}
/** Applies the colour steps to pixels [first, end) of data (pixel indices). */
export function adjustRange(data, first, end, p) {
    const { B, C, S, G, P, T, kr, kb } = p;
    for (let i = first * 4, stop = end * 4; i < stop; i += 4) {
        let r = data[i] * B;
        let g = data[i + 1] * B;
        let b = data[i + 2] * B;
        r = (r - 128) * C + 128;
        g = (g - 128) * C + 128;
        b = (b - 128) * C + 128;
        let Y = 0.299 * r + 0.587 * g + 0.114 * b;
        r = Y + (r - Y) * S;
        g = Y + (g - Y) * S;
        b = Y + (b - Y) * S;
        if (G > 0) {
            Y = 0.299 * r + 0.587 * g + 0.114 * b;
            r = r + (Y - r) * G;
            g = g + (Y - g) * G;
            b = b + (Y - b) * G;
        }
        if (P > 0) {
            const sr = 0.393 * r + 0.769 * g + 0.189 * b;
            const sg = 0.349 * r + 0.686 * g + 0.168 * b;
            const sb = 0.272 * r + 0.534 * g + 0.131 * b;
            r = r + (sr - r) * P;
            g = g + (sg - g) * P;
            b = b + (sb - b) * P;
        }
        if (T !== 0) {
            r = r * kr;
            b = b * kb;
        }
        data[i] = r;
        data[i + 1] = g;
        data[i + 2] = b;
    }
}
/**
 * Horizontal pass for rows [row0, row1): dst row k is the mean of src row
 * k's columns x − r .. x + r that exist. Both buffers start at row0. A
 * running sum per channel keeps the cost independent of the radius.
 */
export function blurRowsHorizontal(src, dst, width, rows, radius) {
    const stride = width * 4;
    for (let y = 0; y < rows; y++) {
        const base = y * stride;
        let s0 = 0;
        let s1 = 0;
        let s2 = 0;
        let s3 = 0;
        const firstEnd = Math.min(width - 1, radius);
        for (let x = 0; x <= firstEnd; x++) {
            const p = base + x * 4;
            s0 += src[p];
            s1 += src[p + 1];
            s2 += src[p + 2];
            s3 += src[p + 3];
        }
        for (let x = 0; x < width; x++) {
            const lo = x - radius > 0 ? x - radius : 0;
            const hi = x + radius < width - 1 ? x + radius : width - 1;
            const n = hi - lo + 1;
            const o = base + x * 4;
            dst[o] = s0 / n;
            dst[o + 1] = s1 / n;
            dst[o + 2] = s2 / n;
            dst[o + 3] = s3 / n;
            const add = x + radius + 1;
            if (add < width) {
                const p = base + add * 4;
                s0 += src[p];
                s1 += src[p + 1];
                s2 += src[p + 2];
                s3 += src[p + 3];
            }
            const sub = x - radius;
            if (sub >= 0) {
                const p = base + sub * 4;
                s0 -= src[p];
                s1 -= src[p + 1];
                s2 -= src[p + 2];
                s3 -= src[p + 3];
            }
        }
    }
}
/**
 * Vertical pass for output rows [row0, row1) of a picture `height` rows
 * high. src holds rows [srcRow0, srcRow0 + srcRows) of the horizontal
 * result and must cover row0 − r .. row1 − 1 + r where they exist; dst
 * starts at row0. sums is scratch of width × 4 (reused across calls).
 */
export function blurRowsVertical(src, srcRow0, dst, width, height, row0, row1, radius, sums) {
    const stride = width * 4;
    sums.fill(0, 0, stride);
    const addRow = (y, sign) => {
        const base = (y - srcRow0) * stride;
        for (let i = 0; i < stride; i++)
            sums[i] += sign * src[base + i];
    };
    const start = Math.max(0, row0 - radius);
    const end = Math.min(height - 1, row0 + radius);
    for (let y = start; y <= end; y++)
        addRow(y, 1);
    for (let y = row0; y < row1; y++) {
        const lo = Math.max(0, y - radius);
        const hi = Math.min(height - 1, y + radius);
        const n = hi - lo + 1;
        const o = (y - row0) * stride;
        for (let i = 0; i < stride; i++)
            dst[o + i] = sums[i] / n;
        if (y + 1 < row1) {
            if (y + radius + 1 < height)
                addRow(y + radius + 1, 1);
            if (y - radius >= 0)
                addRow(y - radius, -1);
        }
    }
}
/** The rows of the horizontal result a band of output rows needs: [first, end). */
export function blurSourceRows(height, row0, row1, radius) {
    return [Math.max(0, row0 - radius), Math.min(height, row1 + radius)];
}
/** The whole blur on one thread, in place; tmp is a reusable buffer of the same size. */
export function boxBlurPixels(data, width, height, radius, tmp = new Uint8ClampedArray(data.length), sums = new Float64Array(width * 4)) {
    if (!(radius >= 1) || width < 1 || height < 1)
        return;
    blurRowsHorizontal(data, tmp, width, height, radius);
    blurRowsVertical(tmp, 0, data, width, height, 0, height, radius, sums);
}
/** Colour steps then blur, in place, on one thread. */
export function adjustPixels(data, width, height, adj) {
    const a = completeAdjustments(adj);
    if (isNeutralAdjustments(a))
        return;
    if (!isNeutralColour(a))
        adjustRange(data, 0, width * height, adjustParams(a));
    const r = blurRadius(a.blur);
    if (r > 0)
        boxBlurPixels(data, width, height, r);
}
