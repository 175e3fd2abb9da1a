// The OCR worker's side: it holds the picture for one call and does every
// pixel and decoding step; the two model runs travel to the page's
// inference runtime over the call's own port, and progress comes back on it.
import { serveRequests, transferring, type WorkerScope } from '../../framework/workers';
import { runOcr, type ModelOutput } from './recognize';
import { OCR_TEXTS, type OcrOptions, type OcrPixels, type OcrProgress, type OcrResult } from './types';

export type OcrSource = { pixels: OcrPixels } | { blob: Blob };

export interface OcrWorkerRequest {
  source: OcrSource;
  dict: string[];
  recDynamic: boolean;
  options: OcrOptions;
  port: MessagePort;
}

/** Worker → page on the port. */
export type OcrPortMessage = { type: 'run'; id: number; model: 'det' | 'rec'; data: Float32Array; dims: number[] } | { type: 'progress'; progress: OcrProgress };

/** Page → worker on the port. */
export type OcrPortReply = { id: number; data: Float32Array; dims: number[] } | { id: number; error: string };

async function pixelsOf(source: OcrSource): Promise<OcrPixels> {
  if ('pixels' in source) return source.pixels;
  // The web view's own decoder, for the files the host's decoder does not take.
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(source.blob, { imageOrientation: 'from-image' });
  } catch (e) {
    throw new Error(`图片解码失败：${e instanceof Error ? e.message : String(e)}`);
  }
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('无法创建 2D 上下文');
    ctx.drawImage(bitmap, 0, 0);
    const image = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, data: image.data };
  } finally {
    bitmap.close();
  }
}

export function recognizeInWorker(request: OcrWorkerRequest): Promise<OcrResult> {
  const { port } = request;
  let nextId = 1;
  const waiting = new Map<number, { resolve: (o: ModelOutput) => void; reject: (e: Error) => void }>();
  port.onmessage = (event: MessageEvent) => {
    const reply = event.data as OcrPortReply;
    const w = waiting.get(reply.id);
    if (!w) return;
    waiting.delete(reply.id);
    if ('error' in reply) w.reject(new Error(reply.error));
    else w.resolve({ data: reply.data, dims: reply.dims });
  };
  const run = (model: 'det' | 'rec') => (data: Float32Array, dims: number[]) =>
    new Promise<ModelOutput>((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve, reject });
      const message: OcrPortMessage = { type: 'run', id, model, data, dims };
      port.postMessage(message, [data.buffer]);
    });
  const progress = (p: OcrProgress) => port.postMessage({ type: 'progress', progress: p } satisfies OcrPortMessage);
  // The page closes the port once the call has settled: closing it here
  // could drop the last progress still on its way.
  return (async () => {
    const pixels = await pixelsOf(request.source);
    return runOcr(pixels, { detect: run('det'), recognize: run('rec'), recDynamic: request.recDynamic }, request.dict, request.options, progress);
  })();
}

export function serveOcrWorker(scope?: WorkerScope): void {
  serveRequests<OcrWorkerRequest, OcrResult>(async (request) => transferring(await recognizeInWorker(request), []), scope);
}

export { OCR_TEXTS };
