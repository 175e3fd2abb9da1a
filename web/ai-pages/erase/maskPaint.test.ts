// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { brushSegment, UNDO_LIMIT, type Point } from './model';
import { emptyMask, paintRect, paintSegment, pushUndo, segmentBox, StepRecorder, undoStep, type PaintedMask } from './maskPaint';

const countMarked = (m: PaintedMask) => m.alpha.reduce((n, a) => n + (a > 127 ? 1 : 0), 0);
const at = (m: PaintedMask, x: number, y: number) => m.alpha[y * m.width + x];

describe('painting the mask plane', () => {
  it.each([
    // rectangle, marked pixels, [x, y, alpha] probes
    [{ x: 2, y: 3, w: 4, h: 2 }, 8, [[2, 3, 255], [5, 4, 255], [6, 4, 0], [2, 5, 0], [1, 3, 0]]],
    // Half-covered edge pixels get half the alpha, as an antialiased canvas fill does, and count as marked above 127.
    [{ x: 1.5, y: 1, w: 2, h: 1 }, 3, [[1, 1, 128], [2, 1, 255], [3, 1, 128], [1, 2, 0]]],
    [{ x: 1.25, y: 1, w: 2.5, h: 1 }, 3, [[1, 1, 191], [2, 1, 255], [3, 1, 191], [4, 1, 0]]],
    [{ x: 0.8, y: 0, w: 1, h: 1 }, 1, [[0, 0, 51], [1, 0, 204]]],
    // A rectangle hanging over the edge is clipped; one outside leaves nothing.
    [{ x: -5, y: 8, w: 7, h: 10 }, 4, [[0, 8, 255], [1, 9, 255], [2, 9, 0]]],
    [{ x: 11, y: 0, w: 4, h: 4 }, 0, []],
  ])('fills %o', (rect, marked, probes) => {
    const m = emptyMask(10, 10);
    paintRect(m, rect);
    expect(m.marked).toBe(marked);
    expect(countMarked(m)).toBe(marked);
    for (const [x, y, a] of probes) expect(at(m, x, y), `${x},${y}`).toBe(a);
  });

  it('paints a stroke as the capsule of its brush: round ends, the brush width across', () => {
    const m = emptyMask(60, 30);
    paintSegment(m, brushSegment({ x: 10, y: 15 }, { x: 40, y: 15 }, 10));
    // 30 × 10 plus a disc of radius 5.
    const area = 30 * 10 + Math.PI * 25;
    expect(Math.abs(m.marked - area)).toBeLessThan(area * 0.05);
    expect(at(m, 25, 15)).toBe(255);
    expect(at(m, 25, 19)).toBe(255);
    expect(at(m, 25, 21)).toBe(0);
    expect(at(m, 43, 15)).toBe(255);
    expect(at(m, 46, 15)).toBe(0);
    expect(at(m, 4, 15)).toBe(0);
  });

  it('paints a click under 1 px as a dot of the brush diameter', () => {
    const m = emptyMask(40, 40);
    paintSegment(m, brushSegment({ x: 20, y: 20 }, { x: 20.3, y: 20.2 }, 16));
    expect(Math.abs(m.marked - Math.PI * 64)).toBeLessThan(12);
    expect(at(m, 20, 27)).toBe(255);
    expect(at(m, 20, 29)).toBe(0);
  });

  it('keeps its marked count equal to a scan of the plane through overlapping paint', () => {
    const m = emptyMask(50, 40);
    paintRect(m, { x: 3.3, y: 4.6, w: 20.2, h: 9.9 });
    paintSegment(m, brushSegment({ x: 0, y: 0 }, { x: 49, y: 39 }, 7));
    paintSegment(m, brushSegment({ x: 20, y: 10 }, { x: 20.5, y: 10 }, 12));
    paintRect(m, { x: 10.5, y: 2.5, w: 0.4, h: 30 });
    expect(m.marked).toBeGreaterThan(0);
    expect(m.marked).toBe(countMarked(m));
  });
});

describe('undo steps', () => {
  /** One gesture as the page paints it: a dot, then segments to each point, each touched before it is written. */
  function stroke(m: PaintedMask, shapes: number, pts: Point[], size: number) {
    const rec = new StepRecorder(m, shapes);
    let last = pts[0];
    for (const p of pts) {
      const seg = brushSegment(last, p, size);
      rec.touch(segmentBox(seg, m.width, m.height));
      paintSegment(m, seg);
      last = p;
    }
    return rec.finish();
  }
  it('puts back exactly the plane and count before a stroke that grew its box over earlier marks', () => {
    const m = emptyMask(200, 120);
    paintRect(m, { x: 30.5, y: 20.25, w: 60, h: 40 });
    const before = m.alpha.slice();
    const marked = m.marked;
    const step = stroke(m, 3, [{ x: 10, y: 10 }, { x: 40, y: 30 }, { x: 90, y: 35 }, { x: 150, y: 100 }, { x: 190, y: 110 }], 9)!;
    expect(m.alpha).not.toEqual(before);
    expect(step.shapes).toBe(3);
    undoStep(m, step);
    expect(m.alpha).toEqual(before);
    expect(m.marked).toBe(marked);
  });

  it('keeps only the changed box of a small stroke, not the whole plane', () => {
    const m = emptyMask(1000, 800);
    const step = stroke(m, 0, [{ x: 500, y: 400 }, { x: 510, y: 405 }, { x: 530, y: 420 }], 12)!;
    // The stroke spans about 42 × 32 pixels of 800,000; its box may grow by half again each way.
    expect(step.before.length).toBeLessThan(16_000);
  });

  it('records nothing for a gesture that misses the plane', () => {
    const m = emptyMask(20, 20);
    const rec = new StepRecorder(m, 0);
    rec.touch(null);
    expect(rec.finish()).toBeNull();
  });

  it(`keeps the newest ${UNDO_LIMIT} steps`, () => {
    let stack: number[] = [];
    for (let i = 0; i < 7; i++) stack = pushUndo(stack, i);
    expect(stack).toEqual([2, 3, 4, 5, 6]);
  });
});
