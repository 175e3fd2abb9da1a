import { describe, expect, it } from 'vitest';
import { placePopover, tooltipCentre } from './placement';
const win = { width: 1000, height: 800 };
const box = (left, top, right, bottom) => ({ left, top, right, bottom });
describe('placePopover', () => {
    it.each([
        ['below, left-aligned, when it fits', box(100, 100, 180, 130), { width: 200, height: 300 }, 'left', { left: 100, top: 138, maxHeight: 654 }],
        ['right-aligned to the anchor', box(600, 100, 680, 130), { width: 200, height: 300 }, 'right', { left: 480, top: 138, maxHeight: 654 }],
        ['shifted left at the right edge', box(950, 100, 990, 130), { width: 200, height: 300 }, 'left', { left: 792, top: 138, maxHeight: 654 }],
        ['shifted right at the left edge', box(2, 100, 40, 130), { width: 200, height: 300 }, 'right', { left: 8, top: 138, maxHeight: 654 }],
        ['flipped above near the bottom', box(100, 600, 180, 630), { width: 200, height: 300 }, 'left', { left: 100, top: 292, maxHeight: 584 }],
        ['below and scrolling when neither side holds it, below having more room', box(100, 200, 180, 230), { width: 200, height: 900 }, 'left', { left: 100, top: 238, maxHeight: 554 }],
    ])('%s', (_case, anchor, size, align, expected) => {
        const p = placePopover(anchor, size, win, align);
        expect(p).toEqual(expected);
        // Whatever the case, the shown part lies inside the window with 8 px to spare.
        expect(p.left).toBeGreaterThanOrEqual(8);
        expect(p.left + size.width).toBeLessThanOrEqual(win.width - 8);
        expect(p.top).toBeGreaterThanOrEqual(8);
        expect(p.top + Math.min(size.height, p.maxHeight)).toBeLessThanOrEqual(win.height - 8);
    });
});
describe('tooltipCentre', () => {
    it.each([
        [500, 500, 0],
        [120, 138, -18],
        [990, 862, 128],
    ])('an icon at %i centres the bubble at %i with its arrow %i from the middle', (icon, centre, arrow) => {
        expect(tooltipCentre(icon, 130, 1000)).toEqual({ centre, arrow });
    });
});
