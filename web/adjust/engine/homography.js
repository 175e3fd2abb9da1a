// Projective mapping between the picture's rectangle and a framed
// quadrilateral, and the per-pixel warp over RGBA buffers. Pure functions:
// the page, the workers and Node tests run the same code.
import { cornerKeys } from './config';
const PIVOT_EPS = 1e-12;
/** Coefficients mapping each from[i] onto to[i]; null for anything but 4 + 4 points or a degenerate set. */
export function solveHomography(from, to) {
    if (!Array.isArray(from) || !Array.isArray(to) || from.length !== 4 || to.length !== 4)
        return null;
    const m = [];
    for (let i = 0; i < 4; i++) {
        const { x: X, y: Y } = from[i];
        const { x, y } = to[i];
        m.push([X, 0, Y, 0, 1, 0, -x * X, -x * Y, x]);
        m.push([0, X, 0, Y, 0, 1, -y * X, -y * Y, y]);
    }
    for (let i = 0; i < 8; i++) {
        let pivot = i;
        for (let r = i + 1; r < 8; r++)
            if (Math.abs(m[r][i]) > Math.abs(m[pivot][i]))
                pivot = r;
        // NaN compares false everywhere: treat it as degenerate too.
        if (!(Math.abs(m[pivot][i]) >= PIVOT_EPS))
            return null;
        if (pivot !== i)
            [m[pivot], m[i]] = [m[i], m[pivot]];
        for (let r = 0; r < 8; r++) {
            if (r === i)
                continue;
            const factor = m[r][i] / m[i][i];
            if (factor === 0)
                continue;
            for (let c = i; c < 9; c++)
                m[r][c] -= factor * m[i][c];
        }
    }
    const out = [];
    for (let i = 0; i < 8; i++)
        out.push(m[i][8] / m[i][i]);
    return out;
}
/** The point the coefficients send onto (x, y): the inverse mapping, solved directly. */
export function mapPoint(k, x, y) {
    const A = x * k[6] - k[0];
    const B = x * k[7] - k[2];
    const C = y * k[6] - k[1];
    const D = y * k[7] - k[3];
    const E = k[4] - x;
    const F = k[5] - y;
    const det = A * D - B * C;
    if (!(Math.abs(det) >= PIVOT_EPS))
        return null;
    return { x: (E * D - B * F) / det, y: (A * F - E * C) / det };
}
/** Forward mapping (used to draw and test; the warp itself only inverts). */
export function applyHomography(k, X, Y) {
    const w = k[6] * X + k[7] * Y + 1;
    return { x: (k[0] * X + k[2] * Y + k[4]) / w, y: (k[1] * X + k[3] * Y + k[5]) / w };
}
/** Bilinear RGBA (not premultiplied) at (x, y) into out; callers stay inside [0, w−1] × [0, h−1]. */
export function sampleBilinear(pixels, width, height, x, y, out) {
    const x0 = Math.floor(x);
    const y0 = Math.floor(y);
    const fx = x - x0;
    const fy = y - y0;
    const bx = Math.min(Math.max(x0, 0), width - 1);
    const by = Math.min(Math.max(y0, 0), height - 1);
    const x1 = Math.min(x0 + 1, width - 1);
    const y1 = Math.min(y0 + 1, height - 1);
    const w00 = (1 - fx) * (1 - fy);
    const w10 = fx * (1 - fy);
    const w01 = (1 - fx) * fy;
    const w11 = fx * fy;
    const i00 = (by * width + bx) * 4;
    const i10 = (by * width + x1) * 4;
    const i01 = (y1 * width + bx) * 4;
    const i11 = (y1 * width + x1) * 4;
    for (let c = 0; c < 4; c++) {
        out[c] = pixels[i00 + c] * w00 + pixels[i10 + c] * w10 + pixels[i01 + c] * w01 + pixels[i11 + c] * w11;
    }
}
export function cornersToQuad(corners, width, height) {
    return cornerKeys.map((k) => ({ x: corners[k].x * width, y: corners[k].y * height }));
}
/** The coefficients of the warp: rect → quad for "skew", quad → rect for "rectify". */
export function warpCoefficients(corners, width, height, style = 'rectify') {
    if (!(width > 0) || !(height > 0))
        return null;
    const rect = [
        { x: 0, y: 0 },
        { x: width, y: 0 },
        { x: width, y: height },
        { x: 0, y: height },
    ];
    const quad = cornersToQuad(corners, width, height);
    return style === 'skew' ? solveHomography(rect, quad) : solveHomography(quad, rect);
}
/**
 * Writes output rows [row0, row1) into dst (whose first byte is row0's).
 * src holds source rows [srcRow0, srcRow0 + srcRows) of a width × height
 * picture. Returns false when a sample needed a row outside that window
 * (the caller then runs the band again over the whole source).
 *
 * The mapping and the sampler are inlined copies of mapPoint and
 * sampleBilinear (same operations in the same order, so the same bits):
 * calling them per pixel would allocate 24 million points per photo.
 */
