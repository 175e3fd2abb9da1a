// The upscaling engines as the page calls them: the page hands over a
// picture and gets a canvas back. The pixel work runs in workers (one for
// reading, drawing, sharpening and the model's tiles; a pool for Lanczos
// bands); the model itself runs in the host through the runtime, which
// only the page can reach, so the model worker asks the page for each tile.
import { encodeImage, usableCores, WorkerCallError, WorkerClient, WorkerPool, workerBudget, type EncodeSource } from '../../framework';
import { context2d, createCanvas, sizeOf, type DrawSource, type EngineCanvas } from '../../imaging/canvas';
import type { ModelEntry } from '../registry';
import { getSession, InferenceCancelled, isCancelled, throwIfCancelled, type InferenceSession } from '../runtime';
import { checkOutputSize, computeTargetSize, defaultUpscaleConfig, MAX_UPSCALE_SIDE, UPSCALE_TEXTS, type UpscaleConfig, type UpscaleFormat } from './config';
import { lanczosSourceRows } from './lanczos';
import type { UpscaleProgress } from './modelEngine';
import { CANCELLED_IN_WORKER, type ModelPortAnswer, type ModelPortMessage, type ModelReply, type ShownPixels, type UpscaleRequest } from './protocol';
import { tileSizeOf, type Rgba } from './tiles';

const IDLE_MS = 8_000;

let client: WorkerClient<UpscaleRequest, unknown> | null = null;
let pool: WorkerPool<UpscaleRequest, unknown> | null = null;
let poolSize = 0;

const spawn = () => new Worker(new URL('./upscale.worker.ts', import.meta.url), { type: 'module', name: 'velmora-upscale' });

function worker(): WorkerClient<UpscaleRequest, unknown> {
  client ??= new WorkerClient({ spawn, label: '图片放大线程', idleMs: IDLE_MS });
  return client;
}

let workersOverride: number | null = null;
/** Benchmarks: the Lanczos pool's size (null: the core budget's). */
export function setLanczosWorkers(n: number | null): void {
  workersOverride = n;
}

async function lanczosPool(): Promise<WorkerPool<UpscaleRequest, unknown>> {
  const size = workersOverride ?? workerBudget(await usableCores(), 8);
  if (!pool || poolSize !== size) {
    pool?.terminate();
    pool = new WorkerPool({ spawn, label: '图片放大线程', idleMs: IDLE_MS, size });
    poolSize = size;
  }
  return pool;
}

/** A worker's failure as the caller should see it: the engine's own text. */
function plain(err: unknown): Error {
  if (err instanceof WorkerCallError && err.reason === 'reply') return new Error(err.message);
  return err instanceof Error ? err : new Error(String(err));
}

/** Lets the page draw a frame between two pieces of page-thread work. */
const yieldToPage = () => new Promise<void>((r) => setTimeout(r, 0));

/** The picture's pixels, drawn and read in the worker. */
async function readPixels(image: DrawSource): Promise<Rgba> {
  const bitmap = await createImageBitmap(image as ImageBitmapSource);
  return (await worker().call({ kind: 'read', bitmap }, { transfer: [bitmap] }).catch((e: unknown) => {
    throw plain(e);
  })) as Rgba;
}

/**
 * An image file's pixels, decoded in the worker with its orientation
 * applied: the web view decodes a blob on the calling thread, which held
 * the page for a frame or more with a photo of a few megapixels.
 */
export async function decodePicture(blob: Blob): Promise<Rgba> {
  return (await worker().call({ kind: 'decode', blob }).catch((e: unknown) => {
    throw plain(e);
  })) as Rgba;
}

/**
 * A bitmap the page keeps and shows at other sizes, every redraw (a copy at
 * its own size included) made in the worker: the web view copies a bitmap
 * on the thread that asks, some half a second of the page's thread for a
 * 4096-pixel display copy on a busy machine. The bitmap is lent to the
 * worker for each redraw (moved, not copied) and comes back with it;
 * redraws wait their turn.
 */
export class WorkerBitmap {
  readonly width: number;
  readonly height: number;
  private held: Promise<ImageBitmap | null>;
  private closed = false;

  constructor(bitmap: ImageBitmap) {
    this.width = bitmap.width;
    this.height = bitmap.height;
    this.held = Promise.resolve(bitmap);
  }

