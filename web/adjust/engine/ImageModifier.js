// The engine's public face: the pipeline on a page canvas (`resizeImage`),
// or off the page (`modifyImage`, `modifyImageFromCanvas`: in the pipeline
// worker, on this thread where it cannot run), and the steps one by one.
import { adjustPixels, boxBlurPixels, completeAdjustments, isNeutralAdjustments } from './adjustments';
import { drawBorder, drawExpandBorder, clipRounded, createBorderFill, effectiveBorderWidth, effectiveRadius, ellipsePath, roundRectPath, shapePath, } from './border';
import { context2d, createCanvas, sizeOf } from '../../imaging/canvas';
import { toMeasure } from './edgeTrim';
import { warpCoefficients, warpPixels } from './homography';
import { bandList, pipelineWorker } from './offthread';
import { computeEdgeTrim, detectEdgeRatios, edgeRatioCache, getRotatedSource, imageData, nextTask, pipeline, rotatedSourceCache, runPipeline, runSync, scanEdgeRatios, syncScratch, } from './pipeline';
import { drawSampleScene, prepareThumbnailSource, renderFilterThumbnail, thumbSourceCache } from './thumbnails';
export { ADJUSTMENT_FAILED_WARNING } from './pipeline';
function naturalSize(source) {
    const { width, height } = sizeOf(source);
    if (!(width > 0) || !(height > 0))
        throw new Error('图片尚未加载完成或尺寸为 0，无法处理');
    return { width, height };
}
/**
 * The pipeline in the pipeline worker, so that no full-size draw blocks the
 * page; on this thread where the worker cannot run or cannot take the source.
 */
async function modifyOffThread(source, config) {
    const { width, height } = naturalSize(source);
    const road = pipelineWorker();
    if (road) {
        const done = await road.run(source, width, height, config, edgeRatioCache);
        if (done)
            return done;
    }
    return runPipeline(createCanvas(width, height), source, width, height, config);
}
/** A page canvas's pixels, read a band per task so no read holds a frame (the page road's fallback). */
async function readInBands(canvas, into) {
    const { width, height } = canvas;
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error('canvas 2d 上下文不可用');
    const bytes = width * height * 4;
    const data = into && into.byteLength === bytes ? new Uint8ClampedArray(into) : new Uint8ClampedArray(bytes);
    for (const [y0, y1] of bandList(width, height)) {
        data.set(ctx.getImageData(0, y0, width, y1 - y0).data, y0 * width * 4);
        await nextTask();
    }
    return { width, height, data };
}
async function pixelsOffThread(source, config, reuse) {
    const { width, height } = naturalSize(source);
    // Only a whole buffer can be handed to the worker.
    const spare = reuse && reuse.byteOffset === 0 && reuse.byteLength === reuse.buffer.byteLength && reuse.buffer instanceof ArrayBuffer ? reuse.buffer : null;
    const road = pipelineWorker();
    if (road) {
        const done = await road.runPixels(source, width, height, config, edgeRatioCache, spare);
        if (done)
            return done;
    }
    const canvas = await runPipeline(createCanvas(width, height), source, width, height, config);
    try {
        return await readInBands(canvas, spare && spare.byteLength > 0 ? spare : null);
    }
    finally {
        canvas.width = 0;
        canvas.height = 0;
    }
}
export class ImageModifier {
    constructor() { }
    static rotatedSourceCache = rotatedSourceCache;
    static edgeRatioCache = edgeRatioCache;
    static thumbSourceCache = thumbSourceCache;
    /** The pipeline in the pipeline worker, its kernels on the kernel workers; a page-thread road where workers cannot run. */
    static async modifyImage(image, config) {
        return modifyOffThread(image, config);
    }
    static async modifyImageFromCanvas(canvas, config) {
        return modifyOffThread(canvas, config);
    }
    /**
     * The pipeline's result as unpremultiplied RGBA rows (what an encoder
     * takes), with no page canvas at all: nothing full-size is drawn or read
     * on this thread, translucent results included. `reuse`, a result the
     * caller has finished with, is refilled when it has the size (it is
     * handed over and unusable afterwards).
     */
    static async modifyImagePixels(image, config, reuse) {
        return pixelsOffThread(image, config, reuse ?? null);
    }
    /** The whole pipeline on this thread; returns `output` or, for a border or shape, a fresh canvas. */
    static resizeImage(output, source, width, height, config) {
        return runSync(pipeline(output, source, width, height, config, syncScratch));
    }
    static getRotatedSource = getRotatedSource;
    static computeEdgeTrim = computeEdgeTrim;
    static detectEdgeRatios = detectEdgeRatios;
    static scanEdgeRatios = scanEdgeRatios;
    static warpPerspective(source, width, height, corners, style = 'rectify') {
        if (!(width > 0) || !(height > 0))
            return null;
        const k = warpCoefficients(corners, width, height, style);
        if (!k)
            return null;
        const from = createCanvas(width, height);
        const ctx = context2d(from, true);
        if (!ctx)
            return null;
        ctx.drawImage(source, 0, 0, width, height);
        let src;
        try {
            src = ctx.getImageData(0, 0, width, height).data;
        }
        catch {
            return null;
        }
        const out = createCanvas(width, height);
        const octx = context2d(out);
        if (!octx)
            return null;
        const dst = new Uint8ClampedArray(width * height * 4);
        warpPixels(src, width, height, k, dst);
        octx.putImageData(imageData(dst, width, height), 0, 0);
        return out;
    }
    static measureEdgeTrim(source, width, height, config) {
        return toMeasure(computeEdgeTrim(source, width, height, config), width, height);
    }
    static applyAdjustments(context, adjustments, width, height) {
        if (!adjustments)
            return;
        const a = completeAdjustments(adjustments);
        if (isNeutralAdjustments(a))
            return;
        const data = context.getImageData(0, 0, width, height);
        adjustPixels(data.data, width, height, a);
        context.putImageData(data, 0, 0);
    }
    static boxBlur(context, width, height, radius) {
        const data = context.getImageData(0, 0, width, height);
        boxBlurPixels(data.data, width, height, radius);
        context.putImageData(data, 0, 0);
    }
    static effectiveBorderWidth = effectiveBorderWidth;
    static effectiveRadius = effectiveRadius;
    static roundRectPath = roundRectPath;
    static ellipsePath = ellipsePath;
    static shapePath = shapePath;
    static createBorderFill = createBorderFill;
    static drawBorder = drawBorder;
    static drawExpandBorder = drawExpandBorder;
    static clipRounded = clipRounded;
    static renderFilterThumbnail = renderFilterThumbnail;
    static prepareThumbnailSource = prepareThumbnailSource;
    static drawSampleScene = drawSampleScene;
}
