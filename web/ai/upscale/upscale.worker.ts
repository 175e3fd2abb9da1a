// The upscaling engines' pixel work, off the page's thread. The model
// itself runs in the host, which only the page can reach: a model job
// sends each tile's tensor to the page over its port and gets the output
// back, both moved, not copied.
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas, forgetBacking, type EngineCanvas } from '../../imaging/canvas';
import { lanczosResizeBand } from './lanczos';
import { upscalePixelsWithModel, type TileOutput } from './modelEngine';
import { CANCELLED_IN_WORKER, type ModelPortAnswer, type ModelPortMessage, type ModelReply, type UpscaleRequest } from './protocol';
import { unsharpMaskPixels } from './sharpen';
import type { Rgba } from './tiles';

function release(canvas: EngineCanvas): void {
  forgetBacking(canvas);
  canvas.width = 0;
  canvas.height = 0;
}

function drawAndRead(source: CanvasImageSource, width: number, height: number): Rgba {
  const canvas = createCanvas(width, height);
  try {
    const ctx = context2d(canvas, true)!;
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(source, 0, 0, width, height);
    const image = ctx.getImageData(0, 0, width, height);
    return { data: image.data, width, height };
  } finally {
    release(canvas);
  }
}

function smoothPixels(pixels: Rgba, width: number, height: number): Rgba {
  const from = createCanvas(pixels.width, pixels.height);
  try {
    context2d(from)!.putImageData(new ImageData(pixels.data as Uint8ClampedArray<ArrayBuffer>, pixels.width, pixels.height), 0, 0);
    return drawAndRead(from, width, height);
  } finally {
    release(from);
  }
}

function modelJob(request: Extract<UpscaleRequest, { kind: 'model' }>): Promise<ModelReply> {
  const { port } = request;
  const waiting = new Map<number, { resolve: (o: TileOutput) => void; reject: (e: Error) => void }>();
  let nextId = 1;
  port.onmessage = (event: MessageEvent) => {
    const answer = event.data as ModelPortAnswer;
    const w = waiting.get(answer.id);
    if (!w) return;
    waiting.delete(answer.id);
    if (answer.kind === 'ran') w.resolve({ data: answer.data, dims: answer.dims, input: answer.input });
    else w.reject(new Error(answer.cancelled ? CANCELLED_IN_WORKER : answer.error));
  };
  const post = (m: ModelPortMessage, transfer: Transferable[] = []) => port.postMessage(m, transfer);
  return upscalePixelsWithModel({
    picture: request.pixels,
    scale: request.scale,
    nativeScale: request.nativeScale,
    tile: request.tile,
    run: (input, dims) =>
      new Promise<TileOutput>((resolve, reject) => {
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        post({ kind: 'run', id, input, dims }, [input.buffer]);
      }),
    onProgress: (fraction, tilesDone, tilesTotal) => post({ kind: 'progress', fraction, tilesDone, tilesTotal }),
    resize: smoothPixels,
  })
    .then((r) => transferring({ pixels: r.pixels, tiled: r.tiled, tileCount: r.tileCount, peakBytes: r.peakBytes }, [r.pixels.data.buffer]))
    .finally(() => port.close());
}

serveRequests<UpscaleRequest, unknown>((request) => {
  switch (request.kind) {
    case 'read': {
      const { bitmap } = request;
      try {
        const pixels = drawAndRead(bitmap, bitmap.width, bitmap.height);
        return transferring(pixels, [pixels.data.buffer]);
      } finally {
        bitmap.close();
      }
    }
    case 'smooth': {
      const { bitmap } = request;
      try {
        const pixels = drawAndRead(bitmap, request.width, request.height);
        return transferring(pixels, [pixels.data.buffer]);
      } finally {
        bitmap.close();
      }
    }
    case 'lanczos': {
      const data = lanczosResizeBand(request);
      return transferring({ data }, [data.buffer]);
    }
    case 'sharpen': {
      unsharpMaskPixels(request.pixels, request.amount);
      return transferring(request.pixels, [request.pixels.data.buffer]);
    }
    case 'model':
      return modelJob(request);
  }
});
