// One upscale of one library image with the page's settings: the picture is
// read through the library's accessors (a disk photo is read on demand and
// let go after), then handed to the interpolation or the model upscaler.
import { loadModelBytes, modelsByUsage, type ModelEntry } from '../../ai';
import { imageDamage, withDecodedImage, type SharedImage } from '../../library';
import { computeTargetSize, upscale, upscaleWithModel, type UpscaleConfig, type UpscaleRun } from './engineApi';
import type { EngineProgress, UpscaledPicture } from './flows';

export interface RunChoice {
  config: UpscaleConfig;
  ai: boolean;
  modelId: string | null;
}

export const upscaleModels = (): ModelEntry[] => modelsByUsage('upscale');

function pictureOf(run: UpscaleRun, opaque: boolean): UpscaledPicture {
  const canvas = run.canvas;
  return {
    source: canvas,
    width: canvas.width,
    height: canvas.height,
    opaque,
    release: () => {
      // A canvas with no pixels lets its memory go at once rather than at the next collection.
      canvas.width = 0;
      canvas.height = 0;
    },
  };
}

/**
 * Upscales one image. With the AI switch on and a model chosen the model
 * runs (its output is opaque); otherwise the interpolation method.
 */
export async function upscaleImage(image: SharedImage, choice: RunChoice, onProgress?: EngineProgress): Promise<UpscaledPicture> {
  const { config, ai, modelId } = choice;
  let entry: ModelEntry | null = null;
  if (ai && modelId) {
    entry = upscaleModels().find((m) => m.id === modelId) ?? null;
    if (!entry) throw new Error(`未找到 AI 模型: ${modelId}`);
  }
  // The web view draws what it could read of a damaged file: such a photo fails instead of making a broken result.
  const damage = await imageDamage(image).catch(() => null);
  if (damage) throw new Error(`图片解码失败：${damage}`);
  const bytes = entry ? await loadModelBytes(entry) : null;
  let decoded = false;
  let run: UpscaleRun;
  try {
    run = await withDecodedImage(image, async (img) => {
      decoded = true;
      if (!entry || !bytes) {
        const out = await upscale(img, config);
        onProgress?.(1, 0, 0);
        return out;
      }
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const ctx = canvas.getContext('2d');
      if (!ctx) throw new Error('无法创建画布');
      ctx.drawImage(img, 0, 0);
      try {
        const { scale } = computeTargetSize(canvas.width, canvas.height, config);
        return await upscaleWithModel(canvas, entry, bytes, scale, onProgress);
      } finally {
        canvas.width = 0;
        canvas.height = 0;
      }
    });
  } catch (err) {
    if (!decoded) throw new Error(`图片加载失败: ${image.objectUrl || image.name}`);
    throw err;
  }
  return pictureOf(run, entry !== null);
}
