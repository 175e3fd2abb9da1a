// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { BandedCompositor } from './compose';
import { checkOutputSize, computeTargetSize } from './config';
import { countTiles, estimateUpscaleSeconds, featherWeight, needsTiling, padTileEdges, tilePositions } from './tiles';
describe('tile geometry', () => {
    it.each([
        [1000, 512, [0, 448, 488]],
        [1000, 320, [0, 256, 512, 680]],
        [2000, 512, [0, 448, 896, 1344, 1488]],
        [1500, 512, [0, 448, 896, 988]],
        [512, 512, [0]],
        [513, 512, [0, 1]],
        [7, 512, [0]],
    ])('a side of %i with tile %i starts tiles at %j', (n, tile, expected) => {
        expect(tilePositions(n, tile)).toEqual(expected);
    });
    it.each([
        [1000, 1000, 512, 9],
        [1000, 1000, 320, 16],
        [2000, 1500, 512, 20],
        [512, 512, 512, 1],
        [600, 5, 512, 2],
    ])('%i × %i with tile %i runs %i tiles', (w, h, tile, n) => {
        expect(countTiles(w, h, tile)).toBe(n);
    });
    it('counts exactly the tiles the positions give, for every side up to 3000', () => {
        for (const tile of [320, 512]) {
            for (let n = 1; n <= 3000; n++)
                expect(countTiles(n, 1, tile), `${n} @ ${tile}`).toBe(tilePositions(n, tile).length);
        }
    });
    it.each([
        [7, 8, false],
        [8, 7, false],
        [7, 9, true],
        [600, 5, true],
        [512, 512, true],
    ])('%i × %i at ×4 is tiled: %s (900 output pixels, not 900²)', (w, h, tiled) => {
        expect(needsTiling(w, h, 4, 512)).toBe(tiled);
    });
    it.each([
        [512, null, 17.6],
        [512, 8, 4.4 * (8 / 6)],
        [512, 16, 4.4],
        [320, 16, 4.4 * 1.15 * (320 / 512) ** 2],
        [64, 16, 0.44],
    ])('tile %i on %s processors takes %f s', (tile, processors, seconds) => {
        expect(estimateUpscaleSeconds(tile, processors)).toBeCloseTo(seconds, 9);
    });
});
describe('computeTargetSize', () => {
    it.each([
        [{ targetWidth: 300, targetHeight: 0 }, { width: 300, height: 150, scale: 0.3 }],
        [{ targetWidth: 0, targetHeight: 125 }, { width: 250, height: 125, scale: 0.25 }],
        [{ targetWidth: 3000, targetHeight: 600 }, { width: 3000, height: 600, scale: 3 }],
        [{ scale: 1.5 }, { width: 1500, height: 750, scale: 1.5 }],
        [{ scale: 0 }, { width: 2000, height: 1000, scale: 2 }],
        [{ scale: -3 }, { width: 2000, height: 1000, scale: 2 }],
    ])('1000 × 500 with %j gives %j', (config, expected) => {
        expect(computeTargetSize(1000, 500, config)).toEqual(expected);
    });
    it('rounds the derived side', () => {
        expect(computeTargetSize(333, 100, { targetHeight: 50 })).toEqual({ width: 167, height: 50, scale: 167 / 333 });
    });
});
describe('size limit', () => {
    it.each([
        [16_384, 100, null],
        [16_384, 16_384, null],
        [16_385, 100, '目标尺寸过大 (16385× 100)，请缩小或换 AI 分块模式'],
        [100, 16_385, '目标尺寸过大 (100× 16385)，请缩小或换 AI 分块模式'],
    ])('%i × %i', (w, h, text) => {
        if (text === null)
            expect(() => checkOutputSize(w, h)).not.toThrow();
        else
            expect(() => checkOutputSize(w, h)).toThrow(text);
    });
});
/** A picture whose pixel at (x, y) reads (x, y, 7, 255), so every copied pixel names its source. */
function coordinates(width, height) {
    const data = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++)
            data.set([x, y, 7, 255], (y * width + x) * 4);
    return { data, width, height };
}
const at = (p, x, y) => [p.data[(y * p.width + x) * 4], p.data[(y * p.width + x) * 4 + 1]];
describe('padTileEdges', () => {
    const picture = coordinates(60, 60);
    it.each([
        // [tile x, y, w, h], padded point, picture pixel it comes from
        ['inside: neighbours on every side', [20, 20, 10, 10], [0, 0], [4, 4]],
        ['inside: the band below', [20, 20, 10, 10], [16 + 3, 16 + 10 + 5], [23, 35]],
        ['inside: the tile itself', [20, 20, 10, 10], [16, 16], [20, 20]],
        ['top edge: rows 0–15 above', [20, 0, 10, 10], [16 + 2, 5], [22, 5]],
        ['left edge: columns 0–15 beside', [0, 20, 10, 10], [3, 16 + 1], [3, 21]],
        ['bottom edge: the last 16 rows below', [20, 50, 10, 10], [16, 16 + 10 + 2], [20, 46]],
        ['right edge: the last 16 columns', [50, 20, 10, 10], [16 + 10 + 15, 16], [59, 20]],
        ['corner clamped into the picture', [50, 50, 10, 10], [16 + 10 + 1, 16 + 10 + 1], [45, 45]],
        ['top-left corner at the picture corner', [0, 0, 10, 10], [1, 2], [1, 2]],
    ])('%s', (_, [x, y, w, h], [px, py], source) => {
        const padded = padTileEdges(picture, x, y, w, h);
        expect([padded.width, padded.height]).toEqual([w + 32, h + 32]);
        expect(at(padded, px, py)).toEqual(source);
    });
    it('never reads outside a picture only 10 pixels high', () => {
        const low = coordinates(40, 10);
        const padded = padTileEdges(low, 0, 0, 40, 10);
        expect(padded.height).toBe(42);
        for (let y = 0; y < padded.height; y++) {
            for (let x = 0; x < padded.width; x++) {
                const [sx, sy] = at(padded, x, y);
                expect(sx < 40 && sy < 10 && padded.data[(y * padded.width + x) * 4 + 2] === 7).toBe(true);
            }
        }
        expect(at(padded, 16, 16 + 10 + 15)).toEqual([0, 9]);
    });
});
describe('feathered compose', () => {
    it.each([
        [0, 0.02],
        [0.5, 0.51],
        [1, 1],
        [-1, 0.02],
        [2, 1],
    ])('weight at %f is %f', (t, w) => {
        expect(featherWeight(t)).toBeCloseTo(w, 9);
    });
    it('composes rows closed early to the same bytes as the whole output', () => {
        const tile = coordinates(20, 20);
        const place = (left, top) => ({ left, top, width: 20, height: 20, cropLeft: 0, cropTop: 0, featherX: 5, featherY: 5 });
        const spots = [[0, 0], [12, 0], [0, 12], [12, 12], [0, 20], [12, 20]];
        const banded = new BandedCompositor(32, 40, 22);
        const whole = new BandedCompositor(32, 40, 40);
        for (const [x, y] of spots) {
            if (x === 0)
                banded.closeAbove(y);
            banded.add(tile, place(x, y));
            whole.add(tile, place(x, y));
        }
        expect(banded.finish().data).toEqual(whole.finish().data);
        expect(banded.uncovered).toBe(0);
        expect(banded.accumulatorBytes).toBeLessThan(whole.accumulatorBytes);
    });
    it('counts pixels no tile reached', () => {
        const c = new BandedCompositor(4, 4, 4);
        c.add(coordinates(4, 2), { left: 0, top: 0, width: 4, height: 2, cropLeft: 0, cropTop: 0, featherX: 1, featherY: 1 });
        const out = c.finish();
        expect(c.uncovered).toBe(8);
        expect([...out.data.subarray(32, 36)]).toEqual([0, 0, 0, 255]);
    });
});