  /** A new bitmap of the picture at width × height, smoothing "high"; the caller owns it. */
  scaled(width: number, height: number): Promise<ImageBitmap> {
    const turn = this.held.then(async (bitmap) => {
      if (!bitmap || this.closed) throw new Error('图片已释放');
      return (await worker().call({ kind: 'scale', bitmap, width, height }, { transfer: [bitmap] })) as { scaled: ImageBitmap; bitmap: ImageBitmap };
    });
    this.held = turn.then(
      (r) => {
        if (!this.closed) return r.bitmap;
        r.bitmap.close();
        return null;
      },
      // A redraw that failed in the worker kept the bitmap: later ones fail too.
      () => null,
    );
    return turn.then(
      (r) => r.scaled,
      (e: unknown) => {
        throw plain(e);
      },
    );
  }

  close(): void {
    this.closed = true;
    void this.held.then((b) => b?.close());
  }
}

const isRgba = (image: DrawSource | Rgba): image is Rgba => 'data' in image && image.data instanceof Uint8ClampedArray;

const PUT_BAND_PIXELS = 2_000_000;

/** A page canvas holding the pixels, put in bands so no frame waits for the whole. */
export async function canvasFromPixels(pixels: Rgba): Promise<EngineCanvas> {
  const { width, height } = pixels;
  const canvas = createCanvas(width, height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error(`无法为 ${width} × ${height} 的图片分配画布（内存不足），图片未处理`);
  const image = new ImageData(pixels.data as Uint8ClampedArray<ArrayBuffer>, width, height);
  const rows = Math.max(1, Math.floor(PUT_BAND_PIXELS / width));
  for (let y = 0; y < height; y += rows) {
    if (y > 0) await yieldToPage();
    ctx.putImageData(image, 0, 0, 0, y, width, Math.min(rows, height - y));
  }
  return canvas;
}

// ---- interpolation ---------------------------------------------------------

export interface UpscaleResult {
  canvas: EngineCanvas;
  width: number;
  height: number;
  actualScale: number;
  elapsedMs: number;
}

async function smoothPixels(image: DrawSource, width: number, height: number): Promise<Rgba> {
  const bitmap = await createImageBitmap(image as ImageBitmapSource);
  return (await worker().call({ kind: 'smooth', bitmap, width, height }, { transfer: [bitmap] }).catch((e: unknown) => {
    throw plain(e);
  })) as Rgba;
}

/** Rows [top, bottom) of the source as RGBA bytes the caller may move. */
type SourceRows = (top: number, bottom: number) => Uint8ClampedArray;

/** Rows of a 2D canvas, read band by band on the page: no whole copy of a large picture ever waits a frame. */
function canvasRows(image: DrawSource): SourceRows | null {
  const isCanvas = (typeof HTMLCanvasElement !== 'undefined' && image instanceof HTMLCanvasElement) || (typeof OffscreenCanvas !== 'undefined' && image instanceof OffscreenCanvas);
  if (!isCanvas) return null;
  const canvas = image as HTMLCanvasElement | OffscreenCanvas;
  const ctx = canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!ctx) return null;
  return (top, bottom) => ctx.getImageData(0, top, canvas.width, bottom - top).data;
}

async function sourceRowsOf(image: DrawSource): Promise<SourceRows> {
  const rows = canvasRows(image);
  if (rows) return rows;
  const pixels = await readPixels(image);
  return (top, bottom) => pixels.data.slice(top * pixels.width * 4, bottom * pixels.width * 4);
}

