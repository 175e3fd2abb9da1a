// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { sampleStrip, stripWidth } from './strip';
/** A white picture with a black rectangle. */
function picture(w, h, black) {
    const data = new Uint8Array(w * h * 4).fill(255);
    const [x1, y1, x2, y2] = black;
    for (let y = y1; y < y2; y++)
        for (let x = x1; x < x2; x++)
            data.set([0, 0, 0, 255], (y * w + x) * 4);
    return { width: w, height: h, data };
}
/** The blue plane's value at strip column i, row j. */
const at = (t, width, i, j) => t[j * width + i];
describe('stripWidth', () => {
    it.each([
        ['a fixed-width model stretches every line to 320', { x1: 0, y1: 0, x2: 2000, y2: 40 }, false, 320, 320],
        ['a short line is padded to 320', { x1: 0, y1: 0, x2: 100, y2: 48 }, true, 320, 100],
        ['a long line keeps its aspect', { x1: 0, y1: 0, x2: 1200, y2: 40 }, true, 1440, 1440],
        ['rounded up to a multiple of 8', { x1: 0, y1: 0, x2: 1001, y2: 48 }, true, 1008, 1001],
        ['capped at 3200', { x1: 0, y1: 0, x2: 9000, y2: 40 }, true, 3200, 3200],
    ])('%s', (_n, box, dynamic, width, content) => {
        expect(stripWidth(box, dynamic)).toEqual({ width, content });
    });
    it('measures a quadrilateral along its own sides', () => {
        const quad = [{ x: 0, y: 0 }, { x: 300, y: 400 }, { x: 276, y: 418 }, { x: -24, y: 18 }];
        // Length 500, thickness 30: 48·500/30 = 800.
        expect(stripWidth({ x1: 0, y1: 0, x2: 300, y2: 418, quad }, true)).toEqual({ width: 800, content: 800 });
    });
});
describe('sampleStrip', () => {
    const pic = picture(200, 100, [50, 40, 150, 60]);
    it('resamples an upright box and leaves the padding white', () => {
        const t = sampleStrip(pic, { x1: 50, y1: 40, x2: 150, y2: 60 }, 320, 160);
        expect(t).toHaveLength(3 * 48 * 320);
        expect(at(t, 320, 80, 24)).toBe(-1);
        expect(at(t, 320, 200, 24)).toBe(1);
    });
    it('samples a rotated box around its centre', () => {
        const r = sampleStrip(pic, { x1: 50, y1: 40, x2: 150, y2: 60, angle: 30 }, 320);
        // Rotated by 30°, the strip's ends leave the bar: white there, black at the centre.
        expect(at(r, 320, 160, 24)).toBe(-1);
        expect(at(r, 320, 2, 2)).toBe(1);
    });
    it('reads outside the picture as white along a quadrilateral', () => {
        const quad = [{ x: -100, y: 40 }, { x: 100, y: 40 }, { x: 100, y: 60 }, { x: -100, y: 60 }];
        const t = sampleStrip(pic, { x1: 0, y1: 40, x2: 100, y2: 60, angle: 0, quad }, 320);
        expect(at(t, 320, 10, 24)).toBe(1); // x = -93: outside
        expect(at(t, 320, 300, 24)).toBe(-1); // x = 88: on the bar
    });
});
