// Lanczos resampling over RGBA bytes, separable: a float horizontal pass
// from the source rows, then a vertical pass into bytes. The kernel keeps
// its width when shrinking (it is not stretched over the source), and its
// taps run from centre − (a − 1) to centre + (a − 1): a picture resized
// here matches what the upscale page has always produced.
//
// A band of destination rows needs only the source rows its taps reach
// (`lanczosSourceRows`), so workers resize a picture band by band and
// give the same bytes as one pass over the whole.
export function lanczosKernel(x, a) {
    if (x === 0)
        return 1;
    if (Math.abs(x) >= a)
        return 0;
    const px = Math.PI * x;
    return ((Math.sin(px) / px) * Math.sin(px / a)) / (px / a);
}
const DROP = 0.00001;
export function lanczosTaps(sourceLength, length, a = 3) {
    const first = new Int32Array(length);
    const count = new Int32Array(length);
    const offset = new Int32Array(length);
    const all = [];
    const ratio = sourceLength / length;
    for (let j = 0; j < length; j++) {
        const c = (j + 0.5) * ratio - 0.5;
        const lo = Math.max(0, Math.floor(c - a + 1));
        const hi = Math.min(sourceLength - 1, Math.floor(c + a - 1));
        const ks = [];
        const ws = [];
        let sum = 0;
        for (let k = lo; k <= hi; k++) {
            const w = lanczosKernel(c - k, a);
            if (Math.abs(w) <= DROP)
                continue;
            ks.push(k);
            ws.push(w);
            sum += w;
        }
        if (Math.abs(sum) > 1e-8)
            for (let i = 0; i < ws.length; i++)
                ws[i] /= sum;
        // Dropped taps can only be at the ends of the run, so the kept ones stay
        // contiguous except for a zero at an integer offset: keep those as 0.
        offset[j] = all.length;
        if (ks.length === 0) {
            first[j] = lo;
            count[j] = 0;
            continue;
        }
        first[j] = ks[0];
        const n = ks[ks.length - 1] - ks[0] + 1;
        count[j] = n;
        const row = new Array(n).fill(0);
        ks.forEach((k, i) => (row[k - ks[0]] = ws[i]));
        all.push(...row);
    }
    return { first, count, offset, weights: Float64Array.from(all) };
}
/** The source rows [top, bottom) that destination rows [r0, r1) read. */
export function lanczosSourceRows(sourceHeight, height, r0, r1, a = 3) {
    const taps = lanczosTaps(sourceHeight, height, a);
    let top = sourceHeight;
    let bottom = 0;
    for (let i = r0; i < r1; i++) {
        if (taps.count[i] === 0)
            continue;
        top = Math.min(top, taps.first[i]);
        bottom = Math.max(bottom, taps.first[i] + taps.count[i]);
    }
    return top >= bottom ? { top: 0, bottom: 0 } : { top, bottom };
}
/** Destination rows r0..r1 as RGBA bytes, into `out` when given (at least (r1 − r0) × width × 4). */
export function lanczosResizeBand(band, out) {
    const { source, sourceTop, sourceWidth: sw, sourceHeight: sh, width: dw, height: dh, r0, r1 } = band;
    const a = band.a ?? 3;
    const h = lanczosTaps(sw, dw, a);
    const v = lanczosTaps(sh, dh, a);
    const { top, bottom } = lanczosSourceRows(sh, dh, r0, r1, a);
    const rows = bottom - top;
    const mid = new Float32Array(rows * dw * 4);
    for (let y = 0; y < rows; y++) {
        const src = (top + y - sourceTop) * sw * 4;
        const dst = y * dw * 4;
        for (let j = 0; j < dw; j++) {
            let r = 0;
            let g = 0;
            let b = 0;
            let al = 0;
            const n = h.count[j];
            const wo = h.offset[j];
            let p = src + h.first[j] * 4;
            for (let t = 0; t < n; t++, p += 4) {
                const w = h.weights[wo + t];
                r += source[p] * w;
                g += source[p + 1] * w;
                b += source[p + 2] * w;
                al += source[p + 3] * w;
            }
            const q = dst + j * 4;
            mid[q] = r;
            mid[q + 1] = g;
            mid[q + 2] = b;
            mid[q + 3] = al;
        }
    }
    const result = out ?? new Uint8ClampedArray((r1 - r0) * dw * 4);
    const acc = new Float64Array(dw * 4);
    for (let i = r0; i < r1; i++) {
        acc.fill(0);
        const n = v.count[i];
        const wo = v.offset[i];
        for (let t = 0; t < n; t++) {
            const w = v.weights[wo + t];
            const base = (v.first[i] + t - top) * dw * 4;
            for (let q = 0; q < dw * 4; q++)
                acc[q] += mid[base + q] * w;
        }
        const o = (i - r0) * dw * 4;
        for (let q = 0; q < dw * 4; q++) {
            const x = acc[q];
            result[o + q] = x <= 0 ? 0 : x >= 255 ? 255 : (x + 0.5) | 0;
        }
    }
    return result;
}
/** The whole picture in one pass. */
export function lanczosResizePixels(source, sourceWidth, sourceHeight, width, height, a = 3) {
    return lanczosResizeBand({ source, sourceTop: 0, sourceWidth, sourceHeight, width, height, r0: 0, r1: height, a });
}
