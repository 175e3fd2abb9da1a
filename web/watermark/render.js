// One call that puts a photo and a layer stack on a canvas, for the preview,
// single exports and the batch (also inside workers).
import { MAX_CANVAS_PIXELS } from '../imaging/canvas';
import { context2d } from './canvas';
import { renderWatermarkLayersOnContext } from './renderer';
export { MAX_CANVAS_PIXELS };
function sourceSize(image) {
    const i = image;
    const num = (v) => (typeof v === 'number' ? v : 0);
    return { width: num(i.naturalWidth) || num(i.videoWidth) || num(i.width), height: num(i.naturalHeight) || num(i.height) };
}
const isContext = (t) => 'canvas' in t && typeof t.fillText === 'function';
/**
 * Draws `image` (when given) then the visible layers bottom first onto the
 * target. A canvas target is sized to the image first. Resolves with the
 * context drawn on; rejects when a watermark picture cannot be decoded.
 */
export async function renderWatermarkLayers(target, image, layers, options = {}) {
    let ctx;
    if (isContext(target)) {
        ctx = target;
    }
    else {
        if (image) {
            const { width, height } = sourceSize(image);
            if (!width || !height)
                throw new Error('Invalid image: not fully loaded or has zero size');
            if (width * height > MAX_CANVAS_PIXELS)
                throw new Error(`图片过大（${width}×${height}），无法绘制`);
            target.width = width;
            target.height = height;
        }
        else if (options.width && options.height) {
            target.width = Math.max(1, Math.round(options.width));
            target.height = Math.max(1, Math.round(options.height));
        }
        ctx = context2d(target, true);
    }
    const W = options.width ?? ctx.canvas.width;
    const H = options.height ?? ctx.canvas.height;
    if (image)
        ctx.drawImage(image, 0, 0, W, H);
    await renderWatermarkLayersOnContext(ctx, W, H, layers);
    return ctx;
}
