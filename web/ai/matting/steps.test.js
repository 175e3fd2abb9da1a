// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { clampRefine, refineMattePixels } from './steps';
/** One row of 256 pixels, grey level = x. */
const W = 256;
const greyRamp = (alpha = 255) => {
    const data = new Uint8ClampedArray(W * 4);
    for (let x = 0; x < W; x++)
        data.set([x, x, x, alpha], x * 4);
    return { width: W, height: 1, data };
};
const source = (() => {
    const data = new Uint8ClampedArray(W * 4);
    for (let x = 0; x < W; x++)
        data.set([(x * 3) % 256, 77, 200 - (x % 50), 255], x * 4);
    return { width: W, height: 1, data };
})();
const alphas = (p) => Array.from({ length: p.width * p.height }, (_, i) => p.data[i * 4 + 3]);
const greyMask = (level) => {
    const data = new Uint8ClampedArray(W * 4);
    for (let x = 0; x < W; x++)
        data.set([level(x), level(x), level(x), 255], x * 4);
    return { width: W, height: 1, data };
};
describe('refineMattePixels', () => {
    it.each([
        ['sharpness 1 and shrink 0 keep every grey', 1, 0, (g) => g],
        ['shrink +20 opens the matte', 1, 20, (g) => Math.min(255, Math.round((255 * g) / 156))],
        ['shrink −20 closes it', 1, -20, (g) => Math.max(0, Math.min(255, Math.round((255 * (g - 100)) / 155)))],
        ['sharpness 0 counts as 1', 0, 0, (g) => g],
        // Sharpness 100 is held at 6: half width 128 / 6, centre 128.
        ['sharpness beyond 6 is held at 6', 100, 0, (g) => Math.max(0, Math.min(255, Math.round((255 * (g - (128 - 128 / 6))) / ((2 * 128) / 6))))],
    ])('%s', (_, sharpness, shrink, expected) => {
        const out = refineMattePixels(source, greyRamp(), { sharpness, shrink, feather: 0 });
        expect(alphas(out)).toEqual(Array.from({ length: W }, (_, g) => expected(g)));
        // Colours untouched.
        for (let i = 0; i < W; i++)
            expect([...out.data.subarray(i * 4, i * 4 + 3)]).toEqual([...source.data.subarray(i * 4, i * 4 + 3)]);
    });
    it('holds shrink and feather to their ranges', () => {
        expect(clampRefine(undefined, 50, -3)).toEqual({ sharpness: 1, shrink: 20, feather: 0 });
        expect(clampRefine(0.1, -50, 99)).toEqual({ sharpness: 0.5, shrink: -20, feather: 20 });
    });
    it('counts a transparent matte pixel as 0 whatever its colour', () => {
        // Painted only inside a marked area: outside, white but transparent.
        const matte = greyMask(() => 255);
        for (let x = 100; x < W; x++)
            matte.data[x * 4 + 3] = 0;
        const out = refineMattePixels(source, matte, { sharpness: 1, shrink: 0, feather: 0 });
        expect(alphas(out).slice(95, 105)).toEqual([255, 255, 255, 255, 255, 0, 0, 0, 0, 0]);
    });
    it('applies the region, then the erase and restore masks', () => {
        const matte = greyMask(() => 200);
        const erase = greyMask((x) => (x >= 20 && x < 40 ? 255 : x >= 40 && x < 60 ? 100 : 0));
        const restore = greyMask((x) => (x >= 30 && x < 50 ? 128 : 0));
        const out = alphas(refineMattePixels(source, matte, { sharpness: 1, shrink: 0, feather: 0 }, { regionRect: { x: 10.5, y: 0, w: 100, h: 1 }, eraseMask: erase, restoreMask: restore }));
        // The region runs from floor(10.5) to ceil(110.5) − 1.
        expect(out[9]).toBe(0);
        expect(out[10]).toBe(200);
        expect(out[110]).toBe(200);
        expect(out[111]).toBe(0);
        // Erased fully, then partly pulled back: 0 + 128/255 · 200.
        expect(out[25]).toBe(0);
        expect(out[35]).toBe(Math.round((128 / 255) * 200));
        // Capped at 255 − 100, then restore: 155 + 128/255 · 45.
        expect(out[45]).toBe(Math.round(155 + (128 / 255) * 45));
        expect(out[55]).toBe(155);
    });
    it('feathers the matte before the levels', () => {
        const matte = { width: 40, height: 40, data: new Uint8ClampedArray(40 * 40 * 4) };
        for (let y = 0; y < 40; y++)
            for (let x = 0; x < 40; x++)
                matte.data.set(x < 20 ? [255, 255, 255, 255] : [0, 0, 0, 255], (y * 40 + x) * 4);
        const src = { width: 40, height: 40, data: new Uint8ClampedArray(40 * 40 * 4).fill(255) };
        const hard = alphas(refineMattePixels(src, matte, { sharpness: 1, shrink: 0, feather: 0.05 }));
        const soft = alphas(refineMattePixels(src, matte, { sharpness: 1, shrink: 0, feather: 4 }));
        expect(hard.slice(20 * 40 + 17, 20 * 40 + 23)).toEqual([255, 255, 255, 0, 0, 0]);
        const edge = soft.slice(20 * 40 + 17, 20 * 40 + 23);
        expect(edge[0]).toBeGreaterThan(edge[2]);
        expect(edge[2]).toBeGreaterThan(edge[3]);
        expect(edge[3]).toBeGreaterThan(0);
        // The subject keeps full alpha at the picture's own edge.
        expect(soft[20 * 40]).toBe(255);
    });
});
