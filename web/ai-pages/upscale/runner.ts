// One upscale of one library image with the page's settings: the picture is
// read through the library's accessors (a disk photo is read on demand and
// let go after), decoded off the page's thread, and handed to the
// interpolation or the model upscaler.
import { modelsByUsage, type ModelEntry } from '../../ai';
import { imageDamage, loadImageBlob, type SharedImage } from '../../library';
import { computeTargetSize, decodePicture, upscalePixels, upscaleWithModelPixels, WorkerBitmap, type UpscaleConfig } from './engineApi';
import type { EngineProgress, ShownBitmap, UpscaledPicture } from './flows';

/** Long side of a result's display copy: sharp up to about 100 % on a large screen. */
export const DISPLAY_LONG_SIDE = 4096;

type Rgba = { data: Uint8ClampedArray; width: number; height: number };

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
function pictureOf(pixels: Rgba, display: ImageBitmap | null, opaque: boolean): UpscaledPicture {
  let shown: ShownBitmap | null = display && new WorkerBitmap(display);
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

const loadFailed = (image: SharedImage) => new Error(`图片加载失败: ${image.objectUrl || image.name}`);

/** The photo as a bitmap on the page, for the interpolation's resamplers. */
async function decode(image: SharedImage): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(await loadImageBlob(image), { imageOrientation: 'from-image' });
  } catch {
    throw loadFailed(image);
  }
}

/** The photo's pixels for the model, decoded in the engine's worker: the page's thread never decodes it. */
async function decodeForModel(image: SharedImage): Promise<Rgba> {
  try {
    return await decodePicture(await loadImageBlob(image));
  } catch {
    throw loadFailed(image);
  }
}

/**
 * The web view draws what it could read of a damaged file: such a photo
 * fails instead of making a broken result. The host's check and the decode
 * read the file side by side; the check's verdict comes first.
 */
async function checkedDecode<T>(image: SharedImage, decoding: Promise<T>, release: (picture: T) => void): Promise<T> {
  const decoded = decoding.then(
    (picture) => ({ picture, error: null as unknown }),
    (error: unknown) => ({ picture: null, error }),
  );
  const damage = await imageDamage(image).catch(() => null);
  const { picture, error } = await decoded;
  if (damage) {
    if (picture !== null) release(picture);
    throw new Error(`图片解码失败：${damage}`);
  }
  if (picture === null) throw error;
  return picture;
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
  const displayLongSide = shown ? DISPLAY_LONG_SIDE : 0;
  if (entry) {
    const source = await checkedDecode(image, decodeForModel(image), () => undefined);
    const { scale } = computeTargetSize(source.width, source.height, config);
    const out = await upscaleWithModelPixels(source, entry, scale, onProgress, { signal, displayLongSide });
    return pictureOf(out.pixels, out.display, true);
  }
  const bitmap = await checkedDecode(image, decode(image), (b) => b.close());
  try {
    const out = await upscalePixels(bitmap, config, { displayLongSide });
    onProgress?.(1, 0, 0);
    return pictureOf(out.pixels, out.display, false);
  } finally {
    bitmap.close();
  }
}
