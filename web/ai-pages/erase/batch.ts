// One mask over many images: the erase batch (written into files) and the
// relay (results added to the relay library). The web view's pieces arrive
// through `EraseBatchDeps`, so Node tests run the whole road with fakes.
// The mask goes to the engine as its alpha plane, stretched to each image;
// each picture and each result is let go as soon as it is done with, so the
// pieces can reuse a few buffers over the whole batch.
import type { ModelEntry } from '../../ai';
import { makeImageId, planExportFile, stripExtension, type ExportSettings, type SharedImage } from '../../library/model';
import { batchTarget, encodingOf, mimeOfEncoding, type Encoding } from '../shared/exportRoad';
import type { EnginePixels } from '../../imaging/canvas';
import type { InpaintOptions, InpaintOutcome } from '../shared/engines';
import { ERASE_SUFFIX, stretchRows, type MaskPlane } from './model';

/** Mask pixels stretched per task. */
const STRETCH_BAND = 2_000_000;

export interface Sized {
  width: number;
  height: number;
}

export interface EraseBatchDeps<C extends Sized> {
  loadImage(image: SharedImage): Promise<C>;
  /** The inpainting engine; a batch gives it no feather, so its minimum applies. */
  runInpaint(entry: ModelEntry, image: C, mask: MaskPlane, options: InpaintOptions): Promise<Pick<InpaintOutcome, 'pixels'>>;
  encode(pixels: EnginePixels, type: `image/${Encoding}`, quality: number): Promise<Uint8Array>;
  encodeToFile(pixels: EnginePixels, type: `image/${Encoding}`, quality: number, path: string): Promise<unknown>;
  /** Lets a picture's pixels go now rather than when the collector runs (the engine may have taken them already). */
  release(picture: C): void;
  /** A result is written (or failed): its pixels are free for the next image. */
  recycle(result: EnginePixels): void;
  /** The batch is over: whatever was kept for its next image can go. */
  end(): void;
  objectUrl(blob: Blob): string;
  now(): number;
  yieldLoop(): Promise<void>;
}

export interface BatchReport {
  done: number;
  total: number;
  currentName: string;
  p: number;
  avgMs: number | null;
}

export interface EraseBatchResult {
  ok: number;
  failed: number;
  total: number;
}

export interface EraseBatchRequest<C extends Sized> {
  images: readonly SharedImage[];
  mask: MaskPlane | null;
  model: ModelEntry | null;
  onProgress: (report: BatchReport) => void;
  /** Absent: relay. Present (the empty text when the user chose none): batch into files. */
  folder?: string;
  settings: ExportSettings;
  quality: number;
  upsertRelayImages: (images: readonly SharedImage[]) => void;
  log?: (message: string, ...rest: unknown[]) => void;
  deps: EraseBatchDeps<C>;
}

/** A relay image: PNG bytes and a record that says so. */
export function relayImageOf(source: SharedImage, bytes: Uint8Array, width: number, height: number, objectUrl: (blob: Blob) => string): SharedImage {
  const blob = new Blob([bytes as BlobPart], { type: 'image/png' });
  return {
    id: makeImageId('airemove'),
    name: `${stripExtension(source.name)}${ERASE_SUFFIX}`,
    objectUrl: objectUrl(blob),
    size: blob.size,
    width,
    height,
    mimeType: 'image/png',
    sourceBlob: blob,
    relayFrom: source.id,
    stashedFrom: source.id,
    library: 'relay',
  };
}

/**
 * Runs the mask over every image in order. On the folder road each result
 * is encoded and written by the host as soon as it is made, so a kill keeps
 * every file finished before it. The next image is read while this one
 * runs, and this one is written while the next runs (one write at a time,
 * in order): the engine never waits for the decoder or the encoder, and the
 * batch holds at most three pictures at once, so memory stays flat.
 */
