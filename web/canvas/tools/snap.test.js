// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { computeSnapGuides } from './snap';
import { testBoard } from './testBoard';
const board = { ...testBoard(), elements: testBoard().elements.filter((e) => e.id === 'r1' || e.id === 'lk') };
// r1: x 0..100 (centre 50), y 0..60 (middle 30). lk (locked): x 925..975, y 0..50.
const opts = { zoom: 1, alignThresholdPx: 6, align: true, snapToGrid: false, gridSize: 20 };
const box = (x, y, w = 10, h = 10) => [{ id: 'mv', x, y, w, h }];
describe('computeSnapGuides', () => {
    it.each([
        { name: 'a left edge within 6 px of a centre line jumps onto it', rects: box(54, 300), o: {}, dx: -4, dy: 0, gx: [50], gy: [] },
        { name: 'just outside the threshold nothing moves', rects: box(56.5, 300), o: {}, dx: 0, dy: 0, gx: [], gy: [] },
        { name: 'the threshold is in screen pixels: at zoom 2 it is 3 units', rects: box(54, 300), o: { zoom: 2 }, dx: 0, dy: 0, gx: [], gy: [] },
        { name: 'the smallest distance wins over an earlier pair', rects: box(55, 300, 48), o: {}, dx: -3, dy: 0, gx: [100], gy: [] },
        { name: 'of two equal distances the left edge, found first, wins', rects: box(55, 300, 50), o: {}, dx: -5, dy: 0, gx: [50], gy: [] },
        { name: 'a locked element is a target too', rects: box(930, 300), o: {}, dx: -5, dy: 0, gx: [925], gy: [] },
        { name: 'both axes snap at once', rects: box(103, 33), o: {}, dx: -3, dy: -3, gx: [100], gy: [30] },
        { name: 'with only the grid, the top-left corner lands on it', rects: box(103, 27), o: { align: false, snapToGrid: true }, dx: -3, dy: -7, gx: [], gy: [] },
        { name: 'the grid applies only on the axis without a match', rects: box(103, 300 + 7), o: { snapToGrid: true }, dx: -3, dy: -7, gx: [100], gy: [] },
        { name: 'a grid size of 0 snaps nothing', rects: box(103, 307), o: { align: false, snapToGrid: true, gridSize: 0 }, dx: 0, dy: 0, gx: [], gy: [] },
        { name: 'nothing moving, nothing to do', rects: [], o: {}, dx: 0, dy: 0, gx: [], gy: [] },
    ])('$name', ({ rects, o, dx, dy, gx, gy }) => {
        const s = computeSnapGuides(board, rects, { ...opts, ...o });
        expect(s.dx).toBeCloseTo(dx, 9);
        expect(s.dy).toBeCloseTo(dy, 9);
        expect(s.guidesX).toEqual(gx);
        expect(s.guidesY).toEqual(gy);
    });
    it('the moving elements never snap to themselves', () => {
        const s = computeSnapGuides(board, [{ id: 'r1', x: 3, y: 300, w: 100, h: 60 }], opts);
        expect(s).toEqual({ dx: 0, dy: 0, guidesX: [], guidesY: [] });
    });
    it('an alignment jump stays within the threshold and puts a line of the box on its guide', () => {
        fc.assert(fc.property(fc.double({ min: -200, max: 1200, noNaN: true }), fc.double({ min: -200, max: 400, noNaN: true }), fc.double({ min: 0.1, max: 8, noNaN: true }), (x, y, zoom) => {
            const s = computeSnapGuides(board, box(x, y, 40, 40), { ...opts, zoom });
            expect(Math.abs(s.dx)).toBeLessThanOrEqual(6 / zoom + 1e-9);
            expect(Math.abs(s.dy)).toBeLessThanOrEqual(6 / zoom + 1e-9);
            for (const g of s.guidesX)
                expect([x, x + 20, x + 40].map((v) => v + s.dx).some((v) => Math.abs(v - g) < 1e-9)).toBe(true);
            for (const g of s.guidesY)
                expect([y, y + 20, y + 40].map((v) => v + s.dy).some((v) => Math.abs(v - g) < 1e-9)).toBe(true);
        }));
    });
});
