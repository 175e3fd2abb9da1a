// The upscaling engines' pixel work, off the page's thread. The model
// itself runs in the host, which only the page can reach: a model job
// sends each tile's tensor to the page over its port and gets the output
// back, both moved, not copied.
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas, forgetBacking, type EngineCanvas } from '../../imaging/canvas';
import { displaySize, RowReducer } from './display';
import { lanczosResizeBand } from './lanczos';
import { upscalePixelsWithModel, type TileOutput } from './modelEngine';
import { CANCELLED_IN_WORKER, type ModelPortAnswer, type ModelPortMessage, type ModelReply, type ShownPixels, type UpscaleRequest } from './protocol';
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

/** A canvas whose picture leaves as a bitmap (`transferToImageBitmap`), with its context. */
function bitmapCanvas(width: number, height: number): { canvas: OffscreenCanvas; ctx: OffscreenCanvasRenderingContext2D } {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('无法创建 canvas 2D 上下文');
  return { canvas, ctx };
}

/** The page's copy of a reduced picture, as a bitmap it can show at once. */
function bitmapOf(p: Rgba): ImageBitmap {
  const { canvas, ctx } = bitmapCanvas(p.width, p.height);
  ctx.putImageData(new ImageData(p.data as Uint8ClampedArray<ArrayBuffer>, p.width, p.height), 0, 0);
  return canvas.transferToImageBitmap();
}

/**
 * The display copy, reduced from rows as they are told final and put on its
 * canvas band by band, so the end of the job only puts the last band. Each
 * piece runs as a task of its own after the call that told it, so the next
 * tile is already on its way to the model while the worker reduces.
 */
function displayMaker(longSide: number) {
  let made: { reducer: RowReducer; image: ImageData; canvas: OffscreenCanvas; ctx: OffscreenCanvasRenderingContext2D } | null = null;
  let queue = Promise.resolve();
  const start = (picture: Rgba) => {
    const size = displaySize(picture.width, picture.height, longSide);
    const reducer = new RowReducer(picture.width, picture.height, size.width, size.height);
    const { canvas, ctx } = bitmapCanvas(size.width, size.height);
    return { reducer, image: new ImageData(reducer.out as Uint8ClampedArray<ArrayBuffer>, size.width, size.height), canvas, ctx };
  };
  return {
    rows(picture: Rgba, _top: number, end: number): void {
      queue = queue.then(
        () =>
          new Promise<void>((resolve) =>
            setTimeout(() => {
              // A failed piece leaves the copy unfinished (none is sent), never the job waiting.
              try {
                const m = (made ??= start(picture));
                const from = m.reducer.rowsMade;
                m.reducer.add(picture.data, end);
                const to = m.reducer.rowsMade;
                if (to > from) m.ctx.putImageData(m.image, 0, 0, 0, from, m.image.width, to - from);
              } catch (e) {
                console.warn('[aiUpscaler] 预览副本失败:', e);
              }
              resolve();
            }, 0),
          ),
      );
    },
    async bitmap(): Promise<ImageBitmap | null> {
      await queue;
      return made?.reducer.done ? made.canvas.transferToImageBitmap() : null;
    },
  };
}

function withDisplay(pixels: Rgba, longSide: number): ShownPixels {
  const size = displaySize(pixels.width, pixels.height, longSide);
  const reducer = new RowReducer(pixels.width, pixels.height, size.width, size.height);
  reducer.add(pixels.data, pixels.height);
  return { pixels, display: bitmapOf(reducer.picture()) };
}

/** A buffer of `bytes` whose pages are already there (a fresh one costs the page its faults). */
function touched(bytes: number): ArrayBuffer {
  const b = new Uint8Array(bytes);
  b.fill(1);
  return b.buffer;
}

function modelJob(request: Extract<UpscaleRequest, { kind: 'model' }>): Promise<ModelReply> {
  const { port, nativeScale } = request;
  const waiting = new Map<number, { resolve: (o: TileOutput) => void; reject: (e: Error) => void }>();
  let nextId = 1;
  let transit: ArrayBuffer | null = null;
  let replySent = false;
  port.onmessage = (event: MessageEvent) => {
    const answer = event.data as ModelPortAnswer;
    const w = waiting.get(answer.id);
    if (!w) return;
    waiting.delete(answer.id);
    if (answer.kind === 'ran') {
      transit = answer.data.buffer as ArrayBuffer;
      w.resolve({ data: answer.data, dims: answer.dims });
    } else {
      w.reject(new Error(answer.cancelled ? CANCELLED_IN_WORKER : answer.error));
    }
  };
  const post = (m: ModelPortMessage, transfer: Transferable[] = []) => port.postMessage(m, transfer);
  const display = request.display > 0 ? displayMaker(request.display) : null;
  return upscalePixelsWithModel({
    picture: request.pixels,
    scale: request.scale,
    nativeScale,
    tile: request.tile,
    // Tiles run one at a time: when the next is sent, the last output is done with.
    run: (input, dims) =>
      new Promise<TileOutput>((resolve, reject) => {
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        const outBytes = input.byteLength * nativeScale * nativeScale;
        if (!transit || transit.byteLength < outBytes) transit = touched(outBytes);
        const message: ModelPortMessage = { kind: 'run', id, input, dims, transit };
        const transfer: Transferable[] = [input.buffer, transit];
        if (!replySent) {
          replySent = true;
          // Room for the largest tile's output with its header.
          message.reply = touched(outBytes + 4096);
          transfer.push(message.reply);
        }
        transit = null;
        post(message, transfer);
      }),
    onProgress: (fraction, tilesDone, tilesTotal) => post({ kind: 'progress', fraction, tilesDone, tilesTotal }),
    resize: smoothPixels,
    onRows: display ? (p, top, end) => display.rows(p, top, end) : undefined,
  })
    .then(async (r) => {
      const shown = display ? await display.bitmap() : null;
      const transfer: Transferable[] = [r.pixels.data.buffer];
      if (shown) transfer.push(shown);
      return transferring({ pixels: r.pixels, display: shown, tiled: r.tiled, tileCount: r.tileCount, peakBytes: r.peakBytes }, transfer);
    })
    .finally(() => {
      post({ kind: 'done' });
      port.close();
    });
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
    case 'decode':
      return createImageBitmap(request.blob, { imageOrientation: 'from-image' }).then((bitmap) => {
        try {
          const pixels = drawAndRead(bitmap, bitmap.width, bitmap.height);
          return transferring(pixels, [pixels.data.buffer]);
        } finally {
          bitmap.close();
        }
      });
    case 'scale': {
      // The page's bitmap goes back with the redraw: it was lent, not given.
      const { bitmap, width, height } = request;
      let made: ReturnType<typeof bitmapCanvas>;
      try {
        made = bitmapCanvas(width, height);
      } catch (e) {
        bitmap.close();
        throw e;
      }
      const { canvas, ctx } = made;
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(bitmap, 0, 0, width, height);
      const scaled = canvas.transferToImageBitmap();
      return transferring({ scaled, bitmap }, [scaled, bitmap]);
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
    case 'display': {
      const shown = withDisplay(request.pixels, request.longSide);
      return transferring(shown, [shown.pixels.data.buffer, ...(shown.display ? [shown.display] : [])]);
    }
    case 'model':
      return modelJob(request);
  }
});
