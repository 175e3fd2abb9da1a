// Renders watermark layers off the main thread: a batch can keep every core busy.
import { encodeImage, type EncodeType } from '../framework/encode';
import { serveRequests, transferring } from '../framework/workers';
import { normalizeLayer, type WatermarkLayer } from './layers';
import { renderWatermarkLayers } from './render';
import { renderPhotoTimed } from './timedRender';

export type WorkerRequest =
  | { kind: 'render'; photo: Blob; layers: unknown[]; type: EncodeType; quality: number }
  | { kind: 'timed'; photo: Blob; layers: unknown[] };

const layersOf = (raw: unknown[]): WatermarkLayer[] => raw.map(normalizeLayer).filter((l): l is WatermarkLayer => l !== null);

async function handle(req: WorkerRequest): Promise<object> {
  if (req.kind === 'timed') return renderPhotoTimed(req.photo, layersOf(req.layers));
  const bitmap = await createImageBitmap(req.photo);
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  await renderWatermarkLayers(canvas, bitmap, layersOf(req.layers));
  bitmap.close();
  const bytes = await encodeImage(canvas, req.type, req.quality);
  return transferring({ bytes, width: canvas.width, height: canvas.height }, [bytes.buffer as ArrayBuffer]);
}

serveRequests<WorkerRequest, object>(handle);
