import { gaussianBlurPlane } from './gaussian';
export const MATTING_TEXTS = {
    black: 'AI 抠图返回全黑/全透明（显存不足导致 GPU 计算中断或模型异常）。请重试，或更换设备后重试。',
    transparent: '抠图结果为全透明（模型未识别出主体）。请换一张主体更明确的图片。',
};
const MEAN = [0.485, 0.456, 0.406];
const STD = [0.229, 0.224, 0.225];
/** The model's input side: the session's static height and width, 512 where it leaves them free. */
export function mattingInputSize(dims) {
    const at = (i) => {
        const d = dims?.[i];
        return typeof d === 'number' && Number.isInteger(d) && d > 0 ? d : 512;
    };
    return { width: at(3), height: at(2) };
}
/** [1, 3, h, w] planar red, green, blue, each (byte / 255 − mean) / deviation. */
export function mattingTensor(scaled) {
    const n = scaled.width * scaled.height;
    const t = new Float32Array(3 * n);
    const d = scaled.data;
    for (let c = 0; c < 3; c++) {
        const mean = MEAN[c];
        const inv = 1 / STD[c];
        const plane = c * n;
        for (let i = 0; i < n; i++)
            t[plane + i] = (d[i * 4 + c] / 255 - mean) * inv;
    }
    return { data: t, dims: [1, 3, scaled.height, scaled.width] };
}
/**
 * The model's output as an opaque grey picture of its own size (the last two
 * dimensions). All values at or under 0.0001 fail as a black matte; values
 * above 1.001 or below −0.001 are logits, else probabilities clamped to 0..1.
 */
export function matteFromOutput(out) {
    const dims = out.dims;
    const height = dims.length >= 2 ? dims[dims.length - 2] : 0;
    const width = dims.length >= 1 ? dims[dims.length - 1] : 0;
    const n = width * height;
    if (!(n > 0) || out.data.length < n)
        throw new Error(MATTING_TEXTS.black);
    const v = out.data;
    let max = -Infinity;
    let min = Infinity;
    for (let i = 0; i < n; i++) {
        if (v[i] > max)
            max = v[i];
        if (v[i] < min)
            min = v[i];
    }
    if (!(max > 0.0001))
        throw new Error(MATTING_TEXTS.black);
    const logits = max > 1.001 || min < -0.001;
    const data = new Uint8ClampedArray(n * 4);
    for (let i = 0; i < n; i++) {
        const p = logits ? 1 / (1 + Math.exp(-v[i])) : Math.min(1, Math.max(0, v[i]));
        const g = Math.round(255 * p);
        data[i * 4] = g;
        data[i * 4 + 1] = g;
        data[i * 4 + 2] = g;
        data[i * 4 + 3] = 255;
    }
    return { width, height, data };
}
/** A copy of the picture (or the picture itself, `inPlace`) with the matte's grey as alpha; fails when no pixel's alpha is above 1. */
export function cutOut(image, matte, inPlace = false) {
    const data = inPlace ? image.data : new Uint8ClampedArray(image.data);
    let visible = false;
    for (let i = 3; i < data.length; i += 4) {
        const a = matte.data[i - 3];
        data[i] = a;
        if (a > 1)
            visible = true;
    }
    if (!visible)
        throw new Error(MATTING_TEXTS.transparent);
    return { width: image.width, height: image.height, data };
}
/** Steps 1–2: the picture stretched to the model's input and normalised. */
export function planMatting(image, inputDims, scale) {
    const { width, height } = mattingInputSize(inputDims);
    return mattingTensor(scale(image, { x: 0, y: 0, w: image.width, h: image.height }, width, height, 'low'));
}
/** Steps 4–6: the matte at the picture's size and the cut-out. */
export function finishMatting(image, output, scale, inPlace = false) {
    const small = matteFromOutput(output);
    const matte = scale(small, { x: 0, y: 0, w: small.width, h: small.height }, image.width, image.height, 'low');
    return { pixels: cutOut(image, matte, inPlace), matte };
}
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
/** Sharpness 0.5..6 (0 or missing = 1), shrink −20..20, feather 0..20 (missing = 0). */
export function clampRefine(sharpness, shrink, feather) {
    const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
    const s = num(sharpness);
    return { sharpness: s === 0 ? 1 : clamp(s, 0.5, 6), shrink: clamp(num(shrink), -20, 20), feather: clamp(num(feather), 0, 20) };
}
/** The levels table from the matte's grey to alpha. */
export function levelsTable(sharpness, shrink) {
    const centre = 128 - 5 * shrink;
    const half = 128 / sharpness;
    const low = clamp(centre - half, 0, 254);
    const span = Math.max(low + 1, Math.min(centre + half, 255)) - low;
    const table = new Uint8Array(256);
    for (let g = 0; g < 256; g++)
        table[g] = clamp(Math.round((255 * (g - low)) / span), 0, 255);
    return table;
}
/**
 * A pixel's level in a grey picture: red × alpha / 255. A mask painted only
 * inside a marked area is transparent elsewhere, and a transparent pixel
 * read back may carry any colour; it counts as 0.
 */
export function greyLevels(p) {
    const n = p.width * p.height;
    const out = new Uint8Array(n);
    const d = p.data;
    for (let i = 0; i < n; i++)
        out[i] = Math.round((d[i * 4] * d[i * 4 + 3]) / 255);
    return out;
}
function sameSize(a, b, what) {
    if (a.width !== b.width || a.height !== b.height)
        throw new Error(`${what} 尺寸 ${b.width} × ${b.height} 与原图 ${a.width} × ${a.height} 不一致`);
}
/** The source with a refined alpha (a copy, or the source itself when `inPlace`); its colours are untouched. */
export function refineMattePixels(source, matte, params, options = {}, inPlace = false) {
    const { width, height } = source;
    sameSize(source, matte, '蒙版');
    const p = clampRefine(params.sharpness, params.shrink, params.feather);
    let levels = greyLevels(matte);
    if (p.feather > 0.05)
        levels = gaussianBlurPlane(levels, width, height, p.feather);
    const table = levelsTable(p.sharpness, p.shrink);
    const erase = options.eraseMask ? (sameSize(source, options.eraseMask, '擦除蒙版'), greyLevels(options.eraseMask)) : null;
    const restore = options.restoreMask ? (sameSize(source, options.restoreMask, '恢复蒙版'), greyLevels(options.restoreMask)) : null;
    const r = options.regionRect;
    const rx0 = r ? Math.max(0, Math.floor(r.x)) : 0;
    const ry0 = r ? Math.max(0, Math.floor(r.y)) : 0;
    const rx1 = r ? Math.min(width, Math.ceil(r.x + r.w)) : width;
    const ry1 = r ? Math.min(height, Math.ceil(r.y + r.h)) : height;
    const data = inPlace ? source.data : new Uint8ClampedArray(source.data);
    for (let y = 0; y < height; y++) {
        const inRows = y >= ry0 && y < ry1;
        for (let x = 0; x < width; x++) {
            const i = y * width + x;
            if (!inRows || x < rx0 || x >= rx1) {
                data[i * 4 + 3] = 0;
                continue;
            }
            const own = table[clamp(Math.round(levels[i]), 0, 255)];
            let alpha = own;
            if (erase && erase[i] > 0)
                alpha = Math.min(alpha, 255 - erase[i]);
            if (restore && restore[i] > 0)
                alpha = alpha + (restore[i] / 255) * (own - alpha);
            data[i * 4 + 3] = Math.round(alpha);
        }
    }
    return { width, height, data };
}
