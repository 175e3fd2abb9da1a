// Resampling for the AI engines. The engines draw pictures scaled (the
// letterbox, the result scaled back, the matte to the picture's size) the
// way a canvas does; the canvas road is what the app uses, the code road is
// a bilinear stand-in for Node tests, where there is no canvas.
import { context2d, createCanvas, forgetBacking } from '../imaging/canvas';
export const newPixels = (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) });
/** Bilinear with pixel centres at half-integers and clamped neighbours, on straight RGBA. */
export const codeScaler = (src, from, width, height) => {
    const out = newPixels(width, height);
    const sx = from.w / width;
    const sy = from.h / height;
    const s = src.data;
    const d = out.data;
    const clampX = (v) => Math.min(from.x + from.w - 1, Math.max(from.x, v));
    const clampY = (v) => Math.min(from.y + from.h - 1, Math.max(from.y, v));
    for (let y = 0; y < height; y++) {
        const fy = from.y + (y + 0.5) * sy - 0.5;
        const y0 = Math.floor(fy);
        const ty = fy - y0;
        const r0 = clampY(y0) * src.width;
        const r1 = clampY(y0 + 1) * src.width;
        for (let x = 0; x < width; x++) {
            const fx = from.x + (x + 0.5) * sx - 0.5;
            const x0 = Math.floor(fx);
            const tx = fx - x0;
            const a = (r0 + clampX(x0)) * 4;
            const b = (r0 + clampX(x0 + 1)) * 4;
            const c = (r1 + clampX(x0)) * 4;
            const e = (r1 + clampX(x0 + 1)) * 4;
            const o = (y * width + x) * 4;
            for (let k = 0; k < 4; k++) {
                const top = s[a + k] + (s[b + k] - s[a + k]) * tx;
                const bottom = s[c + k] + (s[e + k] - s[c + k]) * tx;
                d[o + k] = Math.round(top + (bottom - top) * ty);
            }
        }
    }
    return out;
};
/** Releases a canvas's pixel memory at once (WebKit caps it for the whole web process). */
export function releaseCanvas(canvas) {
    canvas.width = 0;
    canvas.height = 0;
    forgetBacking(canvas);
}
function context(canvas) {
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error('无法创建 canvas 2D 上下文');
    return ctx;
}
/** Puts the part `from` of `src` on a canvas of its own size. */
export function rectToCanvas(src, from) {
    const canvas = createCanvas(from.w, from.h);
    const ctx = context(canvas);
    const part = new ImageData(from.w, from.h);
    for (let y = 0; y < from.h; y++) {
        const at = ((from.y + y) * src.width + from.x) * 4;
        part.data.set(src.data.subarray(at, at + from.w * 4), y * from.w * 4);
    }
    ctx.putImageData(part, 0, 0);
    return canvas;
}
/** Canvases the pixels were read from, still holding them (set by whoever read them). */
let drawnCanvas = () => undefined;
export function setDrawnCanvasLookup(lookup) {
    drawnCanvas = lookup;
}
/** The canvas road: one `drawImage` with the smoothing asked for. */
export const canvasScaler = (src, from, width, height, quality) => {
    const kept = drawnCanvas(src);
    const source = kept ?? rectToCanvas(src, from);
    const sx = kept ? from.x : 0;
    const sy = kept ? from.y : 0;
    const target = createCanvas(width, height);
    try {
        const ctx = context(target);
        ctx.imageSmoothingEnabled = true;
        ctx.imageSmoothingQuality = quality;
        ctx.drawImage(source, sx, sy, from.w, from.h, 0, 0, width, height);
        const img = ctx.getImageData(0, 0, width, height);
        return { width, height, data: img.data };
    }
    finally {
        if (!kept)
            releaseCanvas(source);
        releaseCanvas(target);
    }
};
/** The scaler of the place the code runs in: a canvas where there is one. */
export const defaultScaler = () => (typeof OffscreenCanvas !== 'undefined' || typeof document !== 'undefined' ? canvasScaler : codeScaler);
