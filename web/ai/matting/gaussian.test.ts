// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { gaussianBlurGrey, gaussianBlurGreyIn, gaussianBlurPlane, gaussianBlurPlaneIn } from './gaussian';

/** Direct convolution with a true Gaussian, normalised over the weights inside the picture. */
function reference(plane: ArrayLike<number>, w: number, h: number, sigma: number): Float64Array {
  const r = Math.ceil(4 * sigma);
  const k = Array.from({ length: 2 * r + 1 }, (_, i) => Math.exp(-((i - r) ** 2) / (2 * sigma * sigma)));
  const tmp = new Float64Array(w * h);
  const out = new Float64Array(w * h);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      let s = 0;
      let n = 0;
      for (let i = -r; i <= r; i++) {
        if (x + i < 0 || x + i >= w) continue;
        s += k[i + r] * plane[y * w + x + i];
        n += k[i + r];
      }
      tmp[y * w + x] = s / n;
    }
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      let s = 0;
      let n = 0;
      for (let i = -r; i <= r; i++) {
        if (y + i < 0 || y + i >= h) continue;
        s += k[i + r] * tmp[(y + i) * w + x];
        n += k[i + r];
      }
      out[y * w + x] = s / n;
    }
  return out;
}

const maxDiff = (a: ArrayLike<number>, b: ArrayLike<number>) => {
  let m = 0;
  for (let i = 0; i < a.length; i++) m = Math.max(m, Math.abs(a[i] - b[i]));
  return m;
};

describe('gaussianBlurPlane', () => {
  // A disc touching the left and top edges, a 4-px stripe and noise, edges
  // included: the sampled kernel (up to 3 px) within 1 grey level of a true
  // Gaussian, the recursive filter beyond within 5 (2 %, the order of the
  // box approximations canvases use for large blurs).
  it.each([
    [0.5, 1],
    [1, 1],
    [3, 1],
    [3.5, 5],
    [10, 5],
    [20, 5],
  ])('stays near a true Gaussian at sigma %d (within %d levels)', (sigma, tolerance) => {
    const w = 90;
    const h = 70;
    const plane = new Uint8Array(w * h);
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const disc = (x - 10) ** 2 + (y - 12) ** 2 < 400;
        const stripe = x >= 50 && x < 54;
        plane[y * w + x] = disc || stripe ? 255 : (x * 37 + y * 91) % 23;
      }
    expect(maxDiff(gaussianBlurPlane(plane, w, h, sigma), reference(plane, w, h, sigma))).toBeLessThan(tolerance);
  });

  it('keeps a subject that fills the edge opaque at the edge', () => {
    const w = 40;
    const h = 30;
    const plane = new Uint8Array(w * h);
    for (let y = 0; y < h; y++) for (let x = 0; x < 20; x++) plane[y * w + x] = 255;
    const out = gaussianBlurGrey(plane, w, h, 5);
    // The left column and the top and bottom rows inside the subject stay opaque;
    // zero padding would have pulled them to about half.
    for (let y = 0; y < h; y++) expect(out[y * w]).toBeGreaterThanOrEqual(250);
    expect(out[0 * w + 5]).toBeGreaterThanOrEqual(250);
    expect(out[(h - 1) * w + 5]).toBeGreaterThanOrEqual(250);
    expect(out[15 * w + 19]).toBeGreaterThan(100);
    expect(out[15 * w + 19]).toBeLessThan(155);
  });

  it('leaves a flat plane flat and a copy at sigma 0', () => {
    const flat = new Uint8Array(13 * 7).fill(77);
    expect([...gaussianBlurGrey(flat, 13, 7, 6)].every((v) => v === 77)).toBe(true);
    const src = Uint8Array.from({ length: 12 }, (_, i) => i * 20);
    expect([...gaussianBlurGrey(src, 4, 3, 0)]).toEqual([...src]);
  });
});

describe('gaussianBlurGreyIn', () => {
  // A plane covered only inside a box: the blur of its box gives the whole plane's blur.
  it.each([
    ['inside, sampled kernel', 1, { x0: 30, y0: 20, x1: 45, y1: 31 }, 0],
    ['at the corner, sampled kernel', 2.5, { x0: 0, y0: 0, x1: 9, y1: 6 }, 0],
    ['across the right edge, sampled kernel', 0.6, { x0: 70, y0: 10, x1: 80, y1: 50 }, 0],
    ['inside, recursive', 5, { x0: 25, y0: 15, x1: 50, y1: 35 }, 1],
    ['at the bottom edge, recursive', 8, { x0: 10, y0: 50, x1: 40, y1: 60 }, 1],
  ])('%s', (_, sigma, box, tolerance) => {
    const w = 80;
    const h = 60;
    const plane = new Uint8ClampedArray(w * h);
    for (let y = box.y0; y < box.y1; y++) for (let x = box.x0; x < box.x1; x++) plane[y * w + x] = (x * 37 + y * 11) % 2 ? 255 : 90;
    const whole = gaussianBlurGrey(plane, w, h, sigma);
    const part = gaussianBlurGreyIn(plane, w, h, sigma, box);
    const worst = whole.reduce((m, v, i) => Math.max(m, Math.abs(v - part[i])), 0);
    expect(worst).toBeLessThanOrEqual(tolerance);
    expect(whole.some((v, i) => v > 0 && plane[i] === 0)).toBe(true);
  });
});

describe('gaussianBlurPlaneIn', () => {
  // A plane that is not empty outside the box: the box's values are the whole plane's blur there.
  it.each([
    ['inside, sampled kernel', 2, { x0: 30, y0: 20, x1: 45, y1: 31 }, 1e-3],
    ['at a corner, sampled kernel', 3, { x0: 0, y0: 0, x1: 12, y1: 9 }, 1e-3],
    ['inside, recursive', 10, { x0: 20, y0: 25, x1: 60, y1: 40 }, 0.05],
    ['across the far edges, recursive', 6, { x0: 70, y0: 50, x1: 90, y1: 70 }, 0.05],
    ['no blur: the values themselves', 0, { x0: 5, y0: 5, x1: 8, y1: 7 }, 0],
  ])('%s', (_, sigma, box, tolerance) => {
    const w = 80;
    const h = 60;
    const plane = new Uint8ClampedArray(w * h);
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) plane[y * w + x] = (x - 40) ** 2 + (y - 30) ** 2 < 500 ? 255 : (x * 37 + y * 11) % 50;
    const whole = gaussianBlurPlane(plane, w, h, sigma);
    const x1 = Math.min(w, box.x1);
    const y1 = Math.min(h, box.y1);
    const part = gaussianBlurPlaneIn(plane, w, h, sigma, box);
    expect(part.length).toBe((x1 - box.x0) * (y1 - box.y0));
    let worst = 0;
    for (let y = box.y0; y < y1; y++) for (let x = box.x0; x < x1; x++) worst = Math.max(worst, Math.abs(whole[y * w + x] - part[(y - box.y0) * (x1 - box.x0) + x - box.x0]));
    expect(worst).toBeLessThanOrEqual(tolerance);
  });
});
