// The panel's road in the web view: a page that draws off the page's thread
// (the watermark page) has its photos drawn by a pool of its render workers
// (a JPEG on disk decoded by the host, several at once, anything else by the
// worker itself); any other page draws on the page (the adjustment engine
// has its own kernel workers); the host encodes and writes each file
// atomically. A page that offers marks has a JPEG the host decodes take the
// host road instead (`hostRoad.ts`): its workers draw only the marks; so
// does the adjustment page when the host repeats every step it asks for.
import { carryExif, MAKER_NOTE_MOVED } from '../adjust/engine';
import { BufferPool } from '../framework/bufferPool';
import { commands, decodeFailedText, decodeImageInto, DecodeDamaged, DecodeRefused, dialog, hostErrorCode, isNativeShell, usableCores, usableCoresNow, workerBudget, WorkerClient } from '../framework';
import { encodeImage, encodeImageToFile, type EncodeType, type RgbaPixels } from '../framework/encode';
import { drawableSizeError } from '../imaging/limits';
import { diskSourceOf, downloadBlob, hasImageBytes, imageDamage, imageFormatOf, loadImageBlob, pathBaseName, whenRead, writeOutputFile } from '../library/model';
import type { PageExport, PanelImage, SharedImage } from '../library/model';
import type { PanelIo } from './engine';
import type { Rendered, RenderRequest } from './road';
import type { AllocJob } from './alloc.worker';
import { RenderPool, RenderPoolBroken } from './renderPool';
import { compositeBytes, releaseMarks, renderAdjusted, renderMarks, writeMarked, type HostMarks } from './hostRoad';

type PageCanvas = HTMLCanvasElement | OffscreenCanvas;

export interface BrowserRendered extends Rendered {
  /** Pixels from a worker, or a canvas drawn on the page; null once released. */
  source: RgbaPixels | PageCanvas | null;
  /** The pixels are in a transit buffer: the host sees only a copy of them. */
  transit: boolean;
  /**
   * Every pixel is known to be opaque: a JPEG the host decoded, with layers
   * drawn source-over onto it. The encoder then skips its alpha scan.
   */
  opaque: boolean;
  /** On the host road: the photo stays with the host, which blends these marks onto it. */
  marks?: HostMarks | null;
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

/**
 * Fails a photo whose data is damaged before the web view's decoder draws
 * what it could read of it. A file that cannot even be read for the check
 * is left to the load that follows (which reports that).
 */
async function refuseDamaged(image: PanelImage): Promise<void> {
  let damage: string | null = null;
  try {
    damage = await imageDamage(sharedOf(image));
  } catch {
    return;
  }
  if (damage) throw new DecodeDamaged(damage);
}

/** The photo as the worker takes it: pixels the host decoded, else its file. */
async function workerSourceOf(image: PanelImage, buffers: PixelBuffers): Promise<PhotoSource> {
  const path = hostDecodablePath(image);
  if (path) {
    try {
      const decoded = await decodeImageInto(path, (n) => buffers.take(n), nextTask);
      return { pixels: { width: decoded.width, height: decoded.height, data: decoded.data } };
    } catch (err) {
      // A file the host leaves to the web view (a colour profile, CMYK, not
      // really a JPEG) or cannot read: the web view's decoder answers for
      // it. Damaged data fails the photo (DecodeDamaged is no refusal).
      if (!(err instanceof DecodeRefused)) throw err;
    }
  }
  await refuseDamaged(image);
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
  } catch (err) {
    throw new Error(decodeFailedText((err instanceof Error && err.message) || '无法识别的图片数据'));
  }
  return img;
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
  private readonly client = new WorkerClient<AllocJob, { buffer: ArrayBuffer | null }>({
    spawn: () => new Worker(new URL('./alloc.worker.ts', import.meta.url), { type: 'module' }),
    label: '缓冲区线程',
  });
  /** Set once the worker failed: from then on the page makes its buffers itself, as without workers. */
  private failed = false;

