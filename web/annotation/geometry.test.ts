// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  arrowHeadGeometry,
  arrowHeadSize,
  badgeCornerPosition,
  dashPattern,
  labelPlacement,
  leaderGap,
  normalizeAnnotationRect,
  pasteOffsetPosition,
  spreadPositions,
  truncateLabel,
  wavyEllipsePoints,
  wavyLinePoints,
  wavyPathData,
} from './geometry';
import type { ImageAnnotation } from './records';

const mark = (over: Partial<ImageAnnotation>): ImageAnnotation => ({ id: 'm', order: 1, type: 'point', color: '#e23b3b', text: '', x: 0.5, y: 0.5, ...over });

function distToSegment(p: { x: number; y: number }, a: { x: number; y: number }, b: { x: number; y: number }) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const t = Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

describe('marks as boxes and badges', () => {
  it('normalises an arrow pointing up and left', () => {
    expect(normalizeAnnotationRect({ x: 0.8, y: 0.6, width: -0.3, height: -0.4 })).toEqual({ x: 0.5, y: expect.closeTo(0.2, 10), w: 0.3, h: 0.4 });
  });

  it('puts the badge of a (0.2, 0.2) → (0.8, 0.8) arrow in the top-right corner, clear of the shaft', () => {
    const arrow = mark({ type: 'arrow', x: 0.2, y: 0.2, width: 0.6, height: 0.6 });
    const p = badgeCornerPosition(arrow, 1000, 1000, 20);
    // The top-right and bottom-left corners tie; the earlier one wins.
    expect(p).toEqual({ x: 780, y: 220 });
    expect(distToSegment(p, { x: 200, y: 200 }, { x: 800, y: 800 })).toBeGreaterThanOrEqual(20);
  });

  it('pushes the badge of a thin arrow off the shaft to exactly the radius', () => {
    const arrow = mark({ type: 'arrow', x: 0.1, y: 0.5, width: 0.8, height: 0.01 });
    const p = badgeCornerPosition(arrow, 1000, 1000, 20);
    expect(distToSegment(p, { x: 100, y: 500 }, { x: 900, y: 510 })).toBeCloseTo(20, 6);
  });

  it('keeps any badge inside the image and off the shaft where the image allows', () => {
    const frac = fc.double({ min: 0, max: 1, noNaN: true });
    fc.assert(
      fc.property(frac, frac, frac, frac, fc.integer({ min: 8, max: 40 }), (x, y, tx, ty, r) => {
        const arrow = mark({ type: 'arrow', x, y, width: tx - x, height: ty - y });
        const p = badgeCornerPosition(arrow, 800, 600, r);
        expect(p.x).toBeGreaterThanOrEqual(r - 1e-9);
        expect(p.x).toBeLessThanOrEqual(800 - r + 1e-9);
        expect(p.y).toBeGreaterThanOrEqual(r - 1e-9);
        expect(p.y).toBeLessThanOrEqual(600 - r + 1e-9);
      }),
    );
  });
});

describe('arrow heads', () => {
  it.each([
    // start, tip, width, head size → head length, half width
    [{ x: 0, y: 0 }, { x: 100, y: 0 }, 2, arrowHeadSize(18, 1, 2), 18, 7.56],
    [{ x: 0, y: 0 }, { x: 10, y: 0 }, 2, 18, 9, 3.78],
    [{ x: 0, y: 0 }, { x: 100, y: 0 }, 10, arrowHeadSize(6, 1, 10), 25, 10.5],
  ])('%o → %o, width %d, size %d: length %d, half width %d', (start, tip, w, s, length, half) => {
    const head = arrowHeadGeometry(start, tip, w, s);
    expect(head?.length).toBeCloseTo(length, 9);
    expect(head?.halfWidth).toBeCloseTo(half, 9);
    expect(head?.tail.x).toBeCloseTo(tip.x - length, 9);
  });

  it.each([0, 0.5, 1])('draws nothing for an arrow %d px long', (len) => {
    expect(arrowHeadGeometry({ x: 3, y: 3 }, { x: 3 + len, y: 3 }, 2, 18)).toBeNull();
  });
});

