// Mean brightness of what is drawn under a layer, for the dual-colour choice.
import { context2d, createScratchCanvas } from './canvas';
export function getImageBrightness(data) {
    const n = Math.floor(data.length / 4);
    if (n === 0)
        return 0;
    let sum = 0;
    for (let i = 0; i < n * 4; i += 4)
        sum += 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
    return sum / n;
}
/** The rectangle cut to the canvas in whole pixels, or null when nothing is left. */
export function clampRect(x, y, w, h, W, H) {
    const x0 = Math.max(0, Math.floor(x));
    const y0 = Math.max(0, Math.floor(y));
    const x1 = Math.min(W, Math.ceil(x + w));
    const y1 = Math.min(H, Math.ceil(y + h));
    if (!(x1 > x0 && y1 > y0))
        return null;
    return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}
/** Above this many pixels the mean is taken from a scaled-down copy: the whole-photo read costs ~300 ms at 24 MP. */
const DIRECT_READ_MAX = 1_000_000;
const SAMPLE_SIDE = 512;
/**
 * Brightness of a rectangle of the canvas as drawn so far; null when the
 * rectangle lies outside the canvas (or is empty), so callers keep their colour.
 */
export function detectBackgroundBrightness(ctx, x, y, w, h) {
    const r = clampRect(x, y, w, h, ctx.canvas.width, ctx.canvas.height);
    if (!r)
        return null;
    if (r.w * r.h <= DIRECT_READ_MAX)
        return getImageBrightness(ctx.getImageData(r.x, r.y, r.w, r.h).data);
    const scale = Math.min(1, SAMPLE_SIDE / Math.max(r.w, r.h));
    const sw = Math.max(1, Math.round(r.w * scale));
    const sh = Math.max(1, Math.round(r.h * scale));
    const sample = context2d(createScratchCanvas(sw, sh), true);
    sample.imageSmoothingQuality = 'low';
    sample.drawImage(ctx.canvas, r.x, r.y, r.w, r.h, 0, 0, sw, sh);
    return getImageBrightness(sample.getImageData(0, 0, sw, sh).data);
}
const sources = new WeakMap();
/**
 * Has `ctx` answer brightness questions from `source` instead of its own
 * pixels: marks drawn alone on a small canvas read the photo's brightness,
 * which only the host holds. `null` puts the canvas's own reading back.
 */
export function setBrightnessSource(ctx, source) {
    if (source)
        sources.set(ctx, source);
    else
        sources.delete(ctx);
}
/** The brightness under a rectangle as the drawing on `ctx` sees it. */
export function brightnessUnder(ctx, x, y, w, h) {
    const source = sources.get(ctx);
    return source ? source(x, y, w, h) : detectBackgroundBrightness(ctx, x, y, w, h);
}
