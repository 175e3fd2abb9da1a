// The panel's road in the web view: watermark photos are drawn by a pool of
// workers (a JPEG on disk decoded by the host, several at once, anything
// else by the worker itself); the adjustment engine runs on the page (it
// has its own kernel workers); the host encodes and writes each file
// atomically.
import { ImageModifier } from '../../adjust/engine';
import type { ImageModifierConfig } from '../../adjust/engine';
import { BufferPool } from '../../framework/bufferPool';
import { commands, decodeImageInto, DecodeRefused, dialog, isNativeShell, usableCores, usableCoresNow, workerBudget } from '../../framework';
import { encodeImage, encodeImageToFile, type EncodeType, type RgbaPixels } from '../../framework/encode';
import type { WatermarkConfig, WatermarkLayer } from '../../watermark/model';
import { renderWatermarkLayers } from '../../watermark/model';
import { diskSourceOf, hasImageBytes, loadImageBlob } from '../imageBytes';
import { downloadBlob, writeOutputFile } from '../outputFile';
import { imageFormatOf, pathBaseName } from '../paths';
import type { SharedImage } from '../types';
import type { PanelIo } from './engine';
import { drawableSizeError } from './limits';
import type { Rendered, RenderRequest } from './road';
import type { AllocJob, AllocReply } from './alloc.worker';
import type { RenderJob, RenderReply } from './render.worker';
import type { PanelImage } from './types';

type PageCanvas = HTMLCanvasElement | OffscreenCanvas;

export interface BrowserRendered extends Rendered {
  /** Pixels from a worker, or a canvas drawn on the page; null once released. */
  source: RgbaPixels | PageCanvas | null;
  /** The pixels are in a transit buffer: the host sees only a copy of them. */
  transit: boolean;
}

/** The panel's images are the library's; the accessors read only its bytes' fields. */
const sharedOf = (image: PanelImage) => image as unknown as SharedImage;

/** The image's bytes: kept by the library, else read from its file, else from its object URL. */
export async function sourceBlobOf(image: PanelImage): Promise<Blob> {
  if (hasImageBytes(sharedOf(image))) return loadImageBlob(sharedOf(image));
  if (image.objectUrl) return (await fetch(image.objectUrl)).blob();
  throw new Error('图片加载失败');
}

/** The JPEG file the host can decode for this image, if it has one. */
function hostDecodablePath(image: PanelImage): string | null {
  if (!isNativeShell()) return null;
  const path = diskSourceOf(sharedOf(image));
  return path && imageFormatOf(path) === 'jpg' ? path : null;
}

/** The photo as the worker takes it: pixels the host decoded, else its file. */
async function workerSourceOf(image: PanelImage, buffers: PixelBuffers): Promise<PhotoSource> {
  const path = hostDecodablePath(image);
  if (path) {
    try {
      const decoded = await decodeImageInto(path, (n) => buffers.take(n), nextTask);
      return { pixels: { width: decoded.width, height: decoded.height, data: decoded.data } };
    } catch (err) {
      // A file the host leaves to the web view (a colour profile, damage, not
      // really a JPEG) or cannot read: the web view's decoder answers for it.
      if (!(err instanceof DecodeRefused)) throw err;
    }
  }
  try {
    return { photo: await sourceBlobOf(image) };
  } catch {
    throw new Error('图片加载失败');
  }
}

export async function loadImageElement(url: string): Promise<HTMLImageElement> {
  const img = new Image();
  img.decoding = 'async';
  img.src = url;
  try {
    await img.decode();
  } catch {
    throw new Error('图片加载失败');
  }
  return img;
}

/** The config alone stands for a one-layer stack when the page has no layers. */
function stackOf(layers: readonly WatermarkLayer[], config: WatermarkConfig | undefined): WatermarkLayer[] {
  if (layers.length > 0) return [...layers];
  return config ? [{ ...config, id: 'config', visible: true }] : [];
}

/** The photo with the layers drawn, on a page canvas of its natural size. */
export async function applyWatermarkLayers(
  image: HTMLImageElement,
  layers: readonly WatermarkLayer[],
  config: WatermarkConfig | undefined,
): Promise<HTMLCanvasElement> {
  if (!image.complete || !(image.naturalWidth > 0)) throw new Error('Invalid image: not fully loaded or has zero size');
  const tooLarge = drawableSizeError(image.naturalWidth, image.naturalHeight);
  if (tooLarge) throw new Error(tooLarge);
  const canvas = document.createElement('canvas');
  await renderWatermarkLayers(canvas, image, stackOf(layers, config));
  return canvas;
}

/** Lets the page paint between two slices of a long copy. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * New photo-sized buffers, made by a worker and transferred here: made on
 * the page, each would hold up its frames while its pages are zero-filled.
 * Without the worker (it failed to start or to allocate) the page makes
 * them itself.
 */
class BufferMaker {
  private worker: Worker | null | undefined;
  private next = 0;
  private readonly waiting = new Map<number, (buffer: ArrayBuffer | null) => void>();

