export const defaultUpscaleConfig = Object.freeze({
    method: 'high-quality',
    targetWidth: 0,
    targetHeight: 0,
    scale: 2,
    preserveAspect: true,
    sharpen: 30,
    format: 'png',
    quality: 0.92,
});
export const MAX_UPSCALE_SIDE = 16_384;
export const MAX_UPSCALE_PIXELS = 268_435_456;
export const UPSCALE_TEXTS = {
    sourceEmpty: '源图尺寸为 0',
    tooLarge: (width, height) => `目标尺寸过大 (${width}× ${height})，请缩小或换 AI 分块模式`,
    blackOutput: 'AI 推理返回全黑（显存不足导致 GPU 计算中断）。请改用较小的放大倍率，或切换到「插值」模式。',
    encodeFailed: 'canvas.toBlob 返回 null',
};
/**
 * The output size for a source: both targets as given; one target with the
 * source's aspect; neither with `scale` (2 when it is not above 0).
 */
export function computeTargetSize(sourceWidth, sourceHeight, config) {
    const tw = config.targetWidth ?? 0;
    const th = config.targetHeight ?? 0;
    const r = sourceWidth / sourceHeight;
    if (tw > 0 && th > 0)
        return { width: tw, height: th, scale: Math.max(tw / sourceWidth, th / sourceHeight) };
    if (tw > 0)
        return { width: tw, height: Math.round(tw / r), scale: tw / sourceWidth };
    if (th > 0) {
        const width = Math.round(th * r);
        return { width, height: th, scale: width / sourceWidth };
    }
    const scale = (config.scale ?? 0) > 0 ? config.scale : 2;
    return { width: Math.round(sourceWidth * scale), height: Math.round(sourceHeight * scale), scale };
}
/** Throws the size text when a picture of this size could not be made here. */
export function checkOutputSize(width, height) {
    if (width > MAX_UPSCALE_SIDE || height > MAX_UPSCALE_SIDE || width * height > MAX_UPSCALE_PIXELS) {
        throw new Error(UPSCALE_TEXTS.tooLarge(width, height));
    }
}
