// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultEdgeTrim, type EdgeTrimConfig, type ImageModifierConfig } from './config';
import { planEdgeTrim, scanEdgeRatiosPixels, scanSize, toMeasure } from './edgeTrim';

type RGBA = [number, number, number, number];
const GREY: RGBA = [90, 110, 130, 255];
const WHITE: RGBA = [255, 255, 255, 255];

// Varied content: a flat picture is one margin from every side.
const PATTERN = (x: number, y: number): RGBA => [(x * 37 + y * 11) & 127, (x * 5 + y * 3) & 127, (x * 11) & 127, 255];

/** A picture of `fill` with white bands of the given heights and widths. */
function banded(
  w: number,
  h: number,
  b: { top?: number; bottom?: number; left?: number; right?: number },
  fill: RGBA | ((x: number, y: number) => RGBA) = PATTERN,
): Uint8ClampedArray {
  const d = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const margin = y < (b.top ?? 0) || y >= h - (b.bottom ?? 0) || x < (b.left ?? 0) || x >= w - (b.right ?? 0);
      d.set(margin ? WHITE : typeof fill === 'function' ? fill(x, y) : fill, (y * w + x) * 4);
    }
  return d;
}

const set = (d: Uint8ClampedArray, w: number, x: number, y: number, c: RGBA) => d.set(c, (y * w + x) * 4);

describe('scanEdgeRatiosPixels', () => {
  it('finds a 30 px band at the top and 10 px at the bottom of 1000 × 800', () => {
    const r = scanEdgeRatiosPixels(banded(1000, 800, { top: 30, bottom: 10 }), 1000, 800, 12)!;
    expect(r).toEqual({ top: 30 / 800, bottom: 10 / 800, left: 0, right: 0 });
  });

  it('caps a 150 px top band at 10 % of the height', () => {
    expect(scanEdgeRatiosPixels(banded(1000, 800, { top: 150 }), 1000, 800, 12)!.top).toBe(80 / 800);
  });

  it.each([
    ['2 % specks still count as margin', 20, 3],
    ['one speck more ends the margin there', 21, 2],
  ])('%s', (_l, specks, want) => {
    const w = 1000;
    const d = banded(w, 100, { top: 3 });
    // Row 2 (the last margin row) gets dark specks; 2 % of 1000 is 20.
    for (let i = 0; i < specks; i++) set(d, w, i * 7, 2, [0, 0, 0, 255]);
    expect(scanEdgeRatiosPixels(d, w, 100, 12)!.top * 100).toBeCloseTo(want, 9);
  });

  it('ignores transparent pixels, and a fully transparent outer row has a white reference', () => {
    const w = 100;
    const d = banded(w, 100, { left: 5, right: 5, bottom: 5 });
    for (let x = 0; x < w; x++) set(d, w, x, 0, [0, 0, 0, 8]); // transparent top row
    for (let x = 0; x < w; x++) set(d, w, x, 1, [250, 250, 250, 255]); // near-white second row
    const r = scanEdgeRatiosPixels(d, w, 100, 12)!;
    expect(r.top).toBe(2 / 100);
    expect(r.left).toBe(5 / 100);
  });

  it('counts each side against its own outermost line, within the tolerance', () => {
    const w = 50;
    const d = banded(w, 50, {});
    for (let y = 0; y < 50; y++) for (let x = 0; x < 4; x++) set(d, w, x, y, [200, 20, 20, 255]);
    // A darker red within 12 of the reference still counts, one beyond does not.
    for (let y = 0; y < 50; y++) set(d, w, 4, y, [188, 20, 20, 255]);
    for (let y = 0; y < 50; y++) set(d, w, 5, y, [187, 20, 20, 255]);
    expect(scanEdgeRatiosPixels(d, w, 50, 12)!.left).toBe(5 / 50);
  });

  it.each([
    ['one flat colour', banded(40, 40, {}, GREY)],
    ['all white', banded(40, 40, {}, WHITE)],
  ])('gives none for %s', (_l, d) => {
    expect(scanEdgeRatiosPixels(d, 40, 40, 12)).toBeNull();
  });
});

describe('scanSize', () => {
  it.each([
    [6000, 4000, 1600, 1067],
    [1000, 800, 1000, 800],
    [10000, 1, 1600, 2],
  ])('%s × %s scans at %s × %s', (w, h, sw, sh) => {
    expect(scanSize(w, h)).toEqual({ sw, sh });
  });
});

describe('planEdgeTrim', () => {
  const cfg = (et: Partial<EdgeTrimConfig>, mode: ImageModifierConfig['mode'] = 'stretch') => ({ edgeTrim: { ...defaultEdgeTrim, enabled: true, ...et }, mode });
  const ratios = { top: 0.0375, bottom: 0.0125, left: 0.01, right: 0 };

  it.each([
    ['manual sides rounded', cfg({ mode: 'manual', top: 2.4, right: 3.6, bottom: 0, left: 1 }), 100, 100, { top: 2, right: 4, bottom: 0, left: 1 }],
    ['manual leaving 2 px is dropped', cfg({ mode: 'manual', left: 49, right: 49 }), 100, 100, { top: 0, right: 0, bottom: 0, left: 0 }],
    ['manual leaving 3 px stands', cfg({ mode: 'manual', left: 48, right: 49 }), 100, 100, { top: 0, right: 49, bottom: 0, left: 48 }],
    ['auto from ratios', cfg({}), 1000, 800, { top: 30, bottom: 10, left: 10, right: 0 }],
    ['disabled', { edgeTrim: { ...defaultEdgeTrim, mode: 'manual' as const, top: 5 }, mode: 'stretch' as const }, 100, 100, { top: 0, right: 0, bottom: 0, left: 0 }],
    ['freeCrop never trims', cfg({ mode: 'manual', top: 5 }, 'freeCrop'), 100, 100, { top: 0, right: 0, bottom: 0, left: 0 }],
    ['under 4 px never trims', cfg({ mode: 'manual', top: 1 }), 3, 100, { top: 0, right: 0, bottom: 0, left: 0 }],
  ])('%s', (_l, c, w, h, want) => {
    expect(planEdgeTrim(w, h, c, () => ratios)).toEqual(want);
  });

  it('asks the scan with the tolerance, and no ratios means no trim', () => {
    const asked: number[] = [];
    expect(planEdgeTrim(100, 100, cfg({ tolerance: 30 }), (t) => (asked.push(t), null))).toEqual({ top: 0, right: 0, bottom: 0, left: 0 });
    expect(asked).toEqual([30]);
  });

  it('measures the output size and whether anything was found', () => {
    expect(toMeasure({ top: 30, right: 0, bottom: 10, left: 0 }, 1000, 800)).toEqual({
      top: 30, right: 0, bottom: 10, left: 0, srcWidth: 1000, srcHeight: 800, outWidth: 1000, outHeight: 760, detected: true,
    });
    expect(toMeasure({ top: 0, right: 0, bottom: 0, left: 0 }, 5, 5).detected).toBe(false);
  });
});
