// A canvas WebKit could not give memory draws nothing and reads back
// transparent black without an exception; the engine must notice before a
// photo is exported that way.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CanvasUnavailableError, context2d, createCanvas, forgetBacking } from './canvas';
/** A 2D context over one stored pixel; an unbacked one drops every draw. */
function fakeContext(backed, opts = {}) {
    let pixel = opts.start ?? [0, 0, 0, 0];
    let fill = '';
    const ctx = {
        fills: 0,
        save: vi.fn(),
        restore: vi.fn(),
        setTransform: vi.fn(),
        globalAlpha: 1,
        globalCompositeOperation: 'source-over',
        set fillStyle(v) {
            fill = v;
        },
        fillRect() {
            ctx.fills++;
            if (!backed)
                return;
            const m = /rgb\((\d+), (\d+), (\d+)\)/.exec(fill);
            if (m)
                pixel = [+m[1], +m[2], +m[3], 255];
        },
        getImageData() {
            if (opts.tainted)
                throw Object.assign(new Error('tainted'), { name: 'SecurityError' });
            return { data: new Uint8ClampedArray(backed ? pixel : [0, 0, 0, 0]) };
        },
        putImageData(img) {
            if (backed)
                pixel = [...img.data];
        },
        pixel: () => pixel,
    };
    return ctx;
}
function withContext(ctx) {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx);
}
afterEach(() => vi.restoreAllMocks());
describe('context2d on a canvas the engine made', () => {
    it('throws with the size when drawing does not land (no backing store)', () => {
        withContext(fakeContext(false));
        const c = createCanvas(6000, 4000);
        expect(() => context2d(c)).toThrow(CanvasUnavailableError);
        expect(() => context2d(c)).toThrow('6000 × 4000');
    });
    it('proves a working canvas once per size, leaving its pixel as it was', () => {
        const ctx = fakeContext(true, { start: [1, 2, 3, 4] });
        withContext(ctx);
        const c = createCanvas(30, 20);
        expect(context2d(c)).toBe(ctx);
        expect(ctx.pixel()).toEqual([1, 2, 3, 4]);
        context2d(c, true);
        expect(ctx.fills).toBe(1);
        // A new size is a new backing store, and so is one given away as a bitmap.
        c.width = 31;
        context2d(c);
        forgetBacking(c);
        context2d(c);
        expect(ctx.fills).toBe(3);
    });
    it.each([
        ['a caller’s own canvas is never drawn on to check it', () => document.createElement('canvas'), false],
        ['a canvas that may not be read counts as drawn on', () => createCanvas(5, 5), true],
    ])('%s', (_, make, tainted) => {
        const ctx = fakeContext(false, { tainted });
        withContext(ctx);
        expect(context2d(make())).toBe(ctx);
        expect(ctx.fills).toBe(0);
    });
});