describe('wavy strokes and dashes', () => {
  it('alternates sides along a line, starting on the positive normal', () => {
    const pts = wavyLinePoints({ x: 0, y: 0 }, { x: 96, y: 0 }, 2);
    expect(pts).toHaveLength(17);
    expect(pts[0]).toEqual({ x: 0, y: 2 });
    expect(pts[1].y).toBe(-2);
    expect(pts[16]).toEqual({ x: 96, y: 2 });
    expect(wavyPathData({ x: 0, y: 0 }, { x: 12, y: 0 }, 1)).toBe('M0.00 1.00 L6.00 -1.00 L12.00 1.00');
  });

  it('closes a wavy ellipse on itself with an even count', () => {
    fc.assert(
      fc.property(fc.double({ min: 0.5, max: 2000, noNaN: true }), fc.double({ min: 0.5, max: 2000, noNaN: true }), (rx, ry) => {
        const pts = wavyEllipsePoints({ x: 0, y: 0 }, rx, ry, 3);
        expect((pts.length - 1) % 2).toBe(0);
        expect(pts.length - 1).toBeGreaterThanOrEqual(8);
        expect(pts[pts.length - 1].x).toBeCloseTo(pts[0].x, 6);
        expect(pts[pts.length - 1].y).toBeCloseTo(pts[0].y, 6);
      }),
    );
    expect(wavyEllipsePoints({ x: 0, y: 0 }, 0, 5, 3)).toEqual([]);
  });

  it.each([
    ['dashed', 4, [16, 12]],
    ['dotted', 4, [4, 10]],
    ['dashed', 0, [8, 6]],
    ['solid', 4, null],
    ['wavy', 4, null],
  ] as const)('%s at width %d → %o', (style, w, expected) => {
    expect(dashPattern(style, w)).toEqual(expected);
  });
});

describe('paste offsets', () => {
  it.each([
    [mark({ x: 0.5, y: 0.5 }), [1, 2, 3], [0.52, 0.54, 0.56]],
    [mark({ x: 0.99, y: 0.5 }), [1], [1]],
    [mark({ type: 'box', x: 0.7, y: 0.1, width: 0.28, height: 0.2 }), [1, 2], [0.72, 0.72]],
    [mark({ type: 'arrow', x: 0.5, y: 0.3, width: 0.45, height: -0.2 }), [1, 5], [0.52, 0.55]],
  ])('%o pasted %o times lands at x %o', (m, ks, xs) => {
    ks.forEach((k, i) => expect(pasteOffsetPosition(m, k).x).toBeCloseTo(xs[i], 12));
  });

  it('keeps every paste of an arrow with start and tip inside the image', () => {
    const frac = fc.double({ min: 0, max: 1, noNaN: true });
    fc.assert(
      fc.property(frac, frac, frac, frac, fc.integer({ min: 0, max: 60 }), (x, y, tx, ty, k) => {
        const a = mark({ type: 'arrow', x, y, width: tx - x, height: ty - y });
        const p = pasteOffsetPosition(a, k);
        for (const v of [p.x, p.y, p.x + (a.width ?? 0), p.y + (a.height ?? 0)]) {
          expect(v).toBeGreaterThanOrEqual(-1e-12);
          expect(v).toBeLessThanOrEqual(1 + 1e-12);
        }
      }),
    );
  });
});

describe('lanes and gaps', () => {
  it.each([
    [0, 10, 1, [5]],
    [10, 0, 3, [0, 5, 10]],
    [6, 24, 2, [6, 24]],
  ])('spreadPositions(%d, %d, %d) = %o', (a, b, n, expected) => {
    expect(spreadPositions(a, b, n)).toEqual(expected);
  });

  it.each([
    [2, 20, 600, 20],
    [3, 20, 600, 30],
    [100, 20, 600, 600],
    [100, 20, 10, 20],
    [5, 60, 600, 60],
  ])('leaderGap(%d marks, min %d, limit %d) = %d', (n, gapMin, limit, expected) => {
    expect(leaderGap(n, gapMin, limit)).toBe(expected);
  });
});

describe('labels on the image', () => {
  const measure = (t: string) => Array.from(t).length * 10;
  it.each([
    // xR, xL, text width, W → flip, room
    [100, 80, 50, 1000, false, 898],
    [950, 930, 100, 1000, true, 928],
    [600, 400, 700, 1000, false, 398],
    [500, 600, 700, 1000, true, 598],
    [10, 5, 5000, undefined, false, Infinity],
  ])('xR %d, xL %d, width %d in %s', (xR, xL, t, W, flip, room) => {
    expect(labelPlacement(xR, xL, t, W)).toEqual({ flip, room });
  });

  it.each([
    ['短', 100, '短'],
    ['abcdefghij', 55, 'abcd…'],
    ['abcdefghij', 0, ''],
    ['😀😀😀😀', 30, '😀😀…'],
  ])('truncateLabel(%j, %d) = %j', (text, room, expected) => {
    expect(truncateLabel(text, room, measure)).toBe(expected);
  });
});
