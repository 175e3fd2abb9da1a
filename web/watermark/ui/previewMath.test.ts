// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultWatermarkConfig, type WatermarkConfig } from '../layers';
import {
  displaySize,
  dragCentre,
  fitZoom,
  frameRect,
  handleScale,
  nudgeCentre,
  pictureUnderPointer,
  pointerFraction,
  previewLongSide,
  scaleLayerBy,
  scaleLayerForPreview,
  shownPixels,
  stepZoom,
  turnRotation,
  wheelZoom,
  wrapDegrees,
} from './previewMath';

describe('preview long side', () => {
  it.each([
    [6000, 900, false, 1920],
    [1200, 900, false, 1200],
    [6000, null, false, 1920],
    [6000, 2000, false, 2560],
    [6000, 900, true, 500],
    [400, 900, true, 400],
  ])('image %i, area %s, perspective %s -> %i', (img, area, persp, want) => {
    expect(previewLongSide(img, area, persp)).toBe(want);
  });
});

describe('shown pixels', () => {
  it.each([
    // a 1920 × 1280 preview of a 6000 × 4000 photo, shown at its natural size in the box
    { zoom: 14, dpr: 1, want: [840, 560] },
    { zoom: 14, dpr: 2, want: [1680, 1120] },
    // beyond the preview's own pixels the canvas keeps them all and the screen enlarges it
    { zoom: 100, dpr: 1, want: [1920, 1280] },
    { zoom: 33, dpr: 1, want: [1920, 1280] },
    { zoom: 10, dpr: 0, want: [600, 400] },
  ])('at $zoom % and ratio $dpr: $want', ({ zoom, dpr, want }) => {
    const p = shownPixels({ width: 1920, height: 1280 }, { width: 6000, height: 4000 }, zoom, dpr);
    expect([p.width, p.height]).toEqual(want);
  });

  it('keeps the picture whole for a box without a size', () => {
    expect(shownPixels({ width: 800, height: 500 }, { width: 0, height: Number.NaN }, 50, 1)).toEqual({ width: 800, height: 500 });
  });
});

describe('zoom', () => {
  it.each([
    [1000, 800, 976, 776, 100],
    [1000, 800, 1952, 776, 50],
    [1000, 800, 97, 77, 400],
    [100, 100, 100000, 100000, 10],
  ])('fits a %ix%i area around %ix%i at %i %%', (aw, ah, w, h, z) => {
    expect(fitZoom(aw, ah, w, h)).toBe(z);
  });

  it('a button step scales the pan by old / new zoom and stops at the range ends', () => {
    expect(stepZoom({ zoom: 100, pan: { x: 20, y: -10 } }, 10)).toEqual({ zoom: 110, pan: { x: 20 * (100 / 110), y: -10 * (100 / 110) } });
    const top = { zoom: 400, pan: { x: 1, y: 1 } };
    expect(stepZoom(top, 10)).toBe(top);
  });

  it('the wheel zooms around the pointer: the point under it stays put', () => {
    const centre = { x: 500, y: 400 };
    const pointer = { x: 700, y: 300 };
    const before = { zoom: 100, pan: { x: 30, y: 12 } };
    const after = wheelZoom(before, -44, pointer, centre);
    expect(after.zoom).toBe(110);
    // The image point under the pointer: (pointer − centre) / z − pan, the same before and after.
    const under = (v: typeof before) => ({ x: (pointer.x - centre.x) / (v.zoom / 100) - v.pan.x, y: (pointer.y - centre.y) / (v.zoom / 100) - v.pan.y });
    expect(under(after).x).toBeCloseTo(under(before).x, 9);
    expect(under(after).y).toBeCloseTo(under(before).y, 9);
  });

  it.each([
    [-44, 110],
    [-61, 120],
    [44, 90],
    [120, 80],
  ])('a wheel delta of %i moves 100 %% to %i %%', (dy, z) => {
    expect(wheelZoom({ zoom: 100, pan: { x: 0, y: 0 } }, dy, { x: 0, y: 0 }, { x: 0, y: 0 }).zoom).toBe(z);
  });

  it.each([
    [100, 1],
    [200, 1],
    [50, 2],
    [20, 5],
    [10, 10],
    [80, 1.25],
  ])('handles at zoom %i scale by %f', (z, s) => expect(handleScale(z)).toBe(s));

  it.each([10, 15, 33, 50, 80, 100, 250, 400])('a handle of 14 units stays 14 screen pixels at zoom %i', (z) => {
    expect(14 * handleScale(z) * (z / 100)).toBeGreaterThanOrEqual(14 - 1e-9);
  });
});

