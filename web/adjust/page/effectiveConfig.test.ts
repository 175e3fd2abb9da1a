// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultAdjustments, defaultModifierConfig, type ImageModifierConfig } from '../engine/config';
import { effectiveModifierConfig, followSelectedSize, resetPanelConfig, type ModifierPanel } from './effectiveConfig';

const corners = { tl: { x: 0.1, y: 0.05 }, tr: { x: 0.9, y: 0.02 }, br: { x: 0.95, y: 0.97 }, bl: { x: 0.03, y: 0.9 } };

/** Every panel's setting away from its default, each value distinct. */
const busy: ImageModifierConfig = {
  ...defaultModifierConfig(),
  rotation: 90,
  perspectiveCorners: corners,
  perspectiveStyle: 'skew',
  preserveAspectRatio: true,
  mode: 'crop',
  width: 640,
  height: 480,
  xOffset: 12,
  yOffset: -7,
  cropRegion: { x: 0.1, y: 0.2, w: 0.3, h: 0.4 },
  borderEnabled: true,
  borderWidth: 22,
  borderRadius: 15,
  borderRadiusPercent: 8,
  circleMode: true,
  borderMode: 'expand',
  adjustments: { ...defaultAdjustments, grayscale: 100, blur: 3 },
  edgeTrim: { enabled: true, mode: 'manual', tolerance: 30, linkedEdges: false, top: 4, right: 5, bottom: 6, left: 7 },
  originalWidth: 4000,
  originalHeight: 3000,
};

const neutralSize = { width: undefined, height: undefined, cropRegion: undefined, mode: 'stretch' as const, preserveAspectRatio: false, xOffset: 0, yOffset: 0 };
const neutralBorder = { borderEnabled: false, borderWidth: 0, borderRadius: 0, borderRadiusPercent: 0, circleMode: false };
const neutralTrim = { edgeTrim: { ...defaultModifierConfig().edgeTrim, enabled: false } };
const neutralRotate = { rotation: 0, perspectiveCorners: undefined };

describe('effectiveModifierConfig', () => {
  it.each<[ModifierPanel, Partial<ImageModifierConfig>, Partial<ImageModifierConfig>]>([
    ['size', { ...neutralRotate, ...neutralTrim, adjustments: defaultAdjustments }, { width: 640, height: 480, mode: 'crop', borderWidth: 22, circleMode: true, perspectiveStyle: 'skew' }],
    ['rotate', { ...neutralSize, ...neutralBorder, adjustments: defaultAdjustments }, { rotation: 90, perspectiveCorners: corners, edgeTrim: busy.edgeTrim }],
    ['filter', { ...neutralSize, ...neutralBorder, ...neutralRotate, ...neutralTrim }, { adjustments: busy.adjustments }],
  ])('the %s panel neutralises the other panels and keeps its own', (panel, neutral, kept) => {
    const eff = effectiveModifierConfig(busy, panel);
    expect(eff).toMatchObject(Object.fromEntries(Object.entries(neutral).filter(([, v]) => v !== undefined)));
    for (const [k, v] of Object.entries(neutral)) if (v === undefined) expect(eff).not.toHaveProperty(k);
    expect(eff).toMatchObject(kept);
    expect(eff.originalWidth).toBe(4000);
  });

  it('leaves the page configuration untouched', () => {
    const copy = structuredClone(busy);
    for (const p of ['size', 'rotate', 'filter'] as const) effectiveModifierConfig(busy, p);
    expect(busy).toEqual(copy);
  });
});

describe('resetPanelConfig', () => {
  it('filter: only the adjustments', () => {
    expect(resetPanelConfig(busy, 'filter')).toEqual({ ...busy, adjustments: defaultAdjustments });
  });

  it('rotate: rotation, corners, style and edge trim', () => {
    const r = resetPanelConfig(busy, 'rotate');
    expect(r).toMatchObject({ rotation: 0, edgeTrim: defaultModifierConfig().edgeTrim, width: 640, borderWidth: 22 });
    expect(r).not.toHaveProperty('perspectiveCorners');
    expect(r).not.toHaveProperty('perspectiveStyle');
  });

  it('size: every default including rotation and corners, keeping trim and filter, size back to the picture', () => {
    const r = resetPanelConfig(busy, 'size');
    expect(r).toEqual({
      ...defaultModifierConfig(),
      adjustments: busy.adjustments,
      edgeTrim: busy.edgeTrim,
      originalWidth: 4000,
      originalHeight: 3000,
      width: 4000,
      height: 3000,
    });
  });
});

describe('followSelectedSize', () => {
  const base = { ...defaultModifierConfig(), originalWidth: 800, originalHeight: 600 };
  it.each<[string, Partial<ImageModifierConfig>, [number | undefined, number | undefined]]>([
    ['the old picture size follows', { width: 800, height: 600 }, [1200, 900]],
    ['a typed size stays', { width: 500, height: 300 }, [500, 300]],
    ['a typed size follows with the ratio kept', { width: 500, height: 300, preserveAspectRatio: true }, [1200, 900]],
    ['a missing side becomes the new size', { width: 500 }, [500, 900]],
  ])('%s', (_l, change, [w, h]) => {
    const next = followSelectedSize({ ...base, ...change }, 1200, 900);
    expect([next.width, next.height, next.originalWidth, next.originalHeight]).toEqual([w, h, 1200, 900]);
  });

  it('an unknown size changes nothing', () => {
    expect(followSelectedSize(base, 0, 900)).toBe(base);
  });
});
