// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { bgrTensor, cornersFromHeatMaps, largestRegionCentroid, upsampleHeatMap } from './docCorners';

const MAP = 128;

/** Four maps; `paint(c, x, y)` gives map c's value at (x, y) of the 128² grid. */
function maps(paint: (c: number, x: number, y: number) => number): Float32Array {
  const out = new Float32Array(4 * MAP * MAP);
  for (let c = 0; c < 4; c++) for (let y = 0; y < MAP; y++) for (let x = 0; x < MAP; x++) out[c * MAP * MAP + y * MAP + x] = paint(c, x, y);
  return out;
}

/** A square block of `value` with its top-left at (x0, y0) on the 128² grid. */
const block = (x0: number, y0: number, size: number, value: number) => (x: number, y: number) =>
  x >= x0 && x < x0 + size && y >= y0 && y < y0 + size ? value : 0;

const BLOCKS = [
  [10, 12],
  [100, 14],
  [96, 90],
  [16, 88],
] as const;

describe('largestRegionCentroid', () => {
  it.each([
    // [case, 8x8 map rows, expected centroid]
    ['the larger of two regions wins', ['XX......', 'XX......', '........', '.....XXX', '.....XXX', '........', '........', '........'], { x: 6, y: 3.5 }],
    ['diagonal neighbours join one region', ['X.......', '.X......', '..X.....', '......XX', '........', '........', '........', '........'], { x: 1, y: 1 }],
    ['equal regions: the first in row-major order', ['......XX', '........', 'XX......', '........', '........', '........', '........', '........'], { x: 6.5, y: 0 }],
    ['no foreground', ['........', '........', '........', '........', '........', '........', '........', '........'], null],
  ])('%s', (_n, rows, expected) => {
    const map = new Float32Array(64);
    rows.forEach((r, y) => [...r].forEach((ch, x) => (map[y * 8 + x] = ch === 'X' ? 1 : 0)));
    expect(largestRegionCentroid(map, 8).point).toEqual(expected);
  });
});

describe('cornersFromHeatMaps', () => {
  const found = (value: number) => maps((c, x, y) => block(BLOCKS[c][0], BLOCKS[c][1], 8, c === 2 ? value : 1)(x, y));

  it.each([
    ['127/255 counts as foreground', 127 / 255, true],
    ['126/255 does not: one empty map gives null', 126 / 255, false],
  ])('%s', (_n, value, expected) => {
    expect(cornersFromHeatMaps(found(value), 1000, 500) !== null).toBe(expected);
  });

  it('returns the corners in the order tl, tr, br, bl at the blocks, scaled to the picture', () => {
    const heat = maps((c, x, y) => block(BLOCKS[c][0], BLOCKS[c][1], 8, 0.9 - c * 0.1)(x, y));
    const r = cornersFromHeatMaps(heat, 1000, 500)!;
    // A block of 8 cells from b covers 512-grid pixels around 4b .. 4b + 31.
    for (const [i, name] of (['tl', 'tr', 'br', 'bl'] as const).entries()) {
      const [bx, by] = BLOCKS[i];
      expect(r.corners[name].x).toBeCloseTo((bx * 4 + 15.5) / 512, 2);
      expect(r.corners[name].y).toBeCloseTo((by * 4 + 15.5) / 512, 2);
      expect(r.pixels[name].x).toBeCloseTo(r.corners[name].x * 1000, 6);
      expect(r.pixels[name].y).toBeCloseTo(r.corners[name].y * 500, 6);
    }
    expect(r.scores.map((s) => Math.round(s * 10) / 10)).toEqual([0.9, 0.8, 0.7, 0.6]);
  });
});

describe('upsampleHeatMap', () => {
  it('keeps flat areas exact and samples at half-pixel centres', () => {
    const plane = new Float32Array(MAP * MAP);
    for (let x = 0; x < MAP; x++) for (let y = 0; y < MAP; y++) plane[y * MAP + x] = x;
    const up = upsampleHeatMap(plane);
    // Destination 0 and 1 map below source 0 (clamped); 2 maps to 0.125; 511 to 127.375 -> clamped 127.
    expect([up[0], up[1], up[2], up[6], up[511]]).toEqual([0, 0, 0.125, 1.125, 127]);
    expect(up[300 * 512 + 2]).toBe(0.125);
  });
});

it('bgrTensor writes planar blue, green, red over 255', () => {
  const two = bgrTensor(Uint8Array.from([1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0]), 2);
  expect(Array.from(two, (v) => Math.round(v * 255))).toEqual([3, 6, 9, 12, 2, 5, 8, 11, 1, 4, 7, 10]);
});
