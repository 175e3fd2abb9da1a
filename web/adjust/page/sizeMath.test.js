import { describe, expect, it } from 'vitest';
import { defaultModifierConfig } from '../engine/config';
import { applyRatio, freeCropAxis, isRatioActive, outputSizeOf, sizeModeChange, stepRotation } from './sizeMath';
const picture = (w, h) => ({ ...defaultModifierConfig(), originalWidth: w, originalHeight: h, xOffset: 9, yOffset: -4 });
describe('ratio presets', () => {
    it.each([
        [3000, 4000, 16, 9, 3000, 1688],
        [4000, 3000, 1, 1, 3000, 3000],
        [4000, 3000, 3, 4, 2250, 3000],
        [1000, 1000, 9, 16, 563, 1000],
        [undefined, undefined, 4, 3, 1000, 750],
    ])('%s × %s at %s:%s → %s × %s, window centred', (w, h, a, b, ow, oh) => {
        expect(applyRatio(picture(w, h), a, b)).toEqual({ width: ow, height: oh, xOffset: 0, yOffset: 0 });
    });
    it.each([
        [1688, 3000, 9, 16, true],
        [1600, 900, 16, 9, true],
        [1600, 950, 16, 9, false],
        [undefined, 900, 16, 9, false],
    ])('%s × %s marks %s:%s → %s', (width, height, a, b, on) => {
        expect(isRatioActive({ width, height }, a, b)).toBe(on);
    });
});
describe('free crop fields', () => {
    it.each([
        [25, 2000, 0.0125, 0.49375],
        [5, 2000, 0.005, 0.4975],
        [0, 2000, 0.005, 0.4975],
        [Number.NaN, 2000, 0.005, 0.4975],
        [2500, 2000, 1, 0],
        [1000, 2000, 0.5, 0.25],
    ])('%s px of %s → w %s, x %s', (n, original, w, x) => {
        const r = freeCropAxis({ x: 0.1, y: 0.2, w: 0.3, h: 0.4 }, 'w', n, original);
        expect(r.w).toBeCloseTo(w, 10);
        expect(r.x).toBeCloseTo(x, 10);
        expect([r.y, r.h]).toEqual([0.2, 0.4]);
    });
    it('the height field moves only the vertical axis', () => {
        expect(freeCropAxis({ x: 0.1, y: 0.2, w: 0.3, h: 0.4 }, 'h', 300, 600)).toEqual({ x: 0.1, y: 0.25, w: 0.3, h: 0.5 });
    });
});
describe('size mode switch', () => {
    it.each([
        ['crop', 'expand', undefined, { mode: 'crop', preserveAspectRatio: false, borderMode: 'inner', cropRegion: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 } }],
        ['freeCrop', 'inner', { x: 0, y: 0.0005, w: 1, h: 0.9995 }, { mode: 'freeCrop', preserveAspectRatio: false, cropRegion: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 } }],
        ['freeCrop', 'inner', { x: 0.1, y: 0, w: 0.9, h: 1 }, { mode: 'freeCrop', preserveAspectRatio: false }],
        ['stretch', 'inner', undefined, { mode: 'stretch' }],
    ])('%s from border %s and region %j', (mode, borderMode, cropRegion, change) => {
        expect(sizeModeChange({ ...defaultModifierConfig(), preserveAspectRatio: true, borderMode, cropRegion }, mode)).toEqual(change);
    });
});
describe('output size tag', () => {
    it.each([
        [{ mode: 'freeCrop', cropRegion: { x: 0, y: 0, w: 0.25, h: 0.5 } }, { width: 1000, height: 1500 }],
        [{ mode: 'freeCrop' }, { width: 4000, height: 3000 }],
        [{ mode: 'crop', width: 800 }, { width: 800, height: 3000 }],
        [{ mode: 'stretch' }, { width: 4000, height: 3000 }],
    ])('%j', (change, size) => {
        expect(outputSizeOf({ ...picture(4000, 3000), ...change })).toEqual(size);
    });
});
describe('rotation steps', () => {
    it.each([
        [0, 90, 90],
        [180, 90, 270],
        [270, 90, 0],
        [0, -90, 270],
        [90, 180, 270],
    ])('%s %+d → %s', (from, step, to) => {
        expect(stepRotation(from, step)).toBe(to);
    });
});