/** Destination bands across the pool; each gets only the source rows its taps reach. */
async function lanczosPixels(image: DrawSource, width: number, height: number, a = 3): Promise<Rgba> {
  checkOutputSize(width, height);
  const { width: sw, height: sh } = sizeOf(image);
  const rowsOf = await sourceRowsOf(image);
  const workers = await lanczosPool();
  const out = new Uint8ClampedArray(width * height * 4);
  // Bands of at most about 4 MB of output and 8 MB of source rows: each
  // read, sent and placed well within a frame.
  const rows = Math.max(1, Math.min(Math.ceil(height / workers.size), Math.floor(1_000_000 / width), Math.floor(((2_000_000 / sw - 2 * a) * height) / sh)));
  const jobs: Promise<void>[] = [];
  for (let r0 = 0; r0 < height; r0 += rows) {
    const r1 = Math.min(height, r0 + rows);
    const { top, bottom } = lanczosSourceRows(sh, height, r0, r1, a);
    const band = rowsOf(top, bottom);
    const request: UpscaleRequest = { kind: 'lanczos', source: band, sourceTop: top, sourceWidth: sw, sourceHeight: sh, width, height, r0, r1, a };
    jobs.push(
      workers.call(request, { transfer: [band.buffer] }).then(
        (reply) => out.set((reply as { data: Uint8ClampedArray }).data, r0 * width * 4),
        (e: unknown) => {
          throw plain(e);
        },
      ),
    );
    await yieldToPage();
  }
  await Promise.all(jobs);
  return { data: out, width, height };
}

async function sharpenPixels(pixels: Rgba, amount: number): Promise<Rgba> {
  return (await worker().call({ kind: 'sharpen', pixels, amount }, { transfer: [pixels.data.buffer] }).catch((e: unknown) => {
    throw plain(e);
  })) as Rgba;
}

/** One draw of the picture at the new size with high-quality smoothing (in the worker). */
export async function highQualityResize(image: DrawSource, width: number, height: number): Promise<EngineCanvas> {
  return canvasFromPixels(await smoothPixels(image, width, height));
}

/** Lanczos resampling (a = 3 unless given), in bands across the workers. */
export async function lanczosResize(image: DrawSource, _sourceWidth: number, _sourceHeight: number, width: number, height: number, a = 3): Promise<EngineCanvas> {
  return canvasFromPixels(await lanczosPixels(image, width, height, a));
}

/** Sharpens the canvas in place; nothing under 3 pixels a side or for an amount at or under 0. */
export async function applyUnsharpMask(canvas: EngineCanvas, amount: number): Promise<void> {
  if (!(amount > 0) || canvas.width < 3 || canvas.height < 3) return;
  const ctx = context2d(canvas, true);
  if (!ctx) throw new Error(`无法为 ${canvas.width} × ${canvas.height} 的图片分配画布（内存不足），图片未处理`);
  const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const done = await sharpenPixels({ data: image.data, width: image.width, height: image.height }, amount);
  ctx.putImageData(new ImageData(done.data as Uint8ClampedArray<ArrayBuffer>, done.width, done.height), 0, 0);
}

export interface ShownOptions {
  /** Long side of a display copy made with the result (0 or missing: none). */
  displayLongSide?: number;
}

export interface UpscalePixelsResult {
  pixels: Rgba;
  /** The display copy, when asked for. */
  display: ImageBitmap | null;
  width: number;
  height: number;
  actualScale: number;
  elapsedMs: number;
}

/** The picture with its display copy made in the worker, when one is asked for. */
async function shown(pixels: Rgba, longSide: number | undefined): Promise<ShownPixels> {
  if (!(longSide && longSide > 0)) return { pixels, display: null };
  return (await worker().call({ kind: 'display', pixels, longSide }, { transfer: [pixels.data.buffer] }).catch((e: unknown) => {
    throw plain(e);
  })) as ShownPixels;
}

/**
 * Enlarges (or shrinks) a picture by interpolation into RGBA rows the
 * caller keeps (no page canvas). The configuration is merged over the
 * defaults; the size fails before any pixel is made.
 */
export async function upscalePixels(image: DrawSource, config: Partial<UpscaleConfig> = {}, options: ShownOptions = {}): Promise<UpscalePixelsResult> {
  const t0 = performance.now();
  const c = { ...defaultUpscaleConfig, ...config };
  const { width: sw, height: sh } = sizeOf(image);
  if (!(sw > 0 && sh > 0)) throw new Error(UPSCALE_TEXTS.sourceEmpty);
  const { width, height } = computeTargetSize(sw, sh, c);
  if (width > MAX_UPSCALE_SIDE || height > MAX_UPSCALE_SIDE) throw new Error(UPSCALE_TEXTS.tooLarge(width, height));
  let pixels = c.method === 'lanczos3' ? await lanczosPixels(image, width, height) : await smoothPixels(image, width, height);
  if (c.sharpen > 0) pixels = await sharpenPixels(pixels, c.sharpen / 100);
  const out = await shown(pixels, options.displayLongSide);
  return { pixels: out.pixels, display: out.display, width, height, actualScale: width / sw, elapsedMs: performance.now() - t0 };
}

