// Preset thumbnails: a 44 px square of a base picture with the preset applied.
import { adjustPixels, completeAdjustments, isNeutralAdjustments } from './adjustments';
import { context2d, createCanvas } from '../../imaging/canvas';
import sampleUrl from './filter-preset-sample.jpg';
/** The built-in sample photo (256 × 256): a flowering tree against a blue sky. */
export const filterPresetSampleUrl = sampleUrl;
export const THUMB_SOURCE_CACHE_MAX = 6;
/** Image address → 256 px square base; insertion order is eviction order. */
export const thumbSourceCache = new Map();
export const THUMBNAIL_FAILED_WARNING = '滤镜预设缩略图生成失败（canvas 不可用？）';
export function drawSampleScene(ctx, n) {
    ctx.fillStyle = '#5f9fd8';
    ctx.fillRect(0, 0, n, 0.55 * n);
    ctx.fillStyle = '#6aa832';
    ctx.fillRect(0, 0.55 * n, n, 0.45 * n);
    ctx.fillStyle = '#f5c542';
    ctx.beginPath();
    ctx.arc(0.72 * n, 0.22 * n, 0.12 * n, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = '#e9b68c';
    ctx.fillRect(0.06 * n, 0.72 * n, 0.22 * n, 0.2 * n);
    ctx.fillStyle = '#d8433a';
    ctx.fillRect(0.62 * n, 0.72 * n, 0.32 * n, 0.2 * n);
}
/** A PNG data URL of the preset over the base (or the drawn scene); "" on failure. */
export function renderFilterThumbnail(adjustments, size = 44, base) {
    try {
        const canvas = createCanvas(size, size);
        const ctx = context2d(canvas);
        if (!ctx)
            return '';
        if (base)
            ctx.drawImage(base, 0, 0, size, size);
        else
            drawSampleScene(ctx, size);
        const a = completeAdjustments(adjustments);
        if (!isNeutralAdjustments(a)) {
            const data = ctx.getImageData(0, 0, size, size);
            adjustPixels(data.data, size, size, a);
            ctx.putImageData(data, 0, 0);
        }
        return canvas.toDataURL('image/png');
    }
    catch (err) {
        console.warn(THUMBNAIL_FAILED_WARNING, err);
        return '';
    }
}
/** The centred square of the picture at `url`, scaled to size × size (cached, six addresses). */
export function prepareThumbnailSource(url, size = 256) {
    if (!url)
        return Promise.reject(new Error('底图地址为空'));
    const hit = thumbSourceCache.get(url);
    if (hit)
        return Promise.resolve(hit);
    return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => {
            const w = img.naturalWidth;
            const h = img.naturalHeight;
            if (!w || !h)
                return reject(new Error('底图尺寸为 0'));
            const canvas = createCanvas(size, size);
            const ctx = context2d(canvas);
            if (!ctx)
                return reject(new Error('canvas 2d 上下文不可用'));
            const side = Math.min(w, h);
            ctx.drawImage(img, (w - side) / 2, (h - side) / 2, side, side, 0, 0, size, size);
            if (thumbSourceCache.size >= THUMB_SOURCE_CACHE_MAX) {
                const oldest = thumbSourceCache.keys().next().value;
                if (oldest !== undefined)
                    thumbSourceCache.delete(oldest);
            }
            thumbSourceCache.set(url, canvas);
            resolve(canvas);
        };
        img.onerror = () => reject(new Error('底图加载失败'));
        img.src = url;
    });
}
