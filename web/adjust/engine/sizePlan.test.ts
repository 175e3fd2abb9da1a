// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultModifierConfig, type ImageModifierConfig } from './config';
import { NO_TRIM } from './edgeTrim';
import { planSize } from './sizePlan';

const cfg = (c: Partial<ImageModifierConfig>) => ({ ...defaultModifierConfig(), ...c });

describe('planSize', () => {
  it.each([
    ['neutral keeps the size', {}, { width: 4000, height: 3000, sx: 0, sy: 0, sw: 4000, sh: 3000 }],
    ['width alone with aspect', { width: 800, preserveAspectRatio: true }, { width: 800, height: 600, sw: 4000, sh: 3000 }],
    ['height alone with aspect', { height: 300, preserveAspectRatio: true }, { width: 400, height: 300 }],
    ['width alone stretched', { width: 800 }, { width: 800, height: 3000 }],
    ['both kept with aspect', { width: 100, height: 50, preserveAspectRatio: true }, { width: 100, height: 50 }],
    ['crop 1:1 centred', { mode: 'crop', width: 1000, height: 1000 }, { width: 1000, height: 1000, sx: 500, sy: 0, sw: 3000, sh: 3000 }],
    ['crop 1:1 offset 25 takes the right edge', { mode: 'crop', width: 1000, height: 1000, xOffset: 25 }, { sx: 1000, sw: 3000 }],
    ['crop 1:1 offset 40 acts as 25', { mode: 'crop', width: 1000, height: 1000, xOffset: 40 }, { sx: 1000, sw: 3000 }],
    ['crop 1:1 offset −25 takes the left edge', { mode: 'crop', width: 10, height: 10, xOffset: -25 }, { sx: 0 }],
    ['crop wide from tall uses yOffset', { mode: 'crop', width: 4000, height: 1000, yOffset: 12.5 }, { sx: 0, sw: 4000, sh: 1000, sy: 1500 }],
    ['freeCrop rightmost tenth', { mode: 'freeCrop', cropRegion: { x: 0.9, y: 0, w: 0.5, h: 1 } }, { width: 400, height: 3000, sx: 3600, sy: 0, sw: 400, sh: 3000 }],
    ['freeCrop of zero width is 1 px wide', { mode: 'freeCrop', cropRegion: { x: 0.2, y: 0, w: 0, h: 1 } }, { width: 1, sx: 800 }],
    ['freeCrop ignores width and aspect', { mode: 'freeCrop', width: 5, preserveAspectRatio: true, cropRegion: { x: 0, y: 0, w: 0.5, h: 0.5 } }, { width: 2000, height: 1500 }],
    ['freeCrop without a region stretches', { mode: 'freeCrop', width: 200, height: 100 }, { width: 200, height: 100, sw: 4000 }],
  ] as const)('%s', (_l, c, want) => {
    expect(planSize(4000, 3000, NO_TRIM, cfg(c as Partial<ImageModifierConfig>))).toMatchObject(want);
  });

  it('places every mode inside the trimmed region', () => {
    const trims = { top: 100, right: 200, bottom: 300, left: 400 };
    expect(planSize(4000, 3000, trims, cfg({}))).toEqual({ width: 3400, height: 2600, sx: 400, sy: 100, sw: 3400, sh: 2600 });
    expect(planSize(4000, 3000, trims, cfg({ mode: 'crop', width: 100, height: 100, xOffset: -25 }))).toMatchObject({ sx: 400, sy: 100, sw: 2600 });
  });

  it('never rounds a side to 0 when the ratio is extreme', () => {
    expect(planSize(100000, 1, NO_TRIM, cfg({ width: 10, preserveAspectRatio: true }))).toMatchObject({ width: 10, height: 1 });
    expect(planSize(1, 100000, NO_TRIM, cfg({ height: 10, preserveAspectRatio: true }))).toMatchObject({ width: 1, height: 10 });
  });
});