  private workerOrNull(): Worker | null {
    if (this.worker !== undefined) return this.worker;
    try {
      const w = new Worker(new URL('./alloc.worker.ts', import.meta.url), { type: 'module' });
      w.onmessage = (e: MessageEvent<AllocReply>) => {
        const settle = this.waiting.get(e.data.id);
        this.waiting.delete(e.data.id);
        settle?.(e.data.buffer);
      };
      w.onerror = () => {
        this.worker = null;
        for (const settle of this.waiting.values()) settle(null);
        this.waiting.clear();
      };
      this.worker = w;
    } catch {
      this.worker = null;
    }
    return this.worker;
  }

  async make(byteLength: number): Promise<ArrayBuffer> {
    const w = typeof Worker === 'undefined' ? null : this.workerOrNull();
    if (w) {
      const id = ++this.next;
      const made = await new Promise<ArrayBuffer | null>((resolve) => {
        this.waiting.set(id, resolve);
        const job: AllocJob = { id, byteLength };
        w.postMessage(job);
      });
      if (made && made.byteLength === byteLength) return made;
    }
    return new ArrayBuffer(byteLength);
  }
}

const maker = new BufferMaker();

/**
 * Photo-sized pixel buffers, reused across the batch. A fresh 96 MB buffer
 * costs the page ~300 ms of page faults and leaves the collector one more
 * to find, so the batch's memory stays flat only if the same few circulate.
 * Two sets circulate apart: the transit set carries a photo from the host's
 * decoder to a worker and back drawn; the staging set holds what the host
 * encodes. A buffer handed to the host is one JavaScriptCore no longer lets
 * go to a worker (its C API touched it), so transit buffers never reach
 * the host: the drawn pixels are copied into a staging buffer, in slices
 * between frames. Let go after a few idle seconds so a finished batch holds
 * nothing.
 */
class PixelBuffers {
  private readonly pool = new BufferPool();
  private static readonly SLICE = 8 << 20;

  async copyOf(bytes: Uint8Array | Uint8ClampedArray): Promise<Uint8Array> {
    const out = await this.take(bytes.byteLength);
    for (let off = 0; off < bytes.byteLength; off += PixelBuffers.SLICE) {
      if (off > 0) await nextTask();
      out.set(bytes.subarray(off, Math.min(bytes.byteLength, off + PixelBuffers.SLICE)), off);
    }
    return out;
  }

  give(buffer: ArrayBuffer | undefined): void {
    this.pool.give(buffer);
  }

  async take(byteLength: number): Promise<Uint8Array> {
    return new Uint8Array(this.pool.take(byteLength) ?? (await maker.make(byteLength)));
  }
}

type PhotoSource = { pixels: { width: number; height: number; data: Uint8Array } } | { photo: Blob };

class RenderPool {
  readonly buffers = new PixelBuffers();
  private readonly idle: Worker[] = [];
  private readonly waiting: ((w: Worker) => void)[] = [];
  private readonly all: Worker[] = [];
  private next = 0;

  constructor(size: number) {
    for (let i = 0; i < size; i++) {
      const w = new Worker(new URL('./render.worker.ts', import.meta.url), { type: 'module' });
      this.all.push(w);
      this.idle.push(w);
    }
  }

  private take(): Promise<Worker> {
    const w = this.idle.pop();
    return w ? Promise.resolve(w) : new Promise((resolve) => this.waiting.push(resolve));
  }

  private give(w: Worker): void {
    const next = this.waiting.shift();
    if (next) next(w);
    else this.idle.push(w);
  }

  async render(source: PhotoSource, layers: WatermarkLayer[]): Promise<RgbaPixels> {
    const worker = await this.take();
    const id = ++this.next;
    try {
      const reply = await new Promise<RenderReply>((resolve) => {
        worker.onmessage = (e: MessageEvent<RenderReply>) => {
          if (e.data.id === id) resolve(e.data);
        };
        worker.onerror = (e) => resolve({ id, ok: false, error: e.message || '水印渲染线程出错' });
        // Decoded pixels move to the worker and come back drawn in the same buffer.
        const job: RenderJob = 'pixels' in source ? { id, pixels: source.pixels, layers } : { id, photo: source.photo, layers };
        worker.postMessage(job, 'pixels' in source ? [source.pixels.data.buffer as ArrayBuffer] : []);
      });
      if (!reply.ok) throw new Error(reply.error);
      return { width: reply.width, height: reply.height, data: reply.data };
    } finally {
      this.give(worker);
    }
  }
}

/** One encode at a time reaches the host: a 24 MP photo's pixels fill the bridge's shared upload area. */
class HostQueue {
  private tail: Promise<unknown> = Promise.resolve();
  run<T>(task: () => Promise<T>): Promise<T> {
    const result = this.tail.then(task, task);
    this.tail = result.catch(() => undefined);
    return result;
  }
}

function released(): never {
  throw new Error('图片数据已释放');
}