/** `upscalePixels` onto a page canvas. */
export async function upscale(image: DrawSource, config: Partial<UpscaleConfig> = {}): Promise<UpscaleResult> {
  const t0 = performance.now();
  const r = await upscalePixels(image, config);
  const canvas = await canvasFromPixels(r.pixels);
  return { canvas, width: r.width, height: r.height, actualScale: r.actualScale, elapsedMs: performance.now() - t0 };
}

export interface EncodedPicture {
  bytes: Uint8Array;
  /** The type the bytes really are ("image/" + format). */
  type: string;
}

/** Encodes a result through the app's encoder (WebP included); the quality counts for all but PNG. */
export async function exportCanvas(canvas: EncodeSource, format: UpscaleFormat = 'png', quality = 0.92): Promise<EncodedPicture> {
  const type = `image/${format}` as const;
  try {
    const bytes = await encodeImage(canvas, type, format === 'png' ? undefined : quality);
    return { bytes, type };
  } catch (cause) {
    throw new Error(UPSCALE_TEXTS.encodeFailed, { cause });
  }
}

// ---- model ---------------------------------------------------------------

/** The model's session, kept per model id by the runtime. `bytes` is unused: the host opens the file itself. */
export function getUpscaleSession(entry: ModelEntry, _bytes?: unknown): Promise<InferenceSession> {
  return getSession(entry, '[aiUpscaler]');
}

export interface ModelUpscaleOutput {
  canvas: EngineCanvas;
  elapsedMs: number;
  provider: string;
  tiled: boolean;
  tileCount: number;
}

export interface ModelUpscaleOptions {
  /** Checked before each tile; aborting also stops the tile running. */
  signal?: AbortSignal;
}

let lastPeakBytes = 0;
let modelMs = 0;
/** The model job's largest buffers at once (accumulators and output), for the automation probe. */
export const upscalePeakBytes = () => lastPeakBytes;
/** Time the last model job spent in the model's runs, for the benchmarks. */
export const upscaleModelMs = () => modelMs;
/** When (performance.now()) the last model job was called, had read its picture, had every tile back and returned, for the benchmarks. */
const jobTimes = { called: 0, read: 0, ranAll: 0, returned: 0 };
export const upscaleJobTimes = () => ({ ...jobTimes });

const COPY_SLICE = 2_000_000;
/**
 * The model job waits on the page for every tile, so it never hangs on its
 * own; a large photo with the anime model runs hundreds of tiles of a few
 * seconds each, far past the workers' usual bound.
 */
const MODEL_JOB_BOUND_MS = 6 * 3600_000;

/** Answers the worker's tile runs with the session, on the page. */
function serveTiles(port: MessagePort, session: InferenceSession, signal: AbortSignal | undefined, onProgress: UpscaleProgress | undefined): Promise<void> {
  const input = session.inputNames[0];
  const output = session.outputNames[0];
  let reply: Uint8Array | undefined;
  let finished: () => void = () => undefined;
  const done = new Promise<void>((resolve) => (finished = resolve));
  port.onmessage = (event: MessageEvent) => {
    const m = event.data as ModelPortMessage;
    if (m.kind === 'done') {
      finished();
      return;
    }
    if (m.kind === 'progress') {
      onProgress?.(m.fraction, m.tilesDone, m.tilesTotal);
      return;
    }
    if (m.reply) reply = new Uint8Array(m.reply);
    void (async () => {
      let answer: ModelPortAnswer;
      let transfer: Transferable[] = [];
      try {
        const t0 = performance.now();
        const out = await session.run({ [input]: { data: m.input, dims: m.dims } }, { signal, into: reply });
        jobTimes.ranAll = performance.now();
        modelMs += jobTimes.ranAll - t0;
        const t = out[output] ?? Object.values(out)[0];
        // Copied into the worker's own buffer (the reply buffer cannot move),
        // in slices a task apart: a tile's output is some 57 MB.
        const data = m.transit.byteLength >= t.data.byteLength ? new Float32Array(m.transit, 0, t.data.length) : new Float32Array(t.data.length);
        for (let at = 0; at < t.data.length; at += COPY_SLICE) {
          if (at > 0) await yieldToPage();
          data.set(t.data.subarray(at, Math.min(t.data.length, at + COPY_SLICE)), at);
        }
        answer = { kind: 'ran', id: m.id, data, dims: t.dims };
        transfer = [data.buffer];
      } catch (e) {
        answer = { kind: 'failed', id: m.id, error: e instanceof Error ? e.message : String(e), cancelled: isCancelled(e) };
      }
      port.postMessage(answer, transfer);
    })();
  };
  return done;
}

