// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { regionFromDrag } from './OcrCanvas';

describe('regionFromDrag', () => {
  it.each([
    ['7 x 20 image px adds nothing', [10, 10], [17, 30], 30, 2, false],
    ['8 x 8 image px at 200 % is a region', [10, 10], [18, 18], 22, 2, true],
    ['8 x 8 image px at 100 % is under 10 screen px', [10, 10], [18, 18], 11, 1, false],
    ['a move under 5 screen px adds nothing', [10, 10], [40, 40], 4, 1, false],
    ['dragged up and left, the corners are ordered', [60, 50], [20, 10], 60, 1, true],
  ])('%s', (_n, [ax, ay], [bx, by], moved, scale, made) => {
    const r = regionFromDrag({ x: ax, y: ay }, { x: bx, y: by }, moved, scale, 100, 80);
    expect(r !== null).toBe(made);
    if (r) expect(r.x1 < r.x2 && r.y1 < r.y2).toBe(true);
  });

  it('clamps the region to the picture', () => {
    expect(regionFromDrag({ x: -20, y: -5 }, { x: 150, y: 60 }, 100, 1, 100, 80)).toEqual({ x1: 0, y1: 0, x2: 100, y2: 60 });
  });
});
