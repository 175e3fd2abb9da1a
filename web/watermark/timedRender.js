// A render of one photo with the time of each step, the same code on the page
// and in a worker: what the batch does, measured.
import { canvasMeasurer, context2d, createScratchCanvas } from './canvas';
import { addWatermarkToCanvasInternal } from './renderer';
const now = () => performance.now();
export async function renderPhotoTimed(photo, layers) {
    let t = now();
    const bitmap = await createImageBitmap(photo);
    const decodeMs = now() - t;
    const canvas = createScratchCanvas(bitmap.width, bitmap.height);
    const ctx = context2d(canvas, true);
    t = now();
    ctx.drawImage(bitmap, 0, 0);
    const drawPhotoMs = now() - t;
    bitmap.close();
    const measure = canvasMeasurer();
    const layerMs = [];
    for (const layer of layers) {
        if (layer.visible === false)
            continue;
        t = now();
        await addWatermarkToCanvasInternal(ctx, canvas.width, canvas.height, layer, measure);
        layerMs.push(now() - t);
    }
    t = now();
    const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    const readPixelsMs = now() - t;
    let checksum = 0;
    for (let i = 0; i < data.length; i += 16)
        checksum += data[i];
    return { decodeMs, drawPhotoMs, layerMs, readPixelsMs, width: canvas.width, height: canvas.height, checksum };
}
