// One upscale of one library image with the page's settings: the picture is
// read through the library's accessors (a disk photo is read on demand and
// let go after), decoded off the page's thread, and handed to the
// interpolation or the model upscaler.
import { modelsByUsage } from '../../ai';
import { imageDamage, loadImageBlob } from '../../library';
import { computeTargetSize, upscale, upscaleWithModel } from './engineApi';
export const upscaleModels = () => modelsByUsage('upscale');
function pictureOf(canvas, opaque) {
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
async function decode(image) {
    try {
        return await createImageBitmap(await loadImageBlob(image), { imageOrientation: 'from-image' });
    }
    catch {
        throw new Error(`图片加载失败: ${image.objectUrl || image.name}`);
    }
}
/**
 * Upscales one image. With the AI switch on and a model chosen the model
 * runs (its output is opaque); otherwise the interpolation method. An
 * aborted run rejects with the runtime's cancellation and gives no picture.
 */
export async function upscaleImage(image, choice, onProgress, signal) {
    const { config, ai, modelId } = choice;
    let entry = null;
    if (ai && modelId) {
        entry = upscaleModels().find((m) => m.id === modelId) ?? null;
        if (!entry)
            throw new Error(`未找到 AI 模型: ${modelId}`);
    }
    // The web view draws what it could read of a damaged file: such a photo fails instead of making a broken result.
    const damage = await imageDamage(image).catch(() => null);
    if (damage)
        throw new Error(`图片解码失败：${damage}`);
    const bitmap = await decode(image);
    try {
        if (!entry) {
            const out = await upscale(bitmap, config);
            onProgress?.(1, 0, 0);
            return pictureOf(out.canvas, false);
        }
        const { scale } = computeTargetSize(bitmap.width, bitmap.height, config);
        const out = await upscaleWithModel(bitmap, entry, null, scale, onProgress, { signal });
        return pictureOf(out.canvas, true);
    }
    finally {
        bitmap.close();
    }
}
