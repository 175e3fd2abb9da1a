// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { squareGrid, tileRect, tilesMeeting, tilesOf, tilesShowing, viewGrid } from './tiles';
const viewArb = fc.record({
    vpW: fc.integer({ min: 1, max: 5000 }),
    vpH: fc.integer({ min: 1, max: 3000 }),
    scale: fc.constantFrom(0.05, 0.35, 1, 1.2 ** 7, 3),
    // Whole device pixels, as the stage rounds its offset.
    dx: fc.integer({ min: -100_000, max: 100_000 }),
    dy: fc.integer({ min: -100_000, max: 100_000 }),
});
describe('view grids', () => {
    it('the view a grid is made for is shown by whole tiles of at most 768 px, none beyond it', () => {
        fc.assert(fc.property(viewArb, ({ vpW, vpH, scale, dx, dy }) => {
            const ox = dx / scale;
            const oy = dy / scale;
            const g = viewGrid(scale, ox, oy, vpW, vpH);
            expect(g.tw).toBeLessThanOrEqual(768);
            expect(g.th).toBeLessThanOrEqual(768);
            const r = tilesShowing({ x: ox, y: oy, w: vpW / scale, h: vpH / scale }, g);
            expect(r).toEqual({ i0: 0, j0: 0, i1: Math.ceil(vpW / g.tw) - 1, j1: Math.ceil(vpH / g.th) - 1 });
            // Split evenly: the tiles overhang the view by less than one pixel per column or row.
            expect((r.i1 + 1) * g.tw - vpW).toBeLessThan(r.i1 + 1);
            expect((r.j1 + 1) * g.th - vpH).toBeLessThan(r.j1 + 1);
        }));
    });
    it('a panned view is covered by the tiles it shows', () => {
        fc.assert(fc.property(viewArb, fc.integer({ min: -3000, max: 3000 }), fc.integer({ min: -3000, max: 3000 }), ({ vpW, vpH, scale, dx, dy }, px, py) => {
            const g = viewGrid(scale, dx / scale, dy / scale, vpW, vpH);
            const view = { x: (dx + px) / scale, y: (dy + py) / scale, w: vpW / scale, h: vpH / scale };
            const r = tilesShowing(view, g);
            const first = tileRect(r.i0, r.j0, g);
            const last = tileRect(r.i1, r.j1, g);
            const slack = 1e-6 * Math.max(g.tw, g.th) / scale;
            expect(first.x).toBeLessThanOrEqual(view.x + slack);
            expect(first.y).toBeLessThanOrEqual(view.y + slack);
            expect(last.x + last.w).toBeGreaterThanOrEqual(view.x + view.w - slack);
            expect(last.y + last.h).toBeGreaterThanOrEqual(view.y + view.h - slack);
            expect(r.i1 - r.i0 + 1).toBeLessThanOrEqual(Math.ceil(vpW / g.tw) + 1);
            expect(r.j1 - r.j0 + 1).toBeLessThanOrEqual(Math.ceil(vpH / g.th) + 1);
        }));
    });
    it('an edit on a grid line repaints the tiles on both sides', () => {
        const g = squareGrid(1);
        expect([...tilesOf(tilesMeeting({ x: 500, y: 100, w: 12, h: 10 }, g))]).toEqual([
            [0, 0],
            [1, 0],
        ]);
    });
});
