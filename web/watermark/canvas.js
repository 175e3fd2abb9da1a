// The few canvas facts every drawing needs, for page canvases and
// OffscreenCanvas alike (in the page and in workers).
import { fallbackFont } from './layout';
export function createScratchCanvas(width, height) {
    const w = Math.max(1, Math.floor(width));
    const h = Math.max(1, Math.floor(height));
    if (typeof OffscreenCanvas !== 'undefined')
        return new OffscreenCanvas(w, h);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
}
export function context2d(canvas, willReadFrequently = false) {
    const ctx = canvas.getContext('2d', { willReadFrequently });
    if (!ctx)
        throw new Error('无法创建画布');
    return ctx;
}
/**
 * Sets a font text; where the engine refuses it (it then silently keeps the
 * previous font, often 10px) the same size in Arial is used instead.
 */
export function applyFont(ctx, font) {
    ctx.font = fallbackFont(font);
    ctx.font = font;
}
/** A measurer over a scratch context, so measuring never disturbs a drawing's state. */
export function canvasMeasurer() {
    const ctx = context2d(createScratchCanvas(1, 1));
    return (font, text) => {
        applyFont(ctx, font);
        const m = ctx.measureText(text);
        return { width: m.width, ascent: m.actualBoundingBoxAscent, descent: m.actualBoundingBoxDescent };
    };
}
