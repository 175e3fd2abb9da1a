// Holds and makes the preview's pictures (see previewReduce.ts).
import { context2d } from '../canvas';
import { renderWatermarkLayers } from '../render';
import { addWatermarkToCanvasInternal } from '../renderer';
import { serveRequests, transferring } from '../../framework/workers';
import { MissingPictureError, PictureStore } from './previewReduce';
// The layers come from this page's own editor, already scaled for the preview.
const store = new PictureStore({
    make: (source, options) => createImageBitmap(source, options ?? {}),
    render: async (base, layers, single) => {
        const canvas = new OffscreenCanvas(base.width, base.height);
        if (single) {
            // The single layer is drawn whether or not it is marked visible, as the page's own renderer does.
            const ctx = context2d(canvas, true);
            ctx.drawImage(base, 0, 0);
            const [layer] = layers;
            if (layer)
                await addWatermarkToCanvasInternal(ctx, canvas.width, canvas.height, layer);
        }
        else {
            await renderWatermarkLayers(canvas, base, layers);
        }
        return canvas.transferToImageBitmap();
    },
});
serveRequests(async (req) => {
    try {
        const r = await store.handle(req);
        return r.bitmap ? transferring(r, [r.bitmap]) : r;
    }
    catch (err) {
        // The page tells a picture the worker no longer holds from a failure.
        if (err instanceof MissingPictureError)
            return { missing: err.message };
        throw err;
    }
});
