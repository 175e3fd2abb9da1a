// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { adjustPixels, blurRadius, boxBlurPixels } from './adjustments';
import { defaultAdjustments, type FilterAdjustments } from './config';

const adjust = (px: number[], a: Partial<FilterAdjustments>) => {
  const d = new Uint8ClampedArray(px);
  adjustPixels(d, px.length / 4, 1, { ...defaultAdjustments, ...a });
  return [...d];
};

describe('adjustPixels', () => {
  it.each([
    ['brightness 120', { brightness: 120 }, [100, 150, 200, 77], [120, 180, 240, 77]],
    ['contrast 150 rounds a half to the even neighbour', { contrast: 150 }, [131, 100, 50, 255], [132, 86, 11, 255]],
    ['brightness 200 before contrast, clamped only at the end', { brightness: 200, contrast: 50 }, [200, 100, 10, 255], [255, 164, 74, 255]],
    ['saturation 0', { saturate: 0 }, [200, 100, 50, 255], [124, 124, 124, 255]],
    ['grayscale 100', { grayscale: 100 }, [200, 100, 50, 255], [124, 124, 124, 255]],
    ['grayscale 50', { grayscale: 50 }, [200, 100, 50, 255], [162, 112, 87, 255]],
    ['sepia 100', { sepia: 100 }, [100, 100, 100, 255], [135, 120, 94, 255]],
    ['temperature 45', { temperature: 45 }, [100, 100, 100, 255], [115, 100, 78, 255]],
    ['temperature −45', { temperature: -45 }, [100, 100, 100, 255], [84, 100, 123, 255]],
    ['neutral leaves the pixels alone', {}, [1, 2, 3, 4], [1, 2, 3, 4]],
  ])('%s', (_l, a, px, want) => {
    expect(adjust(px, a)).toEqual(want);
  });

  it('applies temperature 45 as red × 1.189/L and blue × 0.811/L', () => {
    const L = 0.299 * 1.189 + 0.587 + 0.114 * 0.811;
    expect(adjust([200, 50, 200, 255], { temperature: 45 })).toEqual([Math.round((200 * 1.189) / L), 50, Math.round((200 * 0.811) / L), 255]);
  });
});

describe('blurRadius', () => {
  it.each([
    [0, 0],
    [-1, 0],
    [0.4, 1],
    [0.5, 1],
    [2.5, 3],
    [20, 20],
    [25, 20],
  ])('blur %s blurs with radius %s', (blur, r) => {
    expect(blurRadius(blur)).toBe(r);
  });
});

/** Direct sums (no running sum) with the same per-pass rounding: rows, then columns. */
function naiveBlur(src: Uint8ClampedArray, w: number, h: number, r: number): Uint8ClampedArray {
  const pass = (from: Uint8ClampedArray, alongRow: boolean) => {
    const to = new Uint8ClampedArray(from.length);
    const len = alongRow ? w : h;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++)
        for (let c = 0; c < 4; c++) {
          const at = alongRow ? x : y;
          let s = 0, n = 0;
          for (let i = Math.max(0, at - r); i <= Math.min(len - 1, at + r); i++, n++) s += from[((alongRow ? y : i) * w + (alongRow ? i : x)) * 4 + c];
          to[(y * w + x) * 4 + c] = s / n;
        }
    return to;
  };
  return pass(pass(src, true), false);
}

describe('boxBlurPixels', () => {
  it.each([
    ['edge pixels average fewer neighbours', [0, 0, 0, 255, 30, 0, 0, 255, 60, 0, 0, 255, 90, 0, 0, 255], 4, 1, [15, 30, 60, 75]],
    ['a mean of .5 rounds to the even neighbour, alpha included', [10, 0, 0, 255, 11, 0, 0, 0], 2, 1, [10, 10]],
  ])('%s', (_l, px, w, r, reds) => {
    const d = new Uint8ClampedArray(px);
    boxBlurPixels(d, w, 1, r);
    expect([...d].filter((_, i) => i % 4 === 0)).toEqual(reds);
    if (w === 2) expect([d[3], d[7]]).toEqual([128, 128]);
  });

  it.each([
    [1, 9, 7],
    [3, 13, 11],
    [20, 50, 9],
    [6, 5, 30],
  ])('matches direct sums at radius %s on %s × %s', (r, w, h) => {
    let seed = r * 7919 + w;
    const src = new Uint8ClampedArray(w * h * 4).map(() => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) >> 8) & 255);
    const d = new Uint8ClampedArray(src);
    boxBlurPixels(d, w, h, r);
    expect([...d]).toEqual([...naiveBlur(src, w, h, r)]);
  });

  it('blurs after the colour steps', () => {
    const d = new Uint8ClampedArray([100, 0, 0, 255, 200, 0, 0, 255]);
    adjustPixels(d, 2, 1, { ...defaultAdjustments, brightness: 50, blur: 0.5 });
    expect([d[0], d[4]]).toEqual([75, 75]);
  });
});