export async function eraseWithMaskBatch<C extends Sized>(req: EraseBatchRequest<C>): Promise<EraseBatchResult> {
  const { images, mask, model, deps, onProgress } = req;
  const log = req.log ?? ((...args: unknown[]) => console.warn(...args));
  const n = images.length;
  if (!mask || mask.width <= 0 || mask.height <= 0 || !model || n === 0) return { ok: 0, failed: 0, total: 0 };
  const durations: number[] = [];
  const relayed: SharedImage[] = [];
  let ok = 0;
  let failed = 0;

  const load = (i: number): Promise<C> | null => {
    if (i >= n) return null;
    const loading = deps.loadImage(images[i]);
    // Its failure is counted when its turn comes.
    loading.catch(() => undefined);
    return loading;
  };

  /** Encodes and writes one result (or encodes it for the relay), counts it and lets its pixels go. */
  const write = async (i: number, result: EnginePixels): Promise<void> => {
    const image = images[i];
    try {
      if (req.folder === undefined) {
        const png = await deps.encode(result, 'image/png', 1);
        relayed.push(relayImageOf(image, png, result.width, result.height, deps.objectUrl));
      } else {
        const plan = planExportFile(req.settings, image.name, image.path, ERASE_SUFFIX, image.sourceDir, i + 1, n);
        const target = batchTarget(plan, image.path, req.folder);
        // The file's name says its format (an overwrite keeps the source's): encode in that format.
        await deps.encodeToFile(result, mimeOfEncoding(encodingOf(plan.lockedFormat)), req.quality, target);
      }
      ok++;
    } catch (e) {
      log(req.folder === undefined ? '[AiRemove] 消除失败:' : '[AiRemove] 批量保存失败:', image.name, e);
      failed++;
    } finally {
      deps.recycle(result);
    }
  };

  // Consecutive images of one size share one stretched mask.
  let stretched: MaskPlane = mask;
  const maskFor = async (width: number, height: number): Promise<MaskPlane> => {
    if (stretched.width === width && stretched.height === height) return stretched;
    if (mask.width === width && mask.height === height) return (stretched = mask);
    const out: MaskPlane = { width, height, alpha: new Uint8Array(width * height) };
    // In bands with a pause between them: a photo's whole plane at once would hold the page's frames.
    const band = Math.max(1, Math.floor(STRETCH_BAND / width));
    for (let y = 0; y < height; y += band) {
      if (y > 0) await deps.yieldLoop();
      stretchRows(mask, out, y, Math.min(height, y + band));
    }
    return (stretched = out);
  };

  let writing: Promise<void> = Promise.resolve();
  let next = load(0);
  for (let i = 0; i < n; i++) {
    const image = images[i];
    const avgMs = durations.length > 0 ? durations.reduce((a, b) => a + b, 0) / durations.length : null;
    onProgress({ done: i, total: n, currentName: image.name, p: 0, avgMs });
    const started = deps.now();
    let picture: C | null = null;
    try {
      try {
        picture = await (next as Promise<C>);
      } finally {
        // One read at a time: the next starts once this one is in.
        next = load(i + 1);
      }
      const plane = await maskFor(picture.width, picture.height);
      const onFraction = (f: number) => onProgress({ done: i, total: n, currentName: image.name, p: f, avgMs });
      const result = (await deps.runInpaint(model, picture, plane, { onProgress: onFraction })).pixels;
      deps.release(picture);
      picture = null;
      durations.push(deps.now() - started);
      await writing;
      writing = write(i, result);
    } catch (e) {
      log('[AiRemove] 消除失败:', image.name, e);
      failed++;
    } finally {
      if (picture) deps.release(picture);
    }
    await deps.yieldLoop();
  }
  await writing;
  deps.end();
  onProgress({ done: n, total: n, currentName: '', p: 0, avgMs: null });
  if (req.folder === undefined && relayed.length > 0) req.upsertRelayImages(relayed);
  return { ok, failed, total: n };
}