function renderedOf(source: RgbaPixels | PageCanvas, buffers?: PixelBuffers): BrowserRendered {
  const r: BrowserRendered = {
    width: source.width,
    height: source.height,
    source,
    transit: buffers !== undefined,
    release: () => {
      if (r.source && 'getContext' in r.source) {
        // A page canvas keeps its backing store until it is shrunk.
        r.source.width = 0;
        r.source.height = 0;
      } else if (r.source && buffers) {
        // Written (or given up): the next photo of this size is drawn in it.
        const { buffer, byteOffset, byteLength } = r.source.data;
        if (byteOffset === 0 && byteLength === buffer.byteLength) buffers.give(buffer as ArrayBuffer);
      }
      r.source = null;
    },
  };
  return r;
}

export interface BrowserIoOptions {
  /** Render workers; 0 draws on the page. */
  workers: number;
}

// Asked at load so the first batch is already sized by the app's own cores.
if (isNativeShell()) void usableCores();

export function defaultRenderWorkers(): number {
  // A worker spends much of each photo waiting for the host's decoder and
  // encoder: on two cores two workers still leave the page its frames (and
  // draw faster than one); from three cores up one core is left to the page.
  return workerBudget(usableCoresNow(), 4);
}

export function createBrowserIo(options: BrowserIoOptions): PanelIo<BrowserRendered> {
  let pool: RenderPool | null = null;
  const poolOf = () => {
    if (options.workers <= 0 || typeof Worker === 'undefined') return null;
    try {
      pool ??= new RenderPool(options.workers);
    } catch {
      options.workers = 0;
    }
    return pool;
  };
  const host = new HostQueue();

  async function renderOnPage(req: RenderRequest): Promise<BrowserRendered> {
    const blob = await sourceBlobOf(req.image);
    const url = URL.createObjectURL(blob);
    try {
      const img = await loadImageElement(url);
      const tooLarge = drawableSizeError(img.naturalWidth, img.naturalHeight);
      if (tooLarge) throw new Error(tooLarge);
      if (req.mode === 'modify' && req.modifierConfig) {
        const config: ImageModifierConfig = {
          ...req.modifierConfig,
          originalWidth: img.naturalWidth,
          originalHeight: img.naturalHeight,
          format: req.format,
          quality: req.quality,
          autoFormat: req.autoFormat,
        };
        // Rows from the engine's worker: the page neither draws nor reads the full-size picture.
        return renderedOf(await ImageModifier.modifyImagePixels(img, config));
      }
      return renderedOf(await applyWatermarkLayers(img, req.layers, req.watermarkConfig));
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  const sourceOf = (r: BrowserRendered) => r.source ?? released();
  const staging = new PixelBuffers();

  /**
   * A host call on the drawing's pixels (a staged copy of a transit
   * buffer's); `lent` says nothing touches them until the call settles.
   */
  async function withHostPixels<T>(
    r: BrowserRendered,
    call: (source: RgbaPixels | PageCanvas, lent: boolean) => Promise<T>,
  ): Promise<T> {
    const source = sourceOf(r);
    if (!r.transit || 'getContext' in source) return call(source, false);
    const data = await staging.copyOf(source.data);
    try {
      return await call({ width: source.width, height: source.height, data }, true);
    } finally {
      staging.give(data.buffer as ArrayBuffer);
    }
  }

  return {
    async render(req) {
      const workers = req.mode === 'watermark' ? poolOf() : null;
      if (!workers) return renderOnPage(req);
      const source = await workerSourceOf(req.image, workers.buffers);
      return renderedOf(await workers.render(source, stackOf(req.layers, req.watermarkConfig)), workers.buffers);
    },
    async write(r, path, type, quality) {
      if (isNativeShell()) {
        await host.run(() =>
          withHostPixels(r, (source, lent) => encodeImageToFile(source, type, quality, path, { lendPixels: lent })),
        );
        return true;
      }
      const bytes = await encodeImage(sourceOf(r), type, quality);
      return writeOutputFile(bytes, pathBaseName(path), path);
    },
    async exists(path) {
      if (!isNativeShell()) return false;
      try {
        await commands.getFileStats(path);
        return true;
      } catch (err) {
        // The host's answer for a missing path; any other refusal (a folder
        // of that name) still means the name is taken.
        return !String(err instanceof Error ? err.message : err).includes('File not found');
      }
    },
    encode: (r, type, quality) =>
      host.run(() => withHostPixels(r, (source, lent) => encodeImage(source, type, quality, { lendPixels: lent }))),
    async askSavePath(fileName: string, type: EncodeType) {
      const ext = type === 'image/jpeg' ? 'jpg' : type.slice('image/'.length);
      return dialog.save({ defaultPath: fileName, filters: [{ name: ext.toUpperCase(), extensions: [ext] }] });
    },
    async download(r, fileName, type) {
      const bytes = await encodeImage(sourceOf(r), type, 0.9);
      downloadBlob(bytes, fileName, type);
    },
  };
}
