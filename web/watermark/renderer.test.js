import { describe, expect, it } from 'vitest';
import { applyFont } from './canvas';
import { detectBackgroundBrightness, getImageBrightness } from './brightness';
import { defaultWatermarkConfig } from './layers';
import { addTextWatermark, addTiledWatermark, computeWatermarkBox, createTextFill, shadowCss } from './renderer';
import { fakeContext } from './testing/fakeContext';
import { fakeMeasurer } from './testing/fakeMeasurer';
const layer = (extra) => ({ ...defaultWatermarkConfig, id: 'l', visible: true, ...extra });
const asCtx = (c) => c;
describe('fonts', () => {
    it('a font text the engine refuses falls back to Arial at the intended size', () => {
        const ctx = fakeContext(10, 10);
        applyFont(asCtx(ctx), "bold 37px 'Broken");
        expect(ctx.font).toBe('bold 37px Arial');
        applyFont(asCtx(ctx), "bold 37px 'Fine'");
        expect(ctx.font).toBe("bold 37px 'Fine'");
    });
    it('a family with a quote in its name is escaped, so the layer keeps its font', () => {
        const ctx = fakeContext(1000, 500);
        addTextWatermark(asCtx(ctx), layer({ text: 'x', fontFamily: "O'Neil" }), 1000, 500, fakeMeasurer);
        expect(ctx.drawn[0].font).toBe("normal normal 30px 'O\\'Neil'");
    });
});
describe('brightness', () => {
    it('averages 0.299 R + 0.587 G + 0.114 B, alpha ignored', () => {
        expect(getImageBrightness([255, 0, 0, 0, 0, 255, 0, 255])).toBeCloseTo((0.299 * 255 + 0.587 * 255) / 2, 9);
        expect(getImageBrightness([])).toBe(0);
    });
    it.each([
        ['inside', [10, 10, 5, 5], [10, 10, 5, 5]],
        ['clamped to the canvas', [-5, 90, 20, 20], [0, 90, 15, 10]],
        ['outside gives no reading', [200, 0, 5, 5], null],
        ['empty gives no reading', [10, 10, 0, 7], null],
    ])('%s', (_n, rect, read) => {
        const ctx = fakeContext(100, 100);
        const b = detectBackgroundBrightness(asCtx(ctx), rect[0], rect[1], rect[2], rect[3]);
        if (read === null) {
            expect(b).toBeNull();
            expect(ctx.reads).toEqual([]);
        }
        else {
            expect(ctx.reads).toEqual([read]);
        }
    });
});
describe('text layer', () => {
    it.each([
        ['#FFFFFF on dark', '#FFFFFF', [20, 20, 20], '#FFFFFF'],
        ['#000000 on dark turns white', '#000000', [20, 20, 20], '#FFFFFF'],
        ['#FFFFFF on light turns black', '#FFFFFF', [240, 240, 240], '#000000'],
        ['another colour is used as it is', '#ff0000', [20, 20, 20], '#ff0000'],
    ])('dual colour: %s', (_n, color, pixel, fill) => {
        const ctx = fakeContext(1000, 500, [...pixel]);
        addTextWatermark(asCtx(ctx), layer({ text: 'abc', color, dualColorDetection: true }), 1000, 500, fakeMeasurer);
        expect(ctx.drawn[0].fill).toBe(fill);
    });
    it('a text of line breaks only draws nothing and reads nothing, without throwing', async () => {
        const ctx = fakeContext(1000, 500);
        const l = layer({ text: '\n\n', dualColorDetection: true, color: '#000000' });
        addTextWatermark(asCtx(ctx), l, 1000, 500, fakeMeasurer);
        await addTiledWatermark(asCtx(ctx), { ...l, position: 'tile', horizontalSpacingPercent: 0, verticalSpacingPercent: 0 }, 200, 100, fakeMeasurer);
        expect(ctx.drawn.filter((d) => d.op === 'text')).toEqual([]);
        expect(ctx.reads).toEqual([]);
    });
    it('lines are centred in the block about its centre; decorations follow the line width', () => {
        const ctx = fakeContext(1000, 500);
        addTextWatermark(asCtx(ctx), layer({ text: 'ab\nabcd', position: 'top-left', xOffsetPercent: 0, yOffsetPercent: 0, textUnderline: true }), 1000, 500, fakeMeasurer);
        const [t1, , t2] = ctx.drawn;
        expect(t1.transform).toEqual([30, 36]);
        expect([t1.x, t2.x]).toEqual([-15, -30]);
        expect(t2.y - t1.y).toBeCloseTo(36, 9);
        expect(ctx.drawn.filter((d) => d.op === 'rect')).toHaveLength(2);
    });
});
describe('tiled layer', () => {
    it('draws one mark per column and row at the tile centres', async () => {
        const ctx = fakeContext(900, 400);
        await addTiledWatermark(asCtx(ctx), layer({ text: 'ab', position: 'tile', tileCols: 3, tileRows: 2, fontSizePercent: 2 }), 900, 400, fakeMeasurer);
        const marks = ctx.drawn.filter((d) => d.op === 'text');
        expect(marks).toHaveLength(6);
        expect(marks.map((m) => m.transform)).toEqual([
            [150, 100],
            [150, 300],
            [450, 100],
            [450, 300],
            [750, 100],
            [750, 300],
        ]);
        expect(marks[0].alpha).toBe(0.5);
        const absent = fakeContext(900, 400);
        await addTiledWatermark(asCtx(absent), { ...layer({ text: 'ab', position: 'tile', tileCols: 1, tileRows: 1 }), opacity: undefined }, 900, 400, fakeMeasurer);
        expect(absent.drawn[0].alpha).toBe(0.3);
    });
});
it.each([
    [{}, 'rgba(0, 0, 0, 1)'],
    [{ shadowColor: '#abc', shadowOpacity: 0.25 }, 'rgba(170, 187, 204, 0.25)'],
    [{ shadowColor: 'nonsense' }, 'rgba(0, 0, 0, 1)'],
])('shadow colour of %j', (fields, css) => {
    expect(shadowCss(layer(fields))).toBe(css);
});
it.each([
    [{}, '#000000'],
    [{ color: '#123456' }, '#123456'],
    [{ textFill: { type: 'none' } }, '#000000'],
    [{ textFill: { type: 'solid', color: '#00ff00' }, color: '#123456' }, '#00ff00'],
    [{ textFill: { type: 'gradient', gradType: 'conic', angle: 0, stops: [{ pos: 0, color: '#ff0000' }] } }, '#ff0000'],
])('createTextFill of %j', (fields, fill) => {
    const ctx = fakeContext(10, 10);
    expect(createTextFill(asCtx(ctx), layer({ color: undefined, ...fields }), { x: 0, y: 0, w: 10, h: 10 })).toBe(fill);
});
describe('computeWatermarkBox', () => {
    it('hugs the ink of a two-line text and turns about the drawing centre', () => {
        const box = computeWatermarkBox(layer({ text: 'ab\nabcd', position: 'top-left', xOffsetPercent: 1, yOffsetPercent: 2 }), 1000, 500, fakeMeasurer);
        // s 30, L 36, k 72, ascent 21, descent 6; block at (10, 10).
        expect(box).toEqual({ x: 10, y: 10 + 18 - 21, width: 60, height: 21 + 6 + 36, rotationCenterX: 30, rotationCenterY: 21 + 18, centerX: 40, centerY: 46 });
    });
    it.each([
        ['tile', layer({ position: 'tile' }), null],
        ['image with size, y offset from W', layer({ type: 'image', width: 100, height: 40, position: 'bottom-left', xOffsetPercent: 1, yOffsetPercent: 1 }), { x: 10, y: 500 - 40 - 10 }],
        ['empty text uses the default box, y offset from H', layer({ text: '', position: 'bottom-left', xOffsetPercent: 1, yOffsetPercent: 1 }), { x: 10, y: 500 - 150 - 5 }],
    ])('%s', (_n, l, at) => {
        const box = computeWatermarkBox(l, 1000, 500, fakeMeasurer);
        if (at === null)
            expect(box).toBeNull();
        else
            expect(box).toMatchObject(at);
    });
});