export function warpRows(src, srcRow0, srcRows, width, height, k, dst, row0, row1) {
    const [a, b, c, d, e, f, g, h] = k;
    const maxX = width - 1;
    const maxY = height - 1;
    const srcRowEnd = srcRow0 + srcRows;
    let o = 0;
    for (let row = row0; row < row1; row++) {
        const y = row + 0.5;
        const C = y * g - b;
        const D = y * h - d;
        const F = f - y;
        for (let col = 0; col < width; col++, o += 4) {
            const x = col + 0.5;
            const A = x * g - a;
            const B = x * h - c;
            const E = e - x;
            const det = A * D - B * C;
            if (Math.abs(det) >= PIVOT_EPS) {
                const X = (E * D - B * F) / det;
                const Y = (A * F - E * C) / det;
                if (X >= 0 && X <= maxX && Y >= 0 && Y <= maxY) {
                    const x0 = Math.floor(X);
                    const y0 = Math.floor(Y);
                    const fx = X - x0;
                    const fy = Y - y0;
                    const x1 = x0 + 1 < maxX ? x0 + 1 : maxX;
                    const y1 = y0 + 1 < maxY ? y0 + 1 : maxY;
                    if (y0 < srcRow0 || y1 >= srcRowEnd)
                        return false;
                    const w00 = (1 - fx) * (1 - fy);
                    const w10 = fx * (1 - fy);
                    const w01 = (1 - fx) * fy;
                    const w11 = fx * fy;
                    const i00 = ((y0 - srcRow0) * width + x0) * 4;
                    const i10 = ((y0 - srcRow0) * width + x1) * 4;
                    const i01 = ((y1 - srcRow0) * width + x0) * 4;
                    const i11 = ((y1 - srcRow0) * width + x1) * 4;
                    dst[o] = src[i00] * w00 + src[i10] * w10 + src[i01] * w01 + src[i11] * w11;
                    dst[o + 1] = src[i00 + 1] * w00 + src[i10 + 1] * w10 + src[i01 + 1] * w01 + src[i11 + 1] * w11;
                    dst[o + 2] = src[i00 + 2] * w00 + src[i10 + 2] * w10 + src[i01 + 2] * w01 + src[i11 + 2] * w11;
                    dst[o + 3] = src[i00 + 3] * w00 + src[i10 + 3] * w10 + src[i01 + 3] * w01 + src[i11 + 3] * w11;
                    continue;
                }
            }
            dst[o] = 255;
            dst[o + 1] = 255;
            dst[o + 2] = 255;
            dst[o + 3] = 255;
        }
    }
    return true;
}
/** The whole warp on one thread: dst (width × height × 4) from src. */
export function warpPixels(src, width, height, k, dst) {
    warpRows(src, 0, height, width, height, k, dst, 0, height);
}
/**
 * The source rows a band of output rows can sample, as [first, end), or the
 * whole picture when the band straddles the mapping's horizon (where the
 * image of a rectangle is no longer the quadrilateral of its corners).
 */
export function sourceRowsForBand(k, width, height, row0, row1) {
    const whole = [0, height];
    let min = Infinity;
    let max = -Infinity;
    let sign = 0;
    for (const y of [row0 + 0.5, row1 - 0.5]) {
        for (const x of [0.5, width - 0.5]) {
            const A = x * k[6] - k[0];
            const B = x * k[7] - k[2];
            const C = y * k[6] - k[1];
            const D = y * k[7] - k[3];
            const det = A * D - B * C;
            const s = Math.sign(det);
            if (s === 0 || (sign !== 0 && s !== sign))
                return whole;
            sign = s;
            const p = mapPoint(k, x, y);
            if (!p)
                return whole;
            min = Math.min(min, p.y);
            max = Math.max(max, p.y);
        }
    }
    if (!Number.isFinite(min) || !Number.isFinite(max))
        return whole;
    // Two rows of slack cover rounding at the band's edge and the sampler's lower neighbour.
    const first = Math.min(height, Math.max(0, Math.floor(min) - 2));
    const end = Math.max(first, Math.min(height, Math.ceil(max) + 3));
    return [first, end];
}
