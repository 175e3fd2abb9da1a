// The upscale page's writes: the single export, the batch over the library,
// the relay into the relay library and the stash into the library's front.
// Everything outside (the upscale itself, encoding, writing, dialogs,
// settings, counters) comes in through `UpscaleFlowHost`, so Node tests run
// every road with fakes.
import type { BatchResult, BatchStats } from '../../common/pageTypes';
import type { EncodeSource, EncodeType } from '../../framework';
import {
  joinPath,
  makeImageId,
  planExportFile,
  stripExtension,
  type ExportPlan,
  type ExportSettings,
  type SharedImage,
} from '../../library/model';
import { UPSCALE_SUFFIX } from './model';

/** An upscaled picture; `release` lets its pixels go. */
/** A kept bitmap handing out copies at the sizes it is shown at. */
export interface ShownBitmap {
  readonly width: number;
  readonly height: number;
  scaled(width: number, height: number): Promise<ImageBitmap>;
  close(): void;
}

export interface UpscaledPicture {
  source: EncodeSource;
  width: number;
  height: number;
  /** Every pixel opaque (the models' output): the encoder may skip its alpha scan. */
  opaque: boolean;
  /** A reduced copy to show, when the picture was made to be shown. */
  readonly display?: ShownBitmap | null;
  /** Lets its pixels go (and its display copy). */
  release(): void;
}

export type EngineProgress = (fraction: number, tilesDone: number, tilesTotal: number) => void;

export interface UpscaleFlowHost {
  native: boolean;
  /** Upscales one library image with the page's current settings. */
  upscale(image: SharedImage, onProgress?: EngineProgress): Promise<UpscaledPicture>;
  encode(source: EncodeSource, type: EncodeType, quality: number, opaque: boolean): Promise<Uint8Array>;
  /** Encodes and writes atomically on the host: the bytes never come back to the page. */
  encodeToFile(source: EncodeSource, type: EncodeType, quality: number, path: string, opaque: boolean): Promise<void>;
  write(bytes: Uint8Array, path: string): Promise<void>;
  /** The save dialog; rejects when it cannot be used. */
  saveDialog(fileName: string, filterName: string, extension: string): Promise<string | null>;
  download(bytes: Uint8Array, fileName: string, type: string): void;
  /** The folder question; rejects when it cannot be asked. */
  selectFolder(): Promise<string | null>;
  loadSettings(): ExportSettings;
  saveSettings(settings: ExportSettings): void;
  report(stats: BatchStats): void;
  now(): number;
}

export const NO_PLACE = '没有可用的导出位置';
const ZERO: BatchStats = { completed: 0, processing: 0, failed: 0, total: 0 };

const messageOf = (err: unknown) => (err instanceof Error ? err.message : typeof err === 'string' ? err : String(err));

/** The encoder's type and its name for a plan's format ("jpg" is encoded as "jpeg"). */
export function encodingOfPlan(plan: Pick<ExportPlan, 'lockedFormat'>): { type: EncodeType; name: 'png' | 'jpeg' | 'webp' } {
  const name = plan.lockedFormat === 'jpg' ? 'jpeg' : plan.lockedFormat;
  return { type: `image/${name}`, name };
}

function hasTypeExtension(path: string, type: EncodeType): boolean {
  const lower = path.toLowerCase();
  if (type === 'image/jpeg') return lower.endsWith('.jpg') || lower.endsWith('.jpeg');
  return lower.endsWith(type === 'image/webp' ? '.webp' : '.png');
}

/**
 * Writes a picture to a known path. The host encodes and writes in one step
 * when the path carries the type's extension (its encoder needs it); any
 * other path (a source replaced in place under a foreign extension) gets the
 * encoded bytes through the atomic file write.
 */
export async function writePicture(picture: UpscaledPicture, type: EncodeType, quality: number, path: string, host: UpscaleFlowHost): Promise<void> {
  if (hasTypeExtension(path, type)) return host.encodeToFile(picture.source, type, quality, path, picture.opaque);
  const bytes = await host.encode(picture.source, type, quality, picture.opaque);
  await host.write(bytes, path);
}

/** Where a single export writes: the source itself, the plan's folder, or nothing known (the save dialog). */
export function singleTarget(plan: ExportPlan, image: Pick<SharedImage, 'path'>): string | null {
  if (plan.isOverwrite && plan.canOverwrite && image.path) return image.path;
  if (plan.folder) return joinPath(plan.folder, plan.fileName);
  return null;
}

/**
 * `exportCurrentImage`: the selected image's result (cached, or made now)
 * written as the export settings plan it. True when a file was written.
 */
