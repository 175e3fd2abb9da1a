export const RATIO_PRESETS = [
    { label: '1:1', tip: '1:1 正方形', a: 1, b: 1 },
    { label: '3:4', tip: '3:4 竖版', a: 3, b: 4 },
    { label: '4:3', tip: '4:3 横版', a: 4, b: 3 },
    { label: '9:16', tip: '9:16 竖版', a: 9, b: 16 },
    { label: '16:9', tip: '16:9 横版', a: 16, b: 9 },
];
/** Size used for ratios while the picture's own size is not known yet. */
const UNKNOWN_SIDE = 1000;
/** The largest a:b box inside the picture, and the crop window centred. */
export function applyRatio(config, a, b) {
    const W = config.originalWidth || UNKNOWN_SIDE;
    const H = config.originalHeight || UNKNOWN_SIDE;
    const r = a / b;
    const size = W / H > r ? { width: Math.round(H * r), height: H } : { width: W, height: Math.round(W / r) };
    return { ...size, xOffset: 0, yOffset: 0 };
}
export function isRatioActive(config, a, b) {
    if (!config.width || !config.height)
        return false;
    return Math.abs(config.width / config.height - a / b) <= 0.01;
}
const WHOLE = (r) => !r || (Math.abs(r.x) <= 0.001 && Math.abs(r.y) <= 0.001 && Math.abs(r.w - 1) <= 0.001 && Math.abs(r.h - 1) <= 0.001);
export const STARTING_CROP = Object.freeze({ x: 0.25, y: 0.25, w: 0.5, h: 0.5 });
/** The changes of choosing a size mode. */
export function sizeModeChange(config, mode) {
    if (mode === 'stretch')
        return { mode };
    const change = { mode, preserveAspectRatio: false };
    // An expanding border would grow a cropped picture past its chosen size.
    if (config.borderMode === 'expand')
        change.borderMode = 'inner';
    if (WHOLE(config.cropRegion))
        change.cropRegion = { ...STARTING_CROP };
    return change;
}
export const MIN_CROP_PX = 10;
/**
 * The crop window after typing n pixels for one axis: held between 10 px
 * and the whole side, and centred on that axis.
 */
export function freeCropAxis(region, axis, n, original) {
    const base = region ?? { x: 0, y: 0, w: 1, h: 1 };
    const value = Number.isFinite(n) ? n : 0;
    const size = Math.min(1, Math.max(MIN_CROP_PX / original, value / original));
    return axis === 'w' ? { ...base, w: size, x: (1 - size) / 2 } : { ...base, h: size, y: (1 - size) / 2 };
}
/** The output size the size panel's tag shows, or null while the picture's size is unknown. */
export function outputSizeOf(config) {
    const W = config.originalWidth;
    const H = config.originalHeight;
    if (!W || !H)
        return null;
    if (config.mode === 'freeCrop') {
        const r = config.cropRegion;
        return { width: Math.round((r?.w ?? 1) * W), height: Math.round((r?.h ?? 1) * H) };
    }
    return { width: config.width || W, height: config.height || H };
}
export const OUTPUT_LABEL = {
    stretch: '拉伸后输出',
    crop: '比例裁剪后输出',
    freeCrop: '自由裁剪后输出',
};
/** The size after a rotation of `rotation` degrees (normalised). */
export function rotatedSize(w, h, rotation) {
    return rotation === 90 || rotation === 270 ? { width: h, height: w } : { width: w, height: h };
}
/** ((rotation + step) mod 360 + 360) mod 360. */
export function stepRotation(rotation, step) {
    return (((rotation + step) % 360) + 360) % 360;
}
