// Decodes a photo and draws its watermark layers on an OffscreenCanvas, off
// the page's thread; the pixels go back to the page (transferred, not
// copied), which has the host encode them. The canvas is kept and reused for
// the next photo of the same size.
import { normalizeLayer, type WatermarkLayer } from '../../watermark/layers';
import { renderWatermarkLayers } from '../../watermark/render';
import { drawableSizeError } from './limits';

export interface RenderJob {
  id: number;
  photo: Blob;
  layers: unknown[];
}

export type RenderReply =
  | { id: number; ok: true; width: number; height: number; data: Uint8ClampedArray }
  | { id: number; ok: false; error: string };

let canvas: OffscreenCanvas | null = null;

const layersOf = (raw: unknown[]): WatermarkLayer[] => raw.map(normalizeLayer).filter((l): l is WatermarkLayer => l !== null);

async function render(job: RenderJob): Promise<RenderReply> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(job.photo, { imageOrientation: 'from-image' });
  } catch {
    return { id: job.id, ok: false, error: '图片加载失败' };
  }
  try {
    const { width, height } = bitmap;
    const tooLarge = drawableSizeError(width, height);
    if (tooLarge) return { id: job.id, ok: false, error: tooLarge };
    if (!canvas || canvas.width !== width || canvas.height !== height) canvas = new OffscreenCanvas(width, height);
    const ctx = await renderWatermarkLayers(canvas, bitmap, layersOf(job.layers));
    const image = ctx.getImageData(0, 0, width, height);
    return { id: job.id, ok: true, width, height, data: image.data };
  } finally {
    bitmap.close();
  }
}

self.onmessage = (event: MessageEvent<RenderJob>) => {
  const job = event.data;
  render(job).then(
    (reply) => (self as unknown as Worker).postMessage(reply, reply.ok ? [reply.data.buffer] : []),
    (err: unknown) =>
      (self as unknown as Worker).postMessage({ id: job.id, ok: false, error: (err instanceof Error && err.message) || '处理失败' } satisfies RenderReply),
  );
};