export async function exportCurrent(
  image: SharedImage | null,
  result: () => Promise<UpscaledPicture>,
  host: UpscaleFlowHost,
  alert: (text: string) => void,
): Promise<boolean> {
  if (!image) return false;
  host.report({ completed: 0, processing: 1, failed: 0, total: 1 });
  try {
    const picture = await result();
    const plan = planExportFile(host.loadSettings(), image.name, image.path, UPSCALE_SUFFIX, image.sourceDir);
    const { type, name } = encodingOfPlan(plan);
    const target = singleTarget(plan, image);
    if (!host.native) {
      host.download(await host.encode(picture.source, type, plan.quality, picture.opaque), plan.fileName, type);
    } else if (target) {
      await writePicture(picture, type, plan.quality, target, host);
    } else {
      let chosen: string | null;
      try {
        chosen = await host.saveDialog(plan.fileName, name.toUpperCase(), name);
      } catch {
        // No dialog to ask with: the bytes go out as a download.
        host.download(await host.encode(picture.source, type, plan.quality, picture.opaque), plan.fileName, type);
        host.report({ completed: 1, processing: 0, failed: 0, total: 1 });
        return true;
      }
      if (!chosen) {
        host.report(ZERO);
        return false;
      }
      await writePicture(picture, type, plan.quality, chosen, host);
    }
    host.report({ completed: 1, processing: 0, failed: 0, total: 1 });
    return true;
  } catch (err) {
    console.error('[Upscale] 导出失败:', err);
    alert(`导出失败: ${messageOf(err)}`);
    host.report({ completed: 0, processing: 0, failed: 1, total: 1 });
    return false;
  }
}

/** Whether a planned file has no place of its own (the batch then asks once for a folder). */
export function lacksPlace(plan: ExportPlan): boolean {
  return plan.isOverwrite ? !plan.canOverwrite && !plan.degradedFolder : !plan.folder;
}

/** Where a batch image goes: the source for a real overwrite, else the plan's folder or the chosen one. */
export function batchTarget(plan: ExportPlan, image: Pick<SharedImage, 'path'>, chosenFolder: string | null): string {
  if (plan.isOverwrite && plan.canOverwrite && image.path) return image.path;
  const folder = (plan.isOverwrite ? plan.degradedFolder : plan.folder) || chosenFolder;
  if (!folder) throw new Error(NO_PLACE);
  return joinPath(folder, plan.fileName);
}

export interface BatchHooks {
  /** Image i (0-based) of n starts. */
  imageStart(index: number, total: number, name: string): void;
  /** The engine's reports for the image under way. */
  engineProgress: EngineProgress;
  /** Image i finished in `ms` (written or not). */
  imageDone(index: number, ms: number): void;
  onProgress?: (done: number, total: number) => void;
}

/**
 * `startBatchProcessing`: upscales and writes every image in library order.
 * A failure outside one image's own steps ends the run with the images
 * written so far counted as written and the rest as failed, never as a
 * cancel: the user must learn that images are missing.
 */
export async function runBatch(images: readonly SharedImage[], host: UpscaleFlowHost, hooks: BatchHooks): Promise<BatchResult> {
  const n = images.length;
  if (n === 0) return { success: 0, failed: 0, total: 0, canceled: 0 };
  let success = 0;
  let failed = 0;
  try {
    let settings = host.loadSettings();
    const plans = images.map((img, i) => planExportFile(settings, img.name, img.path, UPSCALE_SUFFIX, img.sourceDir, i + 1, n));
    let chosen: string | null = null;
    if (host.native && plans.some(lacksPlace)) {
      try {
        chosen = await host.selectFolder();
      } catch (err) {
        console.error('[Upscale] 选择导出文件夹失败:', err);
      }
      if (!chosen) {
        host.report(ZERO);
        return { success: 0, failed: 0, total: 0, canceled: n };
      }
      settings = { ...settings, outputFolder: chosen };
      host.saveSettings(settings);
    }
    host.report({ completed: 0, processing: Math.min(1, n), failed: 0, total: n });
    for (let i = 0; i < n; i++) {
      const image = images[i];
      const plan = plans[i];
      hooks.imageStart(i, n, image.name);
      const started = host.now();
      let picture: UpscaledPicture | null = null;
      try {
        picture = await host.upscale(image, hooks.engineProgress);
        hooks.imageDone(i, host.now() - started);
        const { type } = encodingOfPlan(plan);
        if (host.native) {
          await writePicture(picture, type, plan.quality, batchTarget(plan, image, chosen), host);
        } else {
          host.download(await host.encode(picture.source, type, plan.quality, picture.opaque), plan.fileName, type);
        }
        success++;
      } catch (err) {
        console.error('[Upscale] 批量失败:', image.name, err);
        failed++;
      } finally {
        picture?.release();
      }
      hooks.onProgress?.(i + 1, n);
      host.report({ completed: success + failed, processing: 1, failed, total: n });
    }
    host.report({ completed: success, processing: 0, failed, total: n });
    return { success, failed, total: n, canceled: 0 };
  } catch (err) {
    console.error('[Upscale] 批量整体失败:', err);
    failed = n - success;
    host.report({ completed: success, processing: 0, failed, total: n });
    return { success, failed, total: n, canceled: 0 };
  }
}

