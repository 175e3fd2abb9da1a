import { describe, expect, it } from 'vitest';
import { applyHomography, mapPoint, sampleBilinear, solveHomography, sourceRowsForBand, warpCoefficients, warpPixels, warpRows } from './homography';
const rect = (w, h) => [
    { x: 0, y: 0 },
    { x: w, y: 0 },
    { x: w, y: h },
    { x: 0, y: h },
];
describe('solveHomography and mapPoint', () => {
    const quads = [
        ['a trapezoid', [{ x: 10, y: 5 }, { x: 90, y: 12 }, { x: 80, y: 70 }, { x: 20, y: 60 }]],
        ['a scaled rectangle', [{ x: 0, y: 0 }, { x: 200, y: 0 }, { x: 200, y: 50 }, { x: 0, y: 50 }]],
        ['corners beyond the picture', [{ x: -30, y: -10 }, { x: 130, y: 4 }, { x: 110, y: 120 }, { x: -5, y: 90 }]],
    ];
    it.each(quads)('maps the rectangle onto %s and back', (_l, quad) => {
        const k = solveHomography(rect(100, 80), quad);
        expect(k).toHaveLength(8);
        rect(100, 80).forEach((p, i) => {
            const q = applyHomography(k, p.x, p.y);
            expect(q.x).toBeCloseTo(quad[i].x, 9);
            expect(q.y).toBeCloseTo(quad[i].y, 9);
        });
        for (const [x, y] of [[13, 27], [50, 40], [99, 1]]) {
            const fwd = applyHomography(k, x, y);
            const back = mapPoint(k, fwd.x, fwd.y);
            expect(back.x).toBeCloseTo(x, 7);
            expect(back.y).toBeCloseTo(y, 7);
        }
    });
    it.each([
        ['four corners on one point', [{ x: 5, y: 5 }, { x: 5, y: 5 }, { x: 5, y: 5 }, { x: 5, y: 5 }]],
        ['three collinear corners and a repeat', [{ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 2, y: 2 }, { x: 2, y: 2 }]],
        ['a non-finite corner', [{ x: NaN, y: 0 }, { x: 1, y: 0 }, { x: 1, y: 1 }, { x: 0, y: 1 }]],
    ])('gives null for %s', (_l, quad) => {
        expect(solveHomography(quad, rect(10, 10))).toBeNull();
    });
    it('gives null unless both lists hold four points', () => {
        expect(solveHomography(rect(1, 1).slice(0, 3), rect(1, 1).slice(0, 3))).toBeNull();
    });
    it('mapPoint gives null where the determinant vanishes', () => {
        expect(mapPoint([0, 0, 0, 0, 0, 0, 0, 0], 3, 4)).toBeNull();
    });
});
describe('sampleBilinear', () => {
    // 2 × 2: red, green / blue, transparent white.
    const px = new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0]);
    it.each([
        ['a pixel centre', 0, 0, [255, 0, 0, 255]],
        ['the last column and row (no neighbour beyond)', 1, 1, [255, 255, 255, 0]],
        ['halfway along the top', 0.5, 0, [127.5, 127.5, 0, 255]],
        ['halfway down the right edge', 1, 0.5, [127.5, 255, 127.5, 127.5]],
        ['the middle', 0.5, 0.5, [127.5, 127.5, 127.5, 191.25]],
    ])('at %s', (_l, x, y, want) => {
        const out = [0, 0, 0, 0];
        sampleBilinear(px, 2, 2, x, y, out);
        out.forEach((v, i) => expect(v).toBeCloseTo(want[i], 9));
    });
});
/** A checkerboard of `cell`-px squares (black and white), opaque. */
function checkerboard(w, h, cell) {
    const d = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++) {
            const v = (Math.floor(x / cell) + Math.floor(y / cell)) % 2 ? 255 : 0;
            d.set([v, v, v, 255], (y * w + x) * 4);
        }
    return d;
}
const corners = (tl, tr, br, bl) => ({ tl, tr, br, bl });
describe('warpPixels', () => {
    it('rectifies a skewed square back into a square within a pixel', () => {
        // Skew a picture holding one centred black square, then rectify the skewed quad.
        const W = 120;
        const H = 120;
        const src = new Uint8ClampedArray(W * H * 4).fill(255);
        for (let y = 30; y < 90; y++)
            for (let x = 30; x < 90; x++)
                src.set([0, 0, 0, 255], (y * W + x) * 4);
        const quad = corners({ x: 0.1, y: 0.05 }, { x: 0.95, y: 0.2 }, { x: 0.8, y: 0.9 }, { x: 0.05, y: 0.75 });
        const skewed = new Uint8ClampedArray(src.length);
        warpPixels(src, W, H, warpCoefficients(quad, W, H, 'skew'), skewed);
        const back = new Uint8ClampedArray(src.length);
        warpPixels(skewed, W, H, warpCoefficients(quad, W, H, 'rectify'), back);
        // Bounding box of the dark pixels of the rectified picture.
        let x0 = W, x1 = -1, y0 = H, y1 = -1;
        for (let y = 0; y < H; y++)
            for (let x = 0; x < W; x++)
                if (back[(y * W + x) * 4] < 128) {
                    x0 = Math.min(x0, x);
                    x1 = Math.max(x1, x);
                    y0 = Math.min(y0, y);
                    y1 = Math.max(y1, y);
                }
        for (const [got, want] of [[x0, 30], [y0, 30], [x1, 89], [y1, 89]])
            expect(Math.abs(got - want)).toBeLessThanOrEqual(1);
    });
    it('"rectify" with the inner half enlarges the middle region; "skew" shrinks the picture into it with a white band', () => {
        const W = 64;
        const src = checkerboard(W, W, 8);
        const inner = corners({ x: 0.25, y: 0.25 }, { x: 0.75, y: 0.25 }, { x: 0.75, y: 0.75 }, { x: 0.25, y: 0.75 });
        const rect2 = new Uint8ClampedArray(src.length);
        warpPixels(src, W, W, warpCoefficients(inner, W, W, 'rectify'), rect2);
        // Output pixel (2, 2) samples source (16 + 1.25 − 0.25·0.5…): inside cell (2, 2) → black.
        expect(rect2[(2 * W + 2) * 4]).toBe(0);
        // Output (20, 2) → source x ≈ 26 (cell 3), y ≈ 17 (cell 2): white.
        expect(rect2[(2 * W + 20) * 4]).toBe(255);
        const skew = new Uint8ClampedArray(src.length);
        warpPixels(src, W, W, warpCoefficients(inner, W, W, 'skew'), skew);
        expect([...skew.subarray(0, 4)]).toEqual([255, 255, 255, 255]);
        expect([...skew.subarray(((W - 1) * W + W - 1) * 4)]).toEqual([255, 255, 255, 255]);
        // Output (17, 17) → source (2, 2): the black first cell.
        expect(skew[(17 * W + 17) * 4]).toBe(0);
    });
    it('corners 1e-5 off the identity sample halfway between pixels, with the last row and column white', () => {
        const W = 4;
        const src = new Uint8ClampedArray(W * W * 4);
        for (let i = 0; i < W * W; i++)
            src.set([i * 10, 0, 0, 200], i * 4);
        const near = corners({ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 1, y: 1 + 1e-5 }, { x: 0, y: 1 });
        const out = new Uint8ClampedArray(src.length);
        warpPixels(src, W, W, warpCoefficients(near, W, W), out);
        // (0, 0) → mean of source 0, 1, 4, 5 → 25.
        expect(out[0]).toBe(25);
        expect(out[3]).toBe(200);
        for (let i = 0; i < W; i++) {
            expect([...out.subarray(((W - 1) * W + i) * 4, ((W - 1) * W + i) * 4 + 4)]).toEqual([255, 255, 255, 255]);
            expect([...out.subarray((i * W + W - 1) * 4, (i * W + W - 1) * 4 + 4)]).toEqual([255, 255, 255, 255]);
        }
    });
    it('keeps a transparent source pixel transparent inside the mapped area', () => {
        const W = 8;
        const src = new Uint8ClampedArray(W * W * 4); // all transparent black
        const out = new Uint8ClampedArray(src.length);
        const quad = corners({ x: 0.1, y: 0 }, { x: 1, y: 0.1 }, { x: 0.9, y: 1 }, { x: 0, y: 0.9 });
        warpPixels(src, W, W, warpCoefficients(quad, W, W, 'skew'), out);
        expect(out[(4 * W + 4) * 4 + 3]).toBe(0);
        expect(out[3]).toBe(255);
    });
    it.each([
        ['a gentle rectify', corners({ x: 0.1, y: 0.05 }, { x: 0.95, y: 0.1 }, { x: 0.85, y: 0.95 }, { x: 0.02, y: 0.8 }), 'rectify'],
        ['a strong skew', corners({ x: 0.4, y: 0 }, { x: 0.6, y: 0 }, { x: 1, y: 1 }, { x: 0, y: 1 }), 'skew'],
        ['a self-crossing quad', corners({ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 1, y: 0 }, { x: 0, y: 1 }), 'rectify'],
    ])('band windows give the same bytes as the whole picture: %s', (_l, c, style) => {
        const W = 37;
        const H = 53;
        const src = checkerboard(W, H, 5);
        const k = warpCoefficients(c, W, H, style);
        const whole = new Uint8ClampedArray(src.length);
        warpPixels(src, W, H, k, whole);
        const banded = new Uint8ClampedArray(src.length);
        for (let r0 = 0; r0 < H; r0 += 7) {
            const r1 = Math.min(H, r0 + 7);
            const [s0, s1] = sourceRowsForBand(k, W, H, r0, r1);
            const band = new Uint8ClampedArray((r1 - r0) * W * 4);
            const ok = warpRows(src.subarray(s0 * W * 4, s1 * W * 4), s0, s1 - s0, W, H, k, band, r0, r1);
            expect(ok).toBe(true);
            banded.set(band, r0 * W * 4);
        }
        expect(Buffer.from(banded).equals(Buffer.from(whole))).toBe(true);
    });
    it('reports a band whose window misses a needed row', () => {
        const W = 10;
        const src = checkerboard(W, W, 2);
        const k = warpCoefficients(corners({ x: 0, y: 0.5 }, { x: 1, y: 0.5 }, { x: 1, y: 1 }, { x: 0, y: 1 }), W, W);
        expect(warpRows(src.subarray(0, 2 * W * 4), 0, 2, W, W, k, new Uint8ClampedArray(W * 4), 0, 1)).toBe(false);
    });
});
