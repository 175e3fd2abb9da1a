// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { dualColorFields, fontPxFromPercent, initialImageSize, opacityFromField, percentFromFontPx, scaleFromField, sourceFormatOf, tileCountFromField, trimRect } from './fieldMaps';
import { parseFontSizeText, stepFontSize } from './fontSize';

describe('text size field', () => {
  it.each([
    [24, 3],
    [500, 20],
    [6, 0.8],
    [100, 12.5],
  ])('%i px -> %f %%', (px, pct) => expect(percentFromFontPx(px)).toBe(pct));

  it.each([
    [3, 24],
    [undefined, 24],
    [0, 24],
    [12.5, 100],
  ])('%s %% shows %i px', (pct, px) => expect(fontPxFromPercent(pct)).toBe(px));

  it.each([
    ['700', 500],
    ['3', 6],
    ['48px', 48],
    [' 72 ', 72],
    ['abc', null],
    ['0', null],
    ['-5', null],
  ])('typing %j applies %s', (text, px) => expect(parseFontSizeText(text)).toBe(px));

  it('steps by 10 within 6..500', () => {
    expect(stepFontSize(495, 1)).toBe(500);
    expect(stepFontSize(10, -1)).toBe(6);
  });
});

describe('number fields', () => {
  it.each([
    ['150', 1],
    ['50', 0.5],
    ['-3', 0],
    ['abc', null],
    ['', null],
  ])('opacity %j -> %s', (t, v) => expect(opacityFromField(t)).toBe(v));

  it.each([
    ['7', 7],
    ['3.9', 3],
    ['99', 50],
    ['x', 0],
  ])('tile count %j -> %i', (t, v) => expect(tileCountFromField(t)).toBe(v));

  it('scale field takes 1..100 with a trailing % and sizes from the original', () => {
    expect(scaleFromField('50%', { type: 'image', originalWidth: 902, originalHeight: 302 })).toEqual({ scale: 0.5, width: 451, height: 151 });
    expect(scaleFromField('0', { type: 'image' })).toEqual({ scale: 0.01, width: 2, height: 2 });
    expect(scaleFromField('abc', { type: 'image' })).toBeNull();
  });
});

describe('uploaded picture', () => {
  /** Alpha bytes of a w × h picture with the opaque block given. */
  function rgba(w: number, h: number, x0: number, x1: number, y0: number, y1: number): Uint8ClampedArray {
    const data = new Uint8ClampedArray(w * h * 4);
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) data[(y * w + x) * 4 + 3] = 255;
    return data;
  }

  it('cuts transparent margins and widens the cut by a pixel: the 1000 × 400 example gives 902 × 302', () => {
    const rect = trimRect(rgba(1000, 400, 50, 949, 50, 349), 1000, 400, 1, 1000, 400);
    expect(rect).toEqual({ left: 49, top: 49, width: 902, height: 302 });
    expect(initialImageSize(902, 302, 600)).toEqual({ width: 600, height: 201, scale: 600 / 902 });
    expect(initialImageSize(902, 302, 600).scale).toBeCloseTo(0.665, 3);
  });

  it('maps the cut of a reduced scan back to the full picture', () => {
    // A 2400 px wide picture is scanned at half size.
    const rect = trimRect(rgba(1200, 600, 100, 199, 50, 149), 1200, 600, 0.5, 2400, 1200);
    expect(rect).toEqual({ left: 199, top: 99, width: 202, height: 202 });
  });

  it.each([
    ['no opaque pixel', rgba(10, 10, 0, -1, 0, -1)],
    ['opaque everywhere', rgba(10, 10, 0, 9, 0, 9)],
  ])('makes no cut with %s', (_, data) => expect(trimRect(data, 10, 10, 1, 10, 10)).toBeNull());

  it('ignores nearly transparent pixels (alpha below 8)', () => {
    const data = rgba(20, 20, 5, 9, 5, 9);
    data[3] = 7;
    expect(trimRect(data, 20, 20, 1, 20, 20)).toEqual({ left: 4, top: 4, width: 7, height: 7 });
  });

  it('keeps a narrower picture at its own size', () => {
    expect(initialImageSize(300, 100, 600)).toEqual({ width: 300, height: 100, scale: 1 });
    expect(initialImageSize(300, 100)).toEqual({ width: 300, height: 100, scale: 1 });
  });
});

describe('dual-colour detection', () => {
  const images = { whiteWatermarkImage: 'w', whiteWatermarkFileName: 'w.png', blackWatermarkImage: 'b', blackWatermarkFileName: 'b.png' };
  it('on removes both pictures; a text layer goes back to black without its fill', () => {
    expect(dualColorFields({ type: 'image', ...images }, true)).toMatchObject({ whiteWatermarkImage: undefined, blackWatermarkImage: undefined, dualColorDetection: true });
    expect(dualColorFields({ type: 'text', color: '#ff0000' }, true)).toMatchObject({ color: '#000000', textFill: undefined });
  });
  it('off keeps the light picture, or moves the dark one into its place', () => {
    expect(dualColorFields({ type: 'image', ...images }, false)).toMatchObject({ whiteWatermarkImage: 'w', blackWatermarkImage: undefined });
    expect(dualColorFields({ type: 'image', blackWatermarkImage: 'b', blackWatermarkFileName: 'b.png' }, false)).toMatchObject({ whiteWatermarkImage: 'b', whiteWatermarkFileName: 'b.png' });
  });
});

it.each([
  ['/p/a.JPEG', 'jpg'],
  ['/p/a.png', 'png'],
  ['/p/a.heic', 'other'],
  [undefined, undefined],
])('source format of %s is %s', (path, fmt) => expect(sourceFormatOf(path)).toBe(fmt));
