// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { lanczosKernel, lanczosResizeBand, lanczosResizePixels, lanczosSourceRows } from './lanczos';
import { unsharpMaskPixels } from './sharpen';
/** One grey line of RGBA pixels (alpha 255), laid out as a row or a column. */
const line = (values) => new Uint8ClampedArray(values.flatMap((v) => [v, v, v, 255]));
const reds = (data) => [...data].filter((_, i) => i % 4 === 0);
function seeded(n, seed = 1) {
    const out = new Uint8ClampedArray(n);
    let s = seed;
    for (let i = 0; i < n; i++) {
        s = (s * 1103515245 + 12345) >>> 0;
        out[i] = s >>> 24;
    }
    return out;
}
describe('lanczosResize', () => {
    it.each([
        [0, 1],
        [0.25, 0.8900670517],
        [1.25, -0.1328710184],
        [1.5, -0.1350949115],
        [3, 0],
        [-3.2, 0],
    ])('kernel at %f is %f', (x, value) => {
        expect(lanczosKernel(x, 3)).toBeCloseTo(value, 9);
    });
    // Values worked out from the kernel by hand (taps centre ± 2, weights over
    // 1e-5 kept and normalised): a symmetric ±3 window or a stretched kernel
    // gives other numbers.
    it.each([
        ['enlarges 4 → 8', [10, 200, 60, 120], 8, [0, 54, 168, 193, 95, 56, 100, 133]],
        ['shrinks 8 → 2 without widening the kernel', [10, 200, 60, 120, 30, 90, 250, 0], 2, [149, 212]],
        ['keeps the size as it is', [10, 200, 60, 120], 4, [10, 200, 60, 120]],
    ])('%s, across and down', (_, values, n, expected) => {
        expect(reds(lanczosResizePixels(line(values), values.length, 1, n, 1))).toEqual(expected);
        expect(reds(lanczosResizePixels(line(values), 1, values.length, 1, n))).toEqual(expected);
    });
    it.each([
        ['up', 37, 23, 91, 70],
        ['down', 90, 61, 23, 17],
    ])('bands of rows give the bytes of one pass (%s)', (_, sw, sh, dw, dh) => {
        const source = seeded(sw * sh * 4, sw);
        const whole = lanczosResizePixels(source, sw, sh, dw, dh);
        const joined = new Uint8ClampedArray(whole.length);
        for (const [r0, r1] of [[0, 5], [5, 6], [6, Math.floor(dh / 2)], [Math.floor(dh / 2), dh]]) {
            const { top, bottom } = lanczosSourceRows(sh, dh, r0, r1);
            const band = source.slice(top * sw * 4, bottom * sw * 4);
            joined.set(lanczosResizeBand({ source: band, sourceTop: top, sourceWidth: sw, sourceHeight: sh, width: dw, height: dh, r0, r1 }), r0 * dw * 4);
        }
        expect(joined).toEqual(whole);
    });
});
describe('applyUnsharpMask', () => {
    const step = () => {
        const row = [50, 50, 50, 200, 200];
        const data = new Uint8ClampedArray(3 * row.length * 4);
        for (let y = 0; y < 3; y++)
            row.forEach((v, x) => data.set([v, v, v, 77], (y * row.length + x) * 4));
        return { data, width: row.length, height: 3 };
    };
    it('steepens a step edge, colour only', () => {
        const p = step();
        unsharpMaskPixels(p, 0.5);
        // Blur across: (50 + 100 + 200) / 4 = 87.5 and (50 + 400 + 200) / 4 = 162.5,
        // stored as bytes (88, 162) before the vertical pass.
        expect(reds(p.data).slice(0, 5)).toEqual([50, 50, 31, 219, 200]);
        expect([...p.data].filter((_, i) => i % 4 === 3).every((a) => a === 77)).toBe(true);
    });
    it.each([
        ['amount 0', 5, 3, 0],
        ['a negative amount', 5, 3, -1],
        ['two pixels wide', 2, 3, 1],
        ['two pixels high', 5, 2, 1],
    ])('leaves the picture alone for %s', (_, width, height, amount) => {
        const data = seeded(width * height * 4, 3);
        const before = data.slice();
        unsharpMaskPixels({ data, width, height }, amount);
        expect(data).toEqual(before);
    });
});
