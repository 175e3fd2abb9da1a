// Holds and makes the preview's pictures (see previewReduce.ts).
import { context2d } from '../canvas';
import { renderWatermarkLayers } from '../render';
import { addWatermarkToCanvasInternal } from '../renderer';
import { MissingPictureError, PictureStore, type PreviewReply, type PreviewRequest } from './previewReduce';

const scope = self as unknown as { onmessage: ((e: MessageEvent<PreviewRequest>) => void) | null; postMessage: (m: PreviewReply, transfer?: Transferable[]) => void };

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
      if (layer) await addWatermarkToCanvasInternal(ctx, canvas.width, canvas.height, layer);
    } else {
      await renderWatermarkLayers(canvas, base, layers);
    }
    return canvas.transferToImageBitmap();
  },
});

scope.onmessage = (e) => {
  const req = e.data;
  store.handle(req).then(
    (r) => scope.postMessage({ id: req.id, ok: true, ...r }, r.bitmap ? [r.bitmap] : []),
    (err: unknown) => scope.postMessage({ id: req.id, ok: false, error: err instanceof Error ? err.message : String(err), missing: err instanceof MissingPictureError }),
  );
};
