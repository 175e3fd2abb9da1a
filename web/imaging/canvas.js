// Canvas creation for the engine, with the web view's size limit enforced:
// above it WebKit creates the canvas but leaves it blank, which would export
// an empty picture without a word.
export const MAX_CANVAS_PIXELS = 268_435_456;
export class CanvasTooLargeError extends Error {
    width;
    height;
    name = 'CanvasTooLargeError';
    constructor(width, height) {
        super(`图片尺寸 ${width} × ${height} 超出画布上限（最多 ${MAX_CANVAS_PIXELS} 像素），无法处理`);
        this.width = width;
        this.height = height;
    }
}
export function checkCanvasSize(width, height) {
    if (!Number.isInteger(width) || !Number.isInteger(height) || width < 1 || height < 1 || width * height > MAX_CANVAS_PIXELS) {
        throw new CanvasTooLargeError(width, height);
    }
}
/**
 * A canvas the web view could not give pixel memory. WebKit caps the canvas
 * memory of the whole web process (the page and every worker together); a
 * canvas created past the cap, or while a terminated worker's canvases are
 * not yet freed, gets no backing store, and every draw on it then does
 * nothing and every read returns transparent black, without an exception.
 * An export must fail rather than write that picture.
 */
export class CanvasUnavailableError extends Error {
    width;
    height;
    name = 'CanvasUnavailableError';
    constructor(width, height) {
        super(`无法为 ${width} × ${height} 的图片分配画布（内存不足），图片未处理`);
        this.width = width;
        this.height = height;
    }
}
/** Canvases the engine made → the size at which drawing on them was last proven. */
const proven = new WeakMap();
export function createCanvas(width, height) {
    checkCanvasSize(width, height);
    let c;
    if (typeof document !== 'undefined') {
        c = document.createElement('canvas');
        c.width = width;
        c.height = height;
    }
    else {
        c = new OffscreenCanvas(width, height);
    }
    proven.set(c, '');
    return c;
}
/**
 * The canvas's backing store is gone (transferred as a bitmap): the next
 * context request proves the new one.
 */
export function forgetBacking(canvas) {
    if (proven.has(canvas))
        proven.set(canvas, '');
}
const PROBE = [10, 200, 30, 255];
/**
 * Draws one pixel and reads it back (then puts the old pixel back). Only a
 * canvas with a backing store returns what was drawn; a canvas that may not
 * be read cannot be proven, but it was drawn on, so it has one.
 */
function drawsPixels(ctx) {
    let saved;
    try {
        saved = ctx.getImageData(0, 0, 1, 1);
    }
    catch (err) {
        if (err instanceof Error && err.name === 'SecurityError')
            return true;
        throw err;
    }
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = `rgb(${PROBE[0]}, ${PROBE[1]}, ${PROBE[2]})`;
    ctx.fillRect(0, 0, 1, 1);
    ctx.restore();
    const px = ctx.getImageData(0, 0, 1, 1).data;
    ctx.putImageData(saved, 0, 0);
    return PROBE.every((v, i) => px[i] === v);
}
/**
 * The 2D context, or null where the canvas has none. On a canvas the engine
 * made, the first request at each size proves that drawing lands and throws
 * `CanvasUnavailableError` where it does not.
 */
export function context2d(canvas, willReadFrequently = false) {
    let ctx;
    try {
        ctx = canvas.getContext('2d', willReadFrequently ? { willReadFrequently: true } : undefined);
    }
    catch {
        return null;
    }
    const size = `${canvas.width}x${canvas.height}`;
    if (!ctx || !proven.has(canvas) || proven.get(canvas) === size)
        return ctx;
    if (!drawsPixels(ctx))
        throw new CanvasUnavailableError(canvas.width, canvas.height);
    proven.set(canvas, size);
    return ctx;
}
export function sizeOf(source) {
    if (typeof HTMLImageElement !== 'undefined' && source instanceof HTMLImageElement) {
        return { width: source.naturalWidth, height: source.naturalHeight };
    }
    const s = source;
    const n = (v) => (typeof v === 'number' ? v : 0);
    return { width: n(s.width), height: n(s.height) };
}
