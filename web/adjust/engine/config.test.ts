// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultModifierConfig, isIdentityCorners, normalizeRotation, sanitizeModifierConfig, validateAdjustments } from './config';

describe('normalizeRotation', () => {
  it.each([
    [450, 90],
    [-90, 270],
    [360, 0],
    [-360, 0],
    [720 + 45, 45],
    [-1, 359],
    [Number.NaN, 0],
    [Infinity, 0],
  ])('%s° acts as %s°', (r, want) => {
    expect(normalizeRotation(r)).toBe(want);
  });
});

describe('isIdentityCorners', () => {
  const id = { tl: { x: 0, y: 0 }, tr: { x: 1, y: 0 }, br: { x: 1, y: 1 }, bl: { x: 0, y: 1 } };
  it.each([
    ['absent', undefined, true],
    ['exact', id, true],
    ['1e-7 off', { ...id, br: { x: 1 + 1e-7, y: 1 } }, true],
    ['1e-5 off', { ...id, br: { x: 1 + 1e-5, y: 1 } }, false],
    ['inner half', { tl: { x: 0.25, y: 0.25 }, tr: { x: 0.75, y: 0.25 }, br: { x: 0.75, y: 0.75 }, bl: { x: 0.25, y: 0.75 } }, false],
  ])('%s', (_l, corners, want) => {
    expect(isIdentityCorners(corners)).toBe(want);
  });
});

describe('sanitizeModifierConfig', () => {
  it('keeps a valid configuration as it is', () => {
    const c = {
      ...defaultModifierConfig(),
      rotation: 90,
      width: 800,
      height: 600,
      mode: 'crop' as const,
      xOffset: 12,
      perspectiveCorners: { tl: { x: -0.1, y: 0 }, tr: { x: 1.2, y: 0.1 }, br: { x: 0.9, y: 1 }, bl: { x: 0.1, y: 0.95 } },
      perspectiveStyle: 'skew' as const,
      cropRegion: { x: 0.1, y: 0.2, w: 0.3, h: 0.4 },
      borderWidthPercent: 5,
      borderColor: { type: 'gradient' as const, gradType: 'radial' as const, angle: 30, stops: [{ pos: 0, color: '#112233' }, { pos: 100, color: '#445566' }] },
    };
    expect(sanitizeModifierConfig(c)).toEqual(c);
  });

  it.each([
    ['garbage', 'nope'],
    ['null', null],
    ['an array', [1, 2]],
  ])('turns %s into the defaults', (_l, raw) => {
    expect(sanitizeModifierConfig(raw)).toEqual(defaultModifierConfig());
  });

  it('holds every stored field to its type and range', () => {
    const c = sanitizeModifierConfig({
      rotation: 'x',
      width: 0,
      height: -5,
      mode: 'zoom',
      xOffset: 400,
      yOffset: -Infinity,
      quality: 7,
      borderWidth: 1e9,
      borderRadius: NaN,
      borderColor: 42,
      perspectiveCorners: { tl: { x: NaN, y: 0 }, tr: { x: 1, y: 0 }, br: { x: 1, y: 1 }, bl: { x: 0, y: 1 } },
      cropRegion: { x: 0.5, y: 'a', w: 1, h: 1 },
      adjustments: { brightness: 1e6, blur: -3, temperature: '20', sepia: null },
      edgeTrim: { enabled: true, mode: 'manual', tolerance: 999, top: 2.6, left: -4 },
    });
    expect(c).toMatchObject({ rotation: 0, mode: 'stretch', xOffset: 25, yOffset: 0, quality: 1, borderWidth: 500, borderRadius: 0 });
    expect(c.borderColor).toEqual({ type: 'solid', color: '#000000' });
    expect(c).not.toHaveProperty('width');
    expect(c).not.toHaveProperty('height');
    expect(c).not.toHaveProperty('perspectiveCorners');
    expect(c).not.toHaveProperty('cropRegion');
    expect(c.adjustments).toEqual({ brightness: 200, contrast: 100, saturate: 100, grayscale: 0, sepia: 0, blur: 0, temperature: 20 });
    expect(c.edgeTrim).toMatchObject({ enabled: true, mode: 'manual', tolerance: 255, top: 3, left: 0 });
  });

  it('reads adjustments of a pasted preset with missing keys as neutral', () => {
    expect(validateAdjustments({ contrast: 150 })).toEqual({ brightness: 100, contrast: 150, saturate: 100, grayscale: 0, sepia: 0, blur: 0, temperature: 0 });
  });
});
