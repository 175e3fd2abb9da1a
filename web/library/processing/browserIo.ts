// The panel's road in the web view: watermark photos are decoded and drawn
// by a pool of workers; the adjustment engine runs on the page (it has its
// own kernel workers); the host encodes and writes each file atomically.
import { ImageModifier } from '../../adjust/engine/ImageModifier';
import type { ImageModifierConfig } from '../../adjust/engine/config';
import { commands, dialog, isNativeShell } from '../../framework';
import { encodeImage, encodeImageToFile, type EncodeType, type RgbaPixels } from '../../framework/encode';
import type { WatermarkConfig, WatermarkLayer } from '../../watermark/layers';
import { renderWatermarkLayers } from '../../watermark/render';
import { downloadBlob, writeOutputFile } from '../outputFile';
import { pathBaseName } from '../paths';
import type { PanelIo } from './engine';
import { drawableSizeError } from './limits';
import type { Rendered, RenderRequest } from './road';
import type { RenderJob, RenderReply } from './render.worker';
import type { PanelImage } from './types';

type PageCanvas = HTMLCanvasElement | OffscreenCanvas;

export interface BrowserRendered extends Rendered {
  /** Pixels from a worker, or a canvas drawn on the page; null once released. */
  source: RgbaPixels | PageCanvas | null;
}

/** The image's bytes: kept by the library, else read from disk, else from its object URL. */
export async function sourceBlobOf(image: PanelImage): Promise<Blob> {
  if (image.sourceBlob) return image.sourceBlob;
  if (image.path && isNativeShell()) return new Blob([await commands.readFileBinary(image.path)]);
  if (image.objectUrl) return (await fetch(image.objectUrl)).blob();
  throw new Error('图片加载失败');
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

class RenderPool {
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

  async render(photo: Blob, layers: WatermarkLayer[]): Promise<RgbaPixels> {
    const worker = await this.take();
    const id = ++this.next;
    try {
      const reply = await new Promise<RenderReply>((resolve) => {
        worker.onmessage = (e: MessageEvent<RenderReply>) => {
          if (e.data.id === id) resolve(e.data);
        };
        worker.onerror = (e) => resolve({ id, ok: false, error: e.message || '水印渲染线程出错' });
        worker.postMessage({ id, photo, layers } satisfies RenderJob);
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

function renderedOf(source: RgbaPixels | PageCanvas): BrowserRendered {
  const r: BrowserRendered = {
    width: source.width,
    height: source.height,
    source,
    release: () => {
      if (r.source && 'getContext' in r.source) {
        // A page canvas keeps its backing store until it is shrunk.
        r.source.width = 0;
        r.source.height = 0;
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

export function defaultRenderWorkers(): number {
  const cores = typeof navigator !== 'undefined' && navigator.hardwareConcurrency ? navigator.hardwareConcurrency : 2;
  return Math.max(1, Math.min(4, cores - 1));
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
        return renderedOf(await ImageModifier.modifyImage(img, config));
      }
      return renderedOf(await applyWatermarkLayers(img, req.layers, req.watermarkConfig));
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  const sourceOf = (r: BrowserRendered) => r.source ?? released();

  return {
    async render(req) {
      const workers = req.mode === 'watermark' ? poolOf() : null;
      if (!workers) return renderOnPage(req);
      let blob: Blob;
      try {
        blob = await sourceBlobOf(req.image);
      } catch {
        throw new Error('图片加载失败');
      }
      return renderedOf(await workers.render(blob, stackOf(req.layers, req.watermarkConfig)));
    },
    async write(r, path, type, quality) {
      if (isNativeShell()) {
        await host.run(() => encodeImageToFile(sourceOf(r), type, quality, path));
        return true;
      }
      const bytes = await encodeImage(sourceOf(r), type, quality);
      return writeOutputFile(bytes, pathBaseName(path), path);
    },
    encode: (r, type, quality) => host.run(() => encodeImage(sourceOf(r), type, quality)),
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
