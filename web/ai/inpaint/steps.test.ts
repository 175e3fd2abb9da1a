// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { EnginePixels } from '../../imaging/canvas';
import { codeScaler } from '../scaler';
import { cropBox, INPAINT_TEXTS, letterbox, letterboxPicture, maskTensor, matchInputs, planInpaint, scanMask, softMask, softRadius } from './steps';

function maskOf(width: number, height: number, marked: (x: number, y: number) => number): EnginePixels {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data[(y * width + x) * 4 + 3] = marked(x, y);
  return { width, height, data };
}

describe('mask scan and crop', () => {
  it('counts only alphas above 127', () => {
    const m = maskOf(10, 8, (x, y) => (x === 2 && y === 3 ? 128 : x === 7 && y === 6 ? 127 : 0));
    expect(scanMask(m)).toEqual({ count: 1, x0: 2, y0: 3, x1: 2, y1: 3 });
    expect(scanMask(maskOf(10, 8, () => 127))).toBeNull();
  });

  it.each([
    ['one pixel in the middle', 300, 200, [150, 100], 2, { x: 118, y: 68, w: 65, h: 65 }],
    ['one pixel at a corner', 300, 200, [0, 199], 2, { x: 0, y: 167, w: 33, h: 33 }],
    // A feather of 40 reaches further than the 32-pixel margin: the crop grows with it.
    ['a wide feather', 300, 200, [150, 100], 40, { x: 108, y: 58, w: 85, h: 85 }],
  ])('%s', (_, w, h, [x, y], feather, crop) => {
    const scan = scanMask(maskOf(w, h, (i, j) => (i === x && j === y ? 255 : 0)))!;
    expect(cropBox(scan, w, h, softRadius(feather))).toEqual(crop);
  });

  it('keeps a marked pixel fully masked however thin the stroke', () => {
    // A 4-px stroke: the box blur alone gives 4/7 in its middle at radius 3.
    const m = maskOf(40, 40, (x) => (x >= 18 && x < 22 ? 255 : 0));
    const crop = { x: 0, y: 0, w: 40, h: 40 };
    const soft = softMask(m, crop, 3);
    for (let x = 18; x < 22; x++) expect(soft[20 * 40 + x]).toBe(1);
    // Outside it fades over the radius and ends.
    expect(soft[20 * 40 + 17]).toBeCloseTo(3 / 7, 5);
    expect(soft[20 * 40 + 15]).toBeCloseTo(1 / 7, 5);
    expect(soft[20 * 40 + 14]).toBe(0);
  });
});

describe('a mask as an alpha plane', () => {
  const planeOf = (m: EnginePixels) => ({ width: m.width, height: m.height, alpha: Uint8Array.from({ length: m.width * m.height }, (_, i) => m.data[i * 4 + 3]) });
  const photo: EnginePixels = { width: 90, height: 60, data: Uint8ClampedArray.from({ length: 90 * 60 * 4 }, (_, i) => (i * 37) % 251) };

  it.each([
    ['a rectangle', (x: number, y: number) => (x >= 30 && x < 50 && y >= 20 && y < 31 ? 255 : 0)],
    // Alphas on both sides of the threshold, and the blur's reach past the border.
    ['a soft diagonal at the edge', (x: number, y: number) => (Math.abs(x - y) < 2 ? 128 : Math.abs(x - y) < 4 ? 127 : 0)],
    ['a one-pixel wire', (_: number, y: number) => (y === 59 ? 200 : 0)],
  ])('plans %s exactly as from RGBA rows', (_, marked) => {
    const rgba = maskOf(90, 60, marked);
    const fromRows = planInpaint(photo, rgba, 3, codeScaler);
    const fromPlane = planInpaint(photo, planeOf(rgba), 3, codeScaler);
    expect(fromPlane.crop).toEqual(fromRows.crop);
    // Where the two first differ (-1: nowhere); a deep compare of the tensors takes seconds.
    const firstDiff = (a: Float32Array, b: Float32Array) => (a.length !== b.length ? 0 : a.findIndex((v, i) => v !== b[i]));
    expect(firstDiff(fromPlane.soft, fromRows.soft)).toBe(-1);
    expect(firstDiff(fromPlane.mask.data, fromRows.mask.data)).toBe(-1);
    expect(firstDiff(fromPlane.image.data, fromRows.image.data)).toBe(-1);
    expect(fromRows.soft.some((v) => v > 0 && v < 1)).toBe(true);
  });

  it('finds nothing marked in a plane at 127', () => {
    expect(scanMask(planeOf(maskOf(10, 8, () => 127)))).toBeNull();
  });
});

