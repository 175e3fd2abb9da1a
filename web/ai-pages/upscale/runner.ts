// One upscale of one library image with the page's settings: the picture is
// read through the library's accessors (a disk photo is read on demand and
// let go after), decoded off the page's thread, and handed to the
// interpolation or the model upscaler.
import { modelsByUsage, type ModelEntry } from '../../ai';
import { imageDamage, loadImageBlob, type SharedImage } from '../../library';
import { computeTargetSize, upscalePixels, upscaleWithModelPixels, type UpscaleConfig } from './engineApi';
import type { EngineProgress, UpscaledPicture } from './flows';

/** Long side of a result's display copy: sharp up to about 100 % on a large screen. */
export const DISPLAY_LONG_SIDE = 4096;

export interface RunChoice {
  config: UpscaleConfig;
  ai: boolean;
  modelId: string | null;
}

export const upscaleModels = (): ModelEntry[] => modelsByUsage('upscale');

/**
 * The result as the engine's RGBA rows: the encoder takes them as they are
 * (no canvas to read back), and the page shows only the display copy.
 */
function pictureOf(pixels: { data: Uint8ClampedArray; width: number; height: number }, display: ImageBitmap | null, opaque: boolean): UpscaledPicture {
  let shown = display;
  return {
    source: pixels,
    width: pixels.width,
    height: pixels.height,
    opaque,
    get display() {
      return shown;
    },
    release: () => {
      shown?.close();
      shown = null;
    },
  };
}

async function decode(image: SharedImage): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(await loadImageBlob(image), { imageOrientation: 'from-image' });
  } catch {
    throw new Error(`图片加载失败: ${image.objectUrl || image.name}`);
  }
}

/**
 * Upscales one image. With the AI switch on and a model chosen the model
 * runs (its output is opaque); otherwise the interpolation method. An
 * aborted run rejects with the runtime's cancellation and gives no picture.
 * `shown`: the result is to be shown, so a display copy comes with it.
 */
export async function upscaleImage(image: SharedImage, choice: RunChoice, onProgress?: EngineProgress, signal?: AbortSignal, shown = false): Promise<UpscaledPicture> {
  const { config, ai, modelId } = choice;
  let entry: ModelEntry | null = null;
  if (ai && modelId) {
    entry = upscaleModels().find((m) => m.id === modelId) ?? null;
    if (!entry) throw new Error(`未找到 AI 模型: ${modelId}`);
  }
  // The web view draws what it could read of a damaged file: such a photo fails instead of making a broken result.
  const damage = await imageDamage(image).catch(() => null);
  if (damage) throw new Error(`图片解码失败：${damage}`);
  const bitmap = await decode(image);
  try {
    const displayLongSide = shown ? DISPLAY_LONG_SIDE : 0;
    if (!entry) {
      const out = await upscalePixels(bitmap, config, { displayLongSide });
      onProgress?.(1, 0, 0);
      return pictureOf(out.pixels, out.display, false);
    }
    const { scale } = computeTargetSize(bitmap.width, bitmap.height, config);
    const out = await upscaleWithModelPixels(bitmap, entry, scale, onProgress, { signal, displayLongSide });
    return pictureOf(out.pixels, out.display, true);
  } finally {
    bitmap.close();
  }
}