describe('pointer and frames', () => {
  it('maps the pointer to picture fractions through the zoom and the wrapper margin', () => {
    const g = { left: 100, top: 50, width: 1200, height: 800, zoom: 50, imageWidth: 1000, imageHeight: 800 };
    // (client − left) / 0.5 − (1200 − 1000) / 2 = 500 -> 0.5 across; 200 / 800 down.
    expect(pointerFraction(100 + 300, 50 + 100, g)).toEqual({ x: 0.5, y: 0.25 });
  });

  it('a dragged layer keeps its grab offset and its centre stays on the picture', () => {
    expect(dragCentre({ x: 0.4, y: 0.6 }, { x: 0.05, y: -0.1 })).toEqual({ x: 0.45, y: 0.5 });
    expect(dragCentre({ x: 1.3, y: -0.2 }, { x: 0, y: 0 })).toEqual({ x: 1, y: 0 });
  });

  it('maps a box on the preview to the shown picture, at least 12 px', () => {
    const f = frameRect({ x: 100, y: 50, width: 4, height: 40, rotationCenterX: 2, rotationCenterY: 20 }, { width: 500, height: 250 }, { width: 1000, height: 500 }, { width: 1000, height: 500 });
    expect(f).toEqual({ left: 200, top: 100, width: 12, height: 80, originX: 4, originY: 40 });
  });

  it.each([
    [20, 60, 80],
    [200, 8, 80],
  ])('at zoom %i the least frame is %f wrapper units, 12 on screen', (zoom, least, height) => {
    const f = frameRect({ x: 0, y: 0, width: 4, height: 40, rotationCenterX: 2, rotationCenterY: 20 }, { width: 500, height: 250 }, { width: 1000, height: 500 }, { width: 1000, height: 500 }, zoom);
    expect([f.width, f.height]).toEqual([least, height]);
  });

  const rect = (left: number, top: number, right: number, bottom: number) => ({ left, top, right, bottom });
  it.each([
    ['over the picture', { x: 200, y: 200 }, 0],
    ['over the empty area beside it', { x: 20, y: 200 }, -1],
    ['over a part the frame cuts off', { x: 200, y: 450 }, -1],
    ['over the second half', { x: 700, y: 200 }, 1],
    ['on the first half, left of its picture', { x: 450, y: 200 }, -1],
  ])('the wheel point %s finds picture %s', (_what, point, index) => {
    const shown = [
      { picture: rect(100, 50, 400, 600), frame: rect(0, 0, 500, 400) },
      { picture: rect(600, 50, 900, 600), frame: rect(500, 0, 1000, 400) },
    ];
    expect(pictureUnderPointer(point, shown)).toBe(index);
  });

  it('shows the source size unless the preview aspect differs', () => {
    expect(displaySize({ width: 4000, height: 3000 }, { width: 1920, height: 1440 })).toEqual({ width: 4000, height: 3000 });
    expect(displaySize({ width: 4000, height: 3000 }, { width: 1920, height: 1920 })).toEqual({ width: 1920, height: 1920 });
  });

  it('shrinks only the pixel sizes of a layer for the preview', () => {
    const layer = { ...defaultWatermarkConfig, width: 300, height: 101, shadowBlur: 4, shadowOffsetX: 2, fontSizePercent: 3 } as WatermarkConfig;
    const s = scaleLayerForPreview(layer, 0.5);
    expect(s).toMatchObject({ width: 150, height: 51, shadowBlur: 2, shadowOffsetX: 1, fontSizePercent: 3 });
    expect(s.shadowOffsetY).toBeUndefined();
  });
});

describe('scale and turn', () => {
  it('half a turn from 170° gives −10°, and 180 reads as −180', () => {
    expect(turnRotation(170, 0, 180)).toBe(-10);
    expect(wrapDegrees(180)).toBe(-180);
    expect(turnRotation(-170, 90, 80)).toBe(-180);
  });

  it('scales a food card keeping its size ratios, and stops the main line at 12', () => {
    const card = { ...defaultWatermarkConfig, type: 'infoCard', infoCard: { template: 'food', mainFontPercent: 6.2, subFontPercent: 2.8, metricFontPercent: 3.4 } } as WatermarkConfig;
    expect(scaleLayerBy(card, 1.5).infoCard).toMatchObject({ mainFontPercent: 9.3, subFontPercent: 4.2, metricFontPercent: 5.1 });
    expect(scaleLayerBy(card, 3).infoCard?.mainFontPercent).toBe(12);
  });

  it.each([
    [{ fontSizePercent: 3 }, 2, { fontSizePercent: 6 }],
    [{ fontSizePercent: 0 }, 0.1, { fontSizePercent: 0.5 }],
    [{ fontSizePercent: 15 }, 2, { fontSizePercent: 20 }],
  ])('text %o by %f -> %o', (start, k, want) => {
    expect(scaleLayerBy({ type: 'text', ...start }, k)).toEqual(want);
  });

  it('scales an image from its original size, or from its drawn size divided by the scale', () => {
    expect(scaleLayerBy({ type: 'image', scale: 0.5, originalWidth: 902, originalHeight: 302 }, 1.5)).toEqual({ scale: 0.75, width: 677, height: 227 });
    expect(scaleLayerBy({ type: 'image', scale: 0.5, width: 100, height: 40 }, 2)).toEqual({ scale: 1, width: 200, height: 80 });
    expect(scaleLayerBy({ type: 'image' }, 0.5)).toEqual({ scale: 0.5, width: 75, height: 75 });
  });
});

describe('nudging', () => {
  it.each([
    ['ArrowRight', false, { x: 0.5 + 1 / 800, y: 0.5 }],
    ['ArrowLeft', true, { x: 0.5 - 10 / 800, y: 0.5 }],
    ['ArrowDown', false, { x: 0.5, y: 0.5 + 1 / 400 }],
    ['ArrowUp', true, { x: 0.5, y: 0.5 - 10 / 400 }],
  ] as const)('%s (shift %s) moves the centre by preview pixels', (key, shift, want) => {
    const got = nudgeCentre({ x: 0.5, y: 0.5 }, key, shift, 800, 400);
    expect(got.x).toBeCloseTo(want.x, 12);
    expect(got.y).toBeCloseTo(want.y, 12);
  });

  it('stops at the picture edge', () => {
    expect(nudgeCentre({ x: 0.999, y: 0 }, 'ArrowRight', true, 100, 100)).toEqual({ x: 1, y: 0 });
  });
});

