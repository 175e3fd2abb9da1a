// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { MAX_CANVAS_PIXELS } from '../../imaging/canvas';
import { freeFileName, LOSSY_MAX_SIDE, maxOutputWidth, planOutput, readWidthField } from './plan';
const content = { x: 100, y: 50, w: 1000, h: 500 };
const tall = { x: 0, y: 0, w: 1000, h: 40_000 };
describe('planOutput', () => {
    it.each([
        ['margin 20 % at natural size', 20, null, 'png', 1400, 700, 1],
        ['margin 20 % at width 700: half scale', 20, 700, 'png', 700, 350, 0.5],
        ['no margin', 0, null, 'jpg', 1000, 500, 1],
    ])('%s', (_name, margin, width, format, w, h, scale) => {
        const p = planOutput(content, margin, width, format);
        expect([p.width, p.height, p.capped]).toEqual([w, h, false]);
        expect(p.geometry.scale).toBeCloseTo(scale, 9);
    });
    it.each([
        ['PNG at width 20000 on a tall board stays below the canvas limit', tall, 20_000, 'png'],
        ['JPEG at natural size keeps both sides within 16383', tall, null, 'jpg'],
        ['WebP at width 20000 on a wide board', { x: 0, y: 0, w: 40_000, h: 100 }, 20_000, 'webp'],
    ])('%s, and says it scaled down', (_name, bounds, width, format) => {
        const p = planOutput(bounds, 0, width, format);
        expect(p.capped).toBe(true);
        expect(p.width * p.height).toBeLessThanOrEqual(MAX_CANVAS_PIXELS);
        if (format !== 'png')
            expect(Math.max(p.width, p.height)).toBeLessThanOrEqual(LOSSY_MAX_SIDE);
        // Scaled down, not cut: the aspect of the content stays.
        expect(Math.abs(p.width / p.height / (bounds.w / bounds.h) - 1)).toBeLessThan(0.01);
    });
    it('always gives a size the web view and the encoder can make', () => {
        fc.assert(fc.property(fc.record({ w: fc.double({ min: 0, max: 1e6, noNaN: true }), h: fc.double({ min: 0, max: 1e6, noNaN: true }) }), fc.double({ min: 0, max: 20, noNaN: true }), fc.option(fc.integer({ min: 16, max: 20_000 }), { nil: null }), fc.constantFrom('png', 'jpg', 'webp'), (b, margin, width, format) => {
            const p = planOutput({ x: 0, y: 0, ...b }, margin, width, format);
            expect(Number.isInteger(p.width) && p.width >= 1 && Number.isInteger(p.height) && p.height >= 1).toBe(true);
            expect(p.width * p.height).toBeLessThanOrEqual(MAX_CANVAS_PIXELS);
            if (format !== 'png')
                expect(Math.max(p.width, p.height)).toBeLessThanOrEqual(LOSSY_MAX_SIDE);
            expect(Number.isFinite(p.geometry.scale) && p.geometry.scale > 0).toBe(true);
        }));
    });
});
describe('maxOutputWidth and the width field', () => {
    it.each([
        ['a wide board in PNG: the field range', content, 'png', 20_000],
        ['a wide board in JPEG: the side limit', content, 'jpg', LOSSY_MAX_SIDE],
        ['a tall board in JPEG: the height decides', tall, 'jpg', Math.floor(LOSSY_MAX_SIDE / 40)],
    ])('%s', (_name, bounds, format, max) => {
        expect(maxOutputWidth(bounds, 0, format)).toBe(max);
    });
    it.each([
        ['', null],
        ['abc', null],
        ['Infinity', null],
        ['5', 16],
        ['700.4', 700],
        ['99999', 9000],
    ])('%j reads as %j', (text, width) => {
        expect(readWidthField(text, 9000)).toBe(width);
    });
});
describe('freeFileName', () => {
    it.each([
        [[], '自由画布_画布.png'],
        [['自由画布_画布.png'], '自由画布_画布(1).png'],
        [['自由画布_画布.png', '自由画布_画布(1).png'], '自由画布_画布(2).png'],
        [['自由画布_画布(1).png'], '自由画布_画布.png'],
    ])('with %j taken gives %s', async (taken, name) => {
        const disk = new Set(taken);
        expect(await freeFileName('自由画布_画布.png', async (n) => disk.has(n))).toBe(name);
    });
});