/** The relay and stash results are PNG whatever the export settings say: their record says "image/png". */
export const RESULT_TYPE = 'image/png';

export interface ResultHost {
  upscale: UpscaleFlowHost['upscale'];
  encode: UpscaleFlowHost['encode'];
  toUrl(blob: Blob): string;
  now(): number;
}

async function pngOf(picture: UpscaledPicture, host: ResultHost): Promise<Blob> {
  const bytes = await host.encode(picture.source, RESULT_TYPE, 1, picture.opaque);
  if (!bytes || bytes.length === 0) throw new Error('放大结果为空');
  return new Blob([bytes as BlobPart], { type: RESULT_TYPE });
}

export const resultName = (image: Pick<SharedImage, 'name'>) => `${stripExtension(image.name)}${UPSCALE_SUFFIX}.png`;

export interface RelayHooks {
  imageStart(index: number, total: number, name: string): void;
  engineProgress: EngineProgress;
  imageDone(index: number, ms: number): void;
  onProgress: (done: number, total: number) => void;
  hand(images: SharedImage[]): void;
}

/** The relay runner: upscaled copies of a library's images join the relay library; their number. */
export async function relayUpscaled(images: readonly SharedImage[], host: ResultHost, hooks: RelayHooks): Promise<number> {
  const n = images.length;
  if (n === 0) return 0;
  try {
    hooks.onProgress(0, n);
    const out: SharedImage[] = [];
    for (let i = 0; i < n; i++) {
      const image = images[i];
      hooks.imageStart(i, n, image.name);
      const started = host.now();
      let picture: UpscaledPicture | null = null;
      try {
        picture = await host.upscale(image, hooks.engineProgress);
        hooks.imageDone(i, host.now() - started);
        const blob = await pngOf(picture, host);
        out.push({
          id: makeImageId('upscale'),
          name: resultName(image),
          objectUrl: host.toUrl(blob),
          size: blob.size,
          width: picture.width,
          height: picture.height,
          mimeType: RESULT_TYPE,
          sourceDir: image.sourceDir,
          sourceBlob: blob,
          library: 'relay',
          relayFrom: image.id,
        });
      } catch (err) {
        console.error('[Upscale] 批量接力单张失败:', image.name, err);
      } finally {
        picture?.release();
      }
      hooks.onProgress(i + 1, n);
    }
    if (out.length > 0) hooks.hand(out);
    return out.length;
  } catch (err) {
    console.error('[Upscale] 批量接力失败:', err);
    return 0;
  }
}

export interface StashTarget {
  replace(id: string, patch: Partial<SharedImage>): void;
  select(id: string): void;
  addToFront(image: SharedImage): void;
}

/** The stash runner: the selected image, upscaled, back into the library. */
export async function stashUpscaled(
  image: SharedImage | null,
  request: { mode: string; replaceId?: string | null },
  host: ResultHost,
  target: StashTarget,
): Promise<'ok' | 'error' | 'empty'> {
  if (!image) return 'empty';
  let picture: UpscaledPicture | null = null;
  try {
    picture = await host.upscale(image);
    const blob = await pngOf(picture, host);
    const fields = {
      name: resultName(image),
      objectUrl: host.toUrl(blob),
      size: blob.size,
      width: picture.width,
      height: picture.height,
      mimeType: RESULT_TYPE,
      sourceBlob: blob,
      stashed: true,
    };
    if (request.mode === 'replace' && request.replaceId) {
      target.replace(request.replaceId, fields);
      target.select(request.replaceId);
    } else {
      target.addToFront({ id: makeImageId('upscale-stash'), ...fields, sourceDir: image.sourceDir, stashedFrom: image.id });
    }
    return 'ok';
  } catch (err) {
    console.error('[Upscale] 接力当前放大结果失败:', err);
    return 'error';
  } finally {
    picture?.release();
  }
}
