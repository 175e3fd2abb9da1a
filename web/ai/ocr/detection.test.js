// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { bgrResized, boxesFromMap, detectionSize, findTextRegions, groupLines, lineBox, regionOrientation } from './detection';
/** A probability map with the listed rectangles (x, y, w, h, value) painted on 0. */
function map(w, h, rects) {
    const m = new Float32Array(w * h);
    for (const [x, y, rw, rh, v] of rects)
        for (let j = y; j < y + rh; j++)
            for (let i = x; i < x + rw; i++)
                m[j * w + i] = v;
    return m;
}
const region = (x1, y1, x2, y2) => ({ x1, y1, x2, y2, score: 0.9, area: (x2 - x1) * (y2 - y1), orientation: null });
describe('detectionSize', () => {
    it.each([
        [1920, 1080, 960, 544],
        [800, 600, 800, 608],
        [960, 961, 960, 960],
        [4000, 2, 960, 32],
        [2, 4000, 32, 960],
        [1, 1, 32, 32],
    ])('%d x %d -> %d x %d', (w, h, tw, th) => {
        expect(detectionSize(w, h)).toEqual({ width: tw, height: th });
    });
});
describe('bgrResized', () => {
    it('puts blue first and maps bytes to -1..1, bilinear between centres', () => {
        // Two pixels: pure red, pure blue; resized to 4 the inner samples blend.
        const data = new Uint8Array([255, 0, 0, 255, 0, 0, 255, 255]);
        const t = bgrResized({ width: 2, height: 1, data }, 4, 1);
        const plane = (c) => Array.from(t.subarray(c * 4, c * 4 + 4));
        expect(plane(0)).toEqual([-1, -0.5, 0.5, 1]); // blue
        expect(plane(1)).toEqual([-1, -1, -1, -1]); // green
        expect(plane(2)).toEqual([1, 0.5, -0.5, -1]); // red
    });
});
describe('findTextRegions', () => {
    it.each([
        ['8 pixels are a region', [[0, 0, 4, 2, 0.9]], 1],
        ['7 pixels are dropped', [[0, 0, 7, 1, 0.9]], 0],
        ['diagonal neighbours do not join (4-connectivity)', [[0, 0, 3, 3, 0.9], [3, 3, 3, 3, 0.9]], 2],
        ['a mean of 0.40 is kept', [[0, 0, 4, 4, 0.4]], 1],
        ['a mean of 0.39 is dropped', [[0, 0, 4, 4, 0.39]], 0],
        ['below 0.3 is background', [[0, 0, 4, 4, 0.29]], 0],
    ])('%s', (_n, rects, count) => {
        expect(findTextRegions(map(10, 10, rects), 10, 10)).toHaveLength(count);
    });
    it('gives the bounding box with exclusive ends and the mean probability', () => {
        const [r] = findTextRegions(map(20, 10, [[2, 3, 10, 4, 0.5], [5, 4, 2, 2, 1]]), 20, 10);
        expect(r).toMatchObject({ x1: 2, y1: 3, x2: 12, y2: 7, area: 40 });
        expect(r.score).toBeCloseTo((36 * 0.5 + 4) / 40, 6);
    });
    it('survives a region as large as the map (explicit stack)', () => {
        const w = 960;
        const h = 544;
        expect(findTextRegions(new Float32Array(w * h).fill(0.9), w, h)).toHaveLength(1);
    });
});
describe('regionOrientation', () => {
    function line(angleDeg, length, thick) {
        const xs = [];
        const ys = [];
        const r = (angleDeg * Math.PI) / 180;
        for (let u = -length / 2; u <= length / 2; u++)
            for (let v = -thick / 2; v <= thick / 2; v++) {
                xs.push(Math.round(100 + u * Math.cos(r) - v * Math.sin(r)));
                ys.push(Math.round(100 + u * Math.sin(r) + v * Math.cos(r)));
            }
        return regionOrientation(xs, ys, xs.length);
    }
    it.each([
        ['a slanted bar keeps its angle', 20, 80, 6, 20],
        ['a bar rising to the right has a negative angle', -10, 80, 6, -10],
        ['a square has none (ratio under 2.5)', 0, 10, 10, null],
        ['a steep bar has none', 60, 80, 6, null],
    ])('%s', (_n, angle, len, thick, expected) => {
        const o = line(angle, len, thick);
        if (expected === null)
            expect(o).toBeNull();
        else
            expect(o.angle).toBeCloseTo(expected, 0);
    });
});
describe('groupLines', () => {
    it('joins words of one line and keeps lines apart, top to bottom, left to right', () => {
        const words = [region(60, 10, 90, 30), region(0, 12, 40, 30), region(0, 50, 40, 70), region(200, 10, 240, 30)];
        const lines = groupLines(words);
        // The gap 60 − 40 = 20 ≤ 2·20 joins; 200 − 90 = 110 is too far.
        expect(lines.map((l) => l.map((r) => r.x1))).toEqual([[0, 60], [200], [0]]);
    });
    it.each([
        ['overlap within the tolerance joins', 26, 1],
        ['beyond it starts a line', 27, 2],
    ])('%s', (_n, top, count) => {
        // Height 20: t = 6, so a region starting at 20 + 6 still touches.
        expect(groupLines([region(0, 0, 40, 20), region(50, top, 90, top + 20)])).toHaveLength(count);
    });
});
describe('lineBox', () => {
    it.each([
        // 90 x 25: the unclip distance 1.5 × 2250 / 230 = 14.67 beats 0.12 × 25 = 3; at scale 0.5.
        ['a line grows back by the unclip distance', [10, 20, 100, 45], 0.5, { x1: 0, y1: 11, x2: 229, y2: 119 }],
        // 4 x 100: 0.12 × 100 = 12 beats 1.5 × 400 / 208 = 2.9.
        ['a tall narrow region grows by 0.12 of its height', [10, 0, 14, 100], 1, { x1: 0, y1: 0, x2: 26, y2: 112 }],
    ])('%s, converted to picture pixels', (_n, [x1, y1, x2, y2], scale, expected) => {
        const box = lineBox([region(x1, y1, x2, y2)], scale, scale, 1000, 1000);
        expect(box).toMatchObject({ ...expected, angle: 0 });
        expect(box.quad).toBeUndefined();
    });
    it('keeps a box at least 4 px wide inside the picture', () => {
        const box = lineBox([region(0, 0, 1, 1)], 1, 1, 100, 2);
        expect(box.x2 - box.x1).toBe(4);
        expect([box.y1, box.y2]).toEqual([0, 2]);
    });
    it('takes the least-squares slope of several words as the angle, without a quadrilateral', () => {
        const box = lineBox([region(0, 0, 20, 10), region(40, 10, 60, 20), region(80, 20, 100, 30)], 1, 1, 500, 500);
        expect(box.angle).toBeCloseTo((Math.atan(0.25) * 180) / Math.PI, 6);
        expect(box.quad).toBeUndefined();
    });
    it('gives a single slanted word its padded quadrilateral, corners in the rectangle’s own order', () => {
        const o = { angle: 30, cx: 99.5, cy: 49.5, uMin: -40, uMax: 40, vMin: -5, vMax: 5 };
        const box = lineBox([{ ...region(60, 20, 140, 80), orientation: o }], 1, 1, 500, 500);
        expect(box.angle).toBe(30);
        // The unclip distance of the 80 x 10 kernel, 1.5 × 800 / 180, beats both paddings.
        const A = 40 + 20 / 3;
        const B = 5 + 20 / 3;
        const c = Math.cos(Math.PI / 6);
        const s = Math.sin(Math.PI / 6);
        const expected = [
            [-A, -B],
            [A, -B],
            [A, B],
            [-A, B],
        ].map(([u, v]) => [100 + u * c - v * s, 50 + u * s + v * c]);
        box.quad.forEach((q, i) => {
            expect(q.x).toBeCloseTo(expected[i][0], 6);
            expect(q.y).toBeCloseTo(expected[i][1], 6);
        });
    });
    it('gives a word slanted under 1 degree no quadrilateral', () => {
        const o = { angle: 0.5, cx: 100, cy: 50, uMin: -40, uMax: 40, vMin: -5, vMax: 5 };
        expect(lineBox([{ ...region(60, 40, 140, 60), orientation: o }], 1, 1, 500, 500).quad).toBeUndefined();
    });
});
describe('boxesFromMap', () => {
    it('finds no box on an empty map', () => {
        expect(boxesFromMap(new Float32Array(64 * 64), 64, 64, 1, 1, 64, 64)).toEqual([]);
    });
});