describe('letterbox', () => {
  const gradient = (w: number, h: number): EnginePixels => {
    const data = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const o = (y * w + x) * 4;
        data.set([x, y, (x + y) % 256, 100], o);
      }
    return { width: w, height: h, data };
  };

  it.each([
    ['wide', 1024, 512, { x: 0, y: 128, w: 512, h: 256 }],
    ['tall', 300, 700, { x: 146, y: 0, w: 219, h: 512 }],
  ])('mirrors the %s crop into the border', (_, cw, ch, inner) => {
    const box = letterbox(cw, ch);
    expect(box.inner).toEqual(inner);
    const sq = letterboxPicture(gradient(inner.w, inner.h), box);
    const px = (x: number, y: number) => [...sq.data.subarray((y * 512 + x) * 4, (y * 512 + x) * 4 + 4)];
    const { x: ox, y: oy, w: tw, h: th } = inner;
    // Rows: above takes 2·oy − 1 − r, below 2·(oy + th) − 1 − r, both inside the box.
    if (oy > 0) {
      expect(px(ox + 5, oy - 1)).toEqual([5, 0, 5, 255]);
      expect(px(ox + 5, oy - 3)).toEqual([5, 2, 7, 255]);
      expect(px(ox + 5, oy + th + 1)).toEqual([5, th - 2, (5 + th - 2) % 256, 255]);
    }
    // Columns: left takes 2·ox − 1 − c, right 2·(ox + tw) − 1 − c.
    if (ox > 0) {
      expect(px(ox - 1, oy + 9)).toEqual([0, 9, 9, 255]);
      expect(px(ox - 4, oy + 9)).toEqual([3, 9, 12, 255]);
      expect(px(ox + tw + 2, oy + 9)).toEqual([tw - 3, 9, (tw - 3 + 9) % 256, 255]);
      // Far from the box the mirror is clamped into it.
      expect(px(0, oy + 9)[0]).toBeLessThan(tw);
    }
    // The inner box keeps its own alpha.
    expect(px(ox + 1, oy + 1)[3]).toBe(100);
  });

  it('keeps a one-pixel stroke across a large crop in the model mask', () => {
    // A wire 1 px high across a 2000 × 1200 crop: scaled by 0.256 and
    // thresholded afterwards it would vanish.
    const crop = { x: 0, y: 0, w: 2000, h: 1200 };
    const m = maskOf(2000, 1200, (_, y) => (y === 601 ? 255 : 0));
    const box = letterbox(crop.w, crop.h);
    const t = maskTensor(m, crop, box);
    const rows = new Set<number>();
    for (let i = 0; i < t.data.length; i++) if (t.data[i] === 1) rows.add(Math.floor(i / 512));
    expect(rows.size).toBeGreaterThanOrEqual(1);
    expect(rows.size).toBeLessThanOrEqual(2);
    const row = [...rows][0];
    for (let x = 0; x < 512; x++) expect(t.data[row * 512 + x]).toBe(1);
    expect(t.data[(box.inner.y - 1) * 512 + 10]).toBe(0);
  });
});

describe('input matching', () => {
  it.each([
    [['image', 'mask'], { image: 'image', mask: 'mask' }],
    [['Mask_In', 'Input_Image'], { image: 'Input_Image', mask: 'Mask_In' }],
    [['a', 'b'], { image: 'a', mask: 'b' }],
    [['image', 'hint'], { image: 'image', mask: 'hint' }],
  ])('%j', (names, expected) => {
    expect(matchInputs(names)).toEqual(expected);
  });

  it('names the missing input and the ones there are', () => {
    expect(() => matchInputs(['image'])).toThrow(INPAINT_TEXTS.missingInput('mask', ['image']));
    expect(INPAINT_TEXTS.missingInput('mask', ['image', 'x'])).toBe('模型输入 mask 未找到（inputs: image,x）');
  });
});