export interface ModelUpscalePixels {
  pixels: Rgba;
  /** The display copy, when asked for: made from the rows as they finish, while later tiles run. */
  display: ImageBitmap | null;
  elapsedMs: number;
  provider: string;
  tiled: boolean;
  tileCount: number;
}

/**
 * Runs a registry upscaler over the picture, tile by tile, into RGBA rows
 * the caller keeps (no page canvas): round(w × scale) × round(h × scale).
 * A picture given as RGBA rows is handed over: its buffer moves to the
 * worker.
 * Progress after each tile (fraction, tiles done, total); a cancelled call
 * rejects with the runtime's `InferenceCancelled` and returns nothing.
 */
export async function upscaleWithModelPixels(
  image: DrawSource | Rgba,
  entry: ModelEntry,
  scale: number,
  onProgress?: UpscaleProgress,
  options: ModelUpscaleOptions & ShownOptions = {},
): Promise<ModelUpscalePixels> {
  const t0 = performance.now();
  jobTimes.called = t0;
  const { signal } = options;
  const session = await getUpscaleSession(entry);
  const { width: w, height: h } = isRgba(image) ? image : sizeOf(image);
  if (!(w > 0 && h > 0)) throw new Error(UPSCALE_TEXTS.sourceEmpty);
  checkOutputSize(w * entry.targetScale, h * entry.targetScale);
  checkOutputSize(Math.round(w * scale), Math.round(h * scale));
  throwIfCancelled(signal);
  const pixels = isRgba(image) ? image : await readPixels(image);
  jobTimes.read = performance.now();
  const channel = new MessageChannel();
  modelMs = 0;
  const portDone = serveTiles(channel.port1, session, signal, onProgress);
  let reply: ModelReply;
  try {
    reply = (await worker().call(
      { kind: 'model', pixels, scale, nativeScale: entry.targetScale, tile: tileSizeOf(entry), port: channel.port2, display: options.displayLongSide ?? 0 },
      { transfer: [pixels.data.buffer, channel.port2], timeoutMs: MODEL_JOB_BOUND_MS },
    )) as ModelReply;
    // The port and the worker's reply are two channels: the last progress
    // reports may still be on their way.
    await portDone;
  } catch (e) {
    if (signal?.aborted || (e instanceof Error && e.message === CANCELLED_IN_WORKER)) throw new InferenceCancelled();
    throw plain(e);
  } finally {
    channel.port1.close();
  }
  if (signal?.aborted) reply.display?.close();
  throwIfCancelled(signal);
  lastPeakBytes = reply.peakBytes;
  jobTimes.returned = performance.now();
  return { pixels: reply.pixels, display: reply.display, elapsedMs: performance.now() - t0, provider: session.provider || 'unknown', tiled: reply.tiled, tileCount: reply.tileCount };
}

/** `upscaleWithModelPixels` onto a page canvas. `bytes` is unused: the host opens the model itself. */
export async function upscaleWithModel(
  image: DrawSource,
  entry: ModelEntry,
  _bytes: unknown,
  scale: number,
  onProgress?: UpscaleProgress,
  options: ModelUpscaleOptions = {},
): Promise<ModelUpscaleOutput> {
  const t0 = performance.now();
  const r = await upscaleWithModelPixels(image, entry, scale, onProgress, options);
  const canvas = await canvasFromPixels(r.pixels);
  return { canvas, elapsedMs: performance.now() - t0, provider: r.provider, tiled: r.tiled, tileCount: r.tileCount };
}
