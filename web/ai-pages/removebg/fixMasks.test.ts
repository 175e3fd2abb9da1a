// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { coveragePlane, fixMask, placeMatte } from './fixMasks';

describe('fix-up masks', () => {
  it('fills a polygon at pixel centres and gives an opaque grey picture per kind', () => {
    const square = { kind: 'erase' as const, pts: [{ x: 1, y: 1 }, { x: 3, y: 1 }, { x: 3, y: 3 }, { x: 1, y: 3 }] };
    const plane = coveragePlane([square], 4, 4);
    expect([...plane]).toEqual([0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0]);
    const mask = fixMask([square], 'erase', 4, 4, 0, null)!;
    expect([...mask.data.subarray(20, 24)]).toEqual([255, 255, 255, 255]);
    expect([...mask.data.subarray(0, 4)]).toEqual([0, 0, 0, 255]);
    expect(fixMask([square], 'restore', 4, 4, 0, null)).toBeNull();
    expect(fixMask([{ kind: 'erase', pts: square.pts.slice(0, 2) }], 'erase', 4, 4, 0, null)).toBeNull();
  });

  it('passes the lasso feather to the blur', () => {
    const seen: number[] = [];
    const blur = (p: Uint8ClampedArray, _w: number, _h: number, sigma: number) => (seen.push(sigma), p);
    fixMask([{ kind: 'restore', pts: [{ x: 0, y: 0 }, { x: 4, y: 0 }, { x: 0, y: 4 }] }], 'restore', 4, 4, 2.5, blur);
    expect(seen).toEqual([2.5]);
  });
});

describe('a crop matte on the whole picture', () => {
  it('sits at the crop corner on opaque black, never on transparency', () => {
    const crop = { width: 2, height: 1, data: new Uint8ClampedArray([200, 200, 200, 255, 100, 100, 100, 255]) };
    const whole = placeMatte(crop, 1, 1, 3, 2);
    expect([...whole.data]).toEqual([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 200, 200, 255, 100, 100, 100, 255]);
  });
});
