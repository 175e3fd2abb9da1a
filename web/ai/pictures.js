// Pictures in and out of the AI engines on the page: encoding a result,
// loading a picture onto a canvas, and drawing RGBA rows onto a canvas.
import { encodeImage } from '../framework/encode';
import { context2d, createCanvas } from '../imaging/canvas';
export const PICTURE_TEXTS = {
    exportFailed: '导出失败：浏览器未能生成图片数据',
    noContext: '无法创建图片上下文',
    loadFailed: '图片加载失败',
};
/**
 * Encodes a canvas (or RGBA rows) through the app's encoder: "png" without
 * quality, else "image/" + format with the quality. The bytes carry their
 * true type; a failure says so in the engine's words.
 */
export async function canvasToBlob(source, format, quality) {
    const type = `image/${format}`;
    try {
        const bytes = format === 'png' ? await encodeImage(source, type) : await encodeImage(source, type, quality);
        if (bytes.byteLength === 0)
            throw new Error('empty');
        return { bytes, type };
    }
    catch (e) {
        const err = new Error(PICTURE_TEXTS.exportFailed);
        err.cause = e;
        throw err;
    }
}
/** A canvas of the image's natural size with the image drawn (for frequent reading). */
export async function loadImageCanvas(address) {
    const img = new Image();
    img.decoding = 'async';
    img.src = address;
    try {
        await img.decode();
    }
    catch {
        throw new Error(PICTURE_TEXTS.loadFailed);
    }
    if (img.naturalWidth < 1 || img.naturalHeight < 1)
        throw new Error(PICTURE_TEXTS.loadFailed);
    const canvas = createCanvas(img.naturalWidth, img.naturalHeight);
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error(PICTURE_TEXTS.noContext);
    ctx.drawImage(img, 0, 0);
    return canvas;
}
/**
 * RGBA rows onto a new canvas, a band of rows at a time with a pause
 * between bands, so a full-size result never holds the page's thread for
 * long. `pause` defaults to one macrotask.
 */
export async function pixelsToCanvas(pixels, pause = () => new Promise((r) => setTimeout(r, 0))) {
    const { width, height, data } = pixels;
    const canvas = createCanvas(width, height);
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error(PICTURE_TEXTS.noContext);
    // About a million pixels per band: some 10 ms of `putImageData` here.
    const band = Math.max(1, Math.floor(1_000_000 / width));
    for (let y = 0; y < height; y += band) {
        const rows = Math.min(band, height - y);
        const part = new ImageData(new Uint8ClampedArray(data.buffer, data.byteOffset + y * width * 4, rows * width * 4), width, rows);
        ctx.putImageData(part, 0, y);
        if (y + rows < height)
            await pause();
    }
    return canvas;
}
