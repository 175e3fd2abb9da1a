// Renders watermark layers off the main thread: a batch can keep every core busy.
import { encodeImage, type EncodeType } from '../framework/encode';
import { normalizeLayer, type WatermarkLayer } from './layers';
import { renderWatermarkLayers } from './render';
import { renderPhotoTimed } from './timedRender';

export type WorkerRequest =
  | { id: number; kind: 'render'; photo: Blob; layers: unknown[]; type: EncodeType; quality: number }
  | { id: number; kind: 'timed'; photo: Blob; layers: unknown[] };

export type WorkerReply = { id: number; ok: true; result: unknown } | { id: number; ok: false; error: string };

const layersOf = (raw: unknown[]): WatermarkLayer[] => raw.map(normalizeLayer).filter((l): l is WatermarkLayer => l !== null);

async function handle(req: WorkerRequest): Promise<unknown> {
  if (req.kind === 'timed') return renderPhotoTimed(req.photo, layersOf(req.layers));
  const bitmap = await createImageBitmap(req.photo);
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  await renderWatermarkLayers(canvas, bitmap, layersOf(req.layers));
  bitmap.close();
  const bytes = await encodeImage(canvas, req.type, req.quality);
  return { bytes, width: canvas.width, height: canvas.height };
}

self.onmessage = (event: MessageEvent<WorkerRequest>) => {
  const req = event.data;
  handle(req).then(
    (result) => {
      const transfer = result && typeof result === 'object' && 'bytes' in result ? [(result as { bytes: Uint8Array }).bytes.buffer] : [];
      (self as unknown as Worker).postMessage({ id: req.id, ok: true, result } satisfies WorkerReply, transfer as Transferable[]);
    },
    (err: unknown) => (self as unknown as Worker).postMessage({ id: req.id, ok: false, error: err instanceof Error ? err.message : String(err) } satisfies WorkerReply),
  );
};
