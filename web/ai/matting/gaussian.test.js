// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { gaussianBlurGrey, gaussianBlurPlane } from './gaussian';
/** Direct convolution with a true Gaussian, normalised over the weights inside the picture. */
function reference(plane, w, h, sigma) {
    const r = Math.ceil(4 * sigma);
    const k = Array.from({ length: 2 * r + 1 }, (_, i) => Math.exp(-((i - r) ** 2) / (2 * sigma * sigma)));
    const tmp = new Float64Array(w * h);
    const out = new Float64Array(w * h);
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++) {
            let s = 0;
            let n = 0;
            for (let i = -r; i <= r; i++) {
                if (x + i < 0 || x + i >= w)
                    continue;
                s += k[i + r] * plane[y * w + x + i];
                n += k[i + r];
            }
            tmp[y * w + x] = s / n;
        }
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++) {
            let s = 0;
            let n = 0;
            for (let i = -r; i <= r; i++) {
                if (y + i < 0 || y + i >= h)
                    continue;
                s += k[i + r] * tmp[(y + i) * w + x];
                n += k[i + r];
            }
            out[y * w + x] = s / n;
        }
    return out;
}
const maxDiff = (a, b) => {
    let m = 0;
    for (let i = 0; i < a.length; i++)
        m = Math.max(m, Math.abs(a[i] - b[i]));
    return m;
};
describe('gaussianBlurPlane', () => {
    // A disc touching the left and top edges, a 4-px stripe and noise, edges
    // included: the sampled kernel (up to 3 px) within 1 grey level of a true
    // Gaussian, the recursive filter beyond within 5 (2 %, the order of the
    // box approximations canvases use for large blurs).
    it.each([
        [0.5, 1],
        [1, 1],
        [3, 1],
        [3.5, 5],
        [10, 5],
        [20, 5],
    ])('stays near a true Gaussian at sigma %d (within %d levels)', (sigma, tolerance) => {
        const w = 90;
        const h = 70;
        const plane = new Uint8Array(w * h);
        for (let y = 0; y < h; y++)
            for (let x = 0; x < w; x++) {
                const disc = (x - 10) ** 2 + (y - 12) ** 2 < 400;
                const stripe = x >= 50 && x < 54;
                plane[y * w + x] = disc || stripe ? 255 : (x * 37 + y * 91) % 23;
            }
        expect(maxDiff(gaussianBlurPlane(plane, w, h, sigma), reference(plane, w, h, sigma))).toBeLessThan(tolerance);
    });
    it('keeps a subject that fills the edge opaque at the edge', () => {
        const w = 40;
        const h = 30;
        const plane = new Uint8Array(w * h);
        for (let y = 0; y < h; y++)
            for (let x = 0; x < 20; x++)
                plane[y * w + x] = 255;
        const out = gaussianBlurGrey(plane, w, h, 5);
        // The left column and the top and bottom rows inside the subject stay opaque;
        // zero padding would have pulled them to about half.
        for (let y = 0; y < h; y++)
            expect(out[y * w]).toBeGreaterThanOrEqual(250);
        expect(out[0 * w + 5]).toBeGreaterThanOrEqual(250);
        expect(out[(h - 1) * w + 5]).toBeGreaterThanOrEqual(250);
        expect(out[15 * w + 19]).toBeGreaterThan(100);
        expect(out[15 * w + 19]).toBeLessThan(155);
    });
    it('leaves a flat plane flat and a copy at sigma 0', () => {
        const flat = new Uint8Array(13 * 7).fill(77);
        expect([...gaussianBlurGrey(flat, 13, 7, 6)].every((v) => v === 77)).toBe(true);
        const src = Uint8Array.from({ length: 12 }, (_, i) => i * 20);
        expect([...gaussianBlurGrey(src, 4, 3, 0)]).toEqual([...src]);
    });
});