  async make(byteLength: number): Promise<ArrayBuffer> {
    if (typeof Worker !== 'undefined' && !this.failed) {
      try {
        const { buffer } = await this.client.call({ byteLength });
        if (buffer && buffer.byteLength === byteLength) return buffer;
      } catch {
        this.failed = true;
        this.client.terminate();
      }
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
 * between frames. Each set keeps a few photos' worth at most (a batch of
 * many sizes takes a larger kept buffer through a view of its first bytes)
 * and lets go after a few idle seconds, so a finished batch holds nothing.
 */
class PixelBuffers {
  private readonly pool: BufferPool;
  private static readonly SLICE = 8 << 20;

  constructor(capBytes: number, name: string) {
    this.pool = new BufferPool({ capBytes, name });
  }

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

  clear(): void {
    this.pool.clear();
  }

  /** A view of exactly `byteLength` bytes at the start of a kept or new buffer. */
  async take(byteLength: number): Promise<Uint8Array> {
    return new Uint8Array(this.pool.take(byteLength, { larger: true }) ?? (await maker.make(byteLength)), 0, byteLength);
  }
}

/** A few 24 MP photos' pixels: the transit set serves every photo in flight, the staging set one encode at a time. */
const TRANSIT_CAP = 384 << 20;
const STAGING_CAP = 192 << 20;

type PhotoSource = { pixels: { width: number; height: number; data: Uint8Array } } | { photo: Blob };

/** The render workers and the buffers photos travel in to them. */
class RenderWorkers {
  readonly buffers = new PixelBuffers(TRANSIT_CAP, 'photo-transit');
  readonly pool: RenderPool;

  constructor(size: number, spawn: () => Worker) {
    this.pool = new RenderPool({ size, spawn, onIdle: () => this.buffers.clear() });
  }

  async render(source: PhotoSource, settings: unknown): Promise<RgbaPixels> {
    // Decoded pixels move to the worker and come back drawn in the same buffer.
    const reply =
      'pixels' in source
        ? await this.pool.render({ pixels: source.pixels, settings }, [source.pixels.data.buffer as ArrayBuffer])
        : await this.pool.render({ photo: source.photo, settings }, []);
    if (!('data' in reply)) throw new Error('渲染结果无效');
    return { width: reply.width, height: reply.height, data: reply.data };
  }

  dispose(): void {
    this.pool.dispose();
    this.buffers.clear();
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

/** A host-road drawing as the host road's calls take it. */
const marked = (r: BrowserRendered) => r as BrowserRendered & { marks: HostMarks | null };

function released(): never {
  throw new Error('图片数据已释放');
}

function renderedOf(source: RgbaPixels | PageCanvas, buffers?: PixelBuffers, opaque = false): BrowserRendered {
  const r: BrowserRendered = {
    width: source.width,
    height: source.height,
    source,
    transit: buffers !== undefined,
    opaque,
    release: () => {
      if (r.source && 'getContext' in r.source) {
        // A page canvas keeps its backing store until it is shrunk.
        r.source.width = 0;
        r.source.height = 0;
      } else if (r.source && buffers) {
        // Written (or given up): the next photo of this size is drawn in it.
        const { buffer, byteOffset } = r.source.data;
        if (byteOffset === 0) buffers.give(buffer as ArrayBuffer);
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

/** The panel's record of a photo once its import has read it (see `RoadIo.ready`). */
async function readyImage(image: PanelImage): Promise<PanelImage> {
  if (image.objectUrl || image.sourceBlob || !image.path) return image;
  const filled = await whenRead(image.path);
  if (!filled?.objectUrl) return image;
  const { objectUrl, size, exifDateTime, exifAltitude, exifLatitude, exifLongitude } = filled;
  return { ...image, objectUrl, size: size ?? image.size, exifDateTime, exifAltitude, exifLatitude, exifLongitude };
}

export function createBrowserIo(options: BrowserIoOptions): PanelIo<BrowserRendered> {
  let pool: RenderWorkers | null = null;
  const poolOf = (page: PageExport) => {
    const worker = page.worker;
    if (!worker || options.workers <= 0 || typeof Worker === 'undefined') return null;
    // One road serves one page: its workers are that page's.
    pool ??= new RenderWorkers(options.workers, () => worker.spawn());
    // Workers that keep dying leave the photos to the page's road.
    return pool.pool.broken ? null : pool;
  };
  const host = new HostQueue();

  async function renderOnPage(req: RenderRequest): Promise<BrowserRendered> {
    await refuseDamaged(req.image);
    const blob = await sourceBlobOf(req.image);
    const url = URL.createObjectURL(blob);
    try {
      const img = await loadImageElement(url);
      const tooLarge = drawableSizeError(img.naturalWidth, img.naturalHeight);
      if (tooLarge) throw new Error(tooLarge);
      return renderedOf(await req.page.renderOnPage(img, req.config, { format: req.format, quality: req.quality, autoFormat: req.autoFormat }));
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  const sourceOf = (r: BrowserRendered) => r.source ?? released();
  const staging = new PixelBuffers(STAGING_CAP, 'encode-staging');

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
    ready: readyImage,
    async render(request) {
      const req = { ...request, image: await readyImage(request.image) };
      const onHost = (drawn: { width: number; height: number; marks: HostMarks }) => {
        const r: BrowserRendered = { ...drawn, source: null, transit: false, opaque: true, release: () => releaseMarks(r) };
        return r;
      };
      const adjustable = req.page.hostAdjust ? hostDecodablePath(req.image) : null;
      const adjusted = adjustable ? await renderAdjusted(req, adjustable) : null;
      if (adjusted) return onHost(adjusted);
      const workers = poolOf(req.page);
      if (!workers || !req.page.worker) return renderOnPage(req);
      try {
        const path = req.page.marks ? hostDecodablePath(req.image) : null;
        const drawn = path ? await renderMarks(req, path, workers.pool) : null;
        if (drawn) return onHost(drawn);
      } catch (err) {
        if (err instanceof RenderPoolBroken) return renderOnPage(req);
        throw err;
      }
      const source = await workerSourceOf(req.image, workers.buffers);
      try {
        // Decoded pixels come only from a JPEG, which has no alpha; the
        // layers draw source-over, which keeps an opaque pixel opaque.
        const opaque = 'pixels' in source;
        return renderedOf(await workers.render(source, req.page.worker.settings(req.config)), workers.buffers, opaque);
      } catch (err) {
        if (err instanceof RenderPoolBroken) return renderOnPage(req);
        throw err;
      }
    },
    dispose() {
      pool?.dispose();
      pool = null;
      staging.clear();
    },
    async write(r, path, type, quality, replaces) {
      const carries = isNativeShell() && replaces && type !== 'image/png';
      const sourceBytes = async () => new Uint8Array(await (await sourceBlobOf(replaces!)).arrayBuffer());
      const noteCarried = (carried?: { makerNoteMoved: boolean }) => {
        if (carried?.makerNoteMoved) console.warn(`[ProcessingPanel] ${pathBaseName(path)}: ${MAKER_NOTE_MOVED}`);
      };
      if (r.marks) {
        // The host writes the file it kept; only an overwrite's header comes to the page, for the source's EXIF.
        const done = await writeMarked(marked(r), path, type, quality, (bytes) => writeOutputFile(bytes, pathBaseName(path), path), carries ? sourceBytes : undefined);
        noteCarried(done.carried);
        return done.written;
      }
      if (carries) {
        // The encoded file comes back to the page to take the source's EXIF before it is written.
        const source = await sourceBytes();
        const encoded = await host.run(() => withHostPixels(r, (pixels, lent) => encodeImage(pixels, type, quality, { lendPixels: lent, opaque: r.opaque })));
        const carried = carryExif(source, encoded, r.width, r.height);
        noteCarried(carried);
        return writeOutputFile(carried.bytes, pathBaseName(path), path);
      }
      if (isNativeShell()) {
        await host.run(() =>
          withHostPixels(r, (source, lent) => encodeImageToFile(source, type, quality, path, { lendPixels: lent, opaque: r.opaque })),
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
        // Only a missing path frees the name; any other refusal (a folder of
        // that name, a denied read) still means the name is taken.
        return hostErrorCode(err) !== 'not-found';
      }
    },
    encode: (r, type, quality) =>
      r.marks
        ? compositeBytes(marked(r), type, quality)
        : host.run(() => withHostPixels(r, (source, lent) => encodeImage(source, type, quality, { lendPixels: lent, opaque: r.opaque }))),
    async askSavePath(fileName: string, type: EncodeType) {
      const ext = type === 'image/jpeg' ? 'jpg' : type.slice('image/'.length);
      return dialog.save({ defaultPath: fileName, filters: [{ name: ext.toUpperCase(), extensions: [ext] }] });
    },
    async download(r, fileName, type) {
      const bytes = r.marks ? await compositeBytes(marked(r), type, 0.9) : await encodeImage(sourceOf(r), type, 0.9);
      downloadBlob(bytes, fileName, type);
    },
  };
}
