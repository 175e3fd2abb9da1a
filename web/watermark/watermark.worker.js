// Renders watermark layers off the main thread: a batch can keep every core busy.
import { encodeImage } from '../framework/encode';
import { serveRequests, transferring } from '../framework/workers';
import { normalizeLayer } from './layers';
import { renderWatermarkLayers } from './render';
import { renderPhotoTimed } from './timedRender';
const layersOf = (raw) => raw.map(normalizeLayer).filter((l) => l !== null);
async function handle(req) {
    if (req.kind === 'timed')
        return renderPhotoTimed(req.photo, layersOf(req.layers));
    const bitmap = await createImageBitmap(req.photo);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    await renderWatermarkLayers(canvas, bitmap, layersOf(req.layers));
    bitmap.close();
    const bytes = await encodeImage(canvas, req.type, req.quality);
    return transferring({ bytes, width: canvas.width, height: canvas.height }, [bytes.buffer]);
}
serveRequests(handle);
