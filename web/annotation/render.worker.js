// Draws an annotated export off the page's thread: the photo arrives as
// pixels the host decoded (transferred in) or as its file, which the worker
// decodes with the EXIF orientation applied, as the page shows it; the drawn
// pixels go back transferred, for the encoder.
import { serveRequests, transferring } from '../framework/workers';
import { computeLayout, outputSizeError } from './layout';
import { drawAnnotated } from './render';
async function sourceOf(photo) {
    if ('pixels' in photo) {
        const { width, height, data } = photo.pixels;
        const pixels = new ImageData(new Uint8ClampedArray(data.buffer, data.byteOffset, data.byteLength), width, height);
        const bitmap = await createImageBitmap(pixels);
        return { image: bitmap, width, height, close: () => bitmap.close() };
    }
    let bitmap;
    try {
        bitmap = await createImageBitmap(photo.file, { imageOrientation: 'from-image' });
    }
    catch {
        throw new Error('图片加载失败');
    }
    return { image: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
async function draw(req) {
    const source = await sourceOf(req.photo);
    let canvas = null;
    try {
        const { width: W, height: H } = source;
        const fixed = req.input.fixedWidth;
        const input = {
            W,
            H,
            marks: req.input.marks,
            config: req.input.config,
            display: { ...req.input.display, width: fixed ?? 0, widthAuto: fixed === null },
        };
        const layout = computeLayout(W, H, input.marks, input.display, input.config);
        const tooLarge = outputSizeError(layout.canvasW, layout.canvasH, req.type);
        if (tooLarge)
            throw new Error(tooLarge);
        canvas = new OffscreenCanvas(layout.canvasW, layout.canvasH);
        const ctx = canvas.getContext('2d', { willReadFrequently: true });
        if (!ctx)
            throw new Error('无法创建画布');
        drawAnnotated(ctx, source.image, input, layout);
        const image = ctx.getImageData(0, 0, layout.canvasW, layout.canvasH);
        const reply = { width: image.width, height: image.height, data: image.data };
        return transferring(reply, [image.data.buffer]);
    }
    finally {
        source.close();
        if (canvas) {
            // The backing store goes now, not when the collector finds the canvas.
            canvas.width = 0;
            canvas.height = 0;
        }
    }
}
serveRequests(draw);
