// The image engine's steps: one picture and one configuration in, a new
// canvas out, through a fixed order (rotation, perspective, edge trim, size,
// adjustments, border or shape). The steps are written once, as a generator
// that hands its per-pixel work out as jobs: `resizeImage` runs the jobs at
// once on this thread, the asynchronous road on the kernel workers over row
// bands. This module runs on the page and in the pipeline worker alike, so it
// never starts the pipeline worker itself.
import { adjustPixels, completeAdjustments, isNeutralAdjustments } from './adjustments';
import { drawBorder, drawExpandBorder, clipRounded, effectiveBorderWidth, effectiveRadius } from './border';
import { CanvasUnavailableError, checkCanvasSize, context2d, createCanvas, forgetBacking } from '../../imaging/canvas';
import { isIdentityCorners, normalizeRotation, sanitizeModifierConfig } from './config';
import { planEdgeTrim, scanEdgeRatiosPixels, scanSize } from './edgeTrim';
import { warpCoefficients, warpPixels } from './homography';
import { kernelPool } from './pool';
import { planSize } from './sizePlan';
export const ADJUSTMENT_FAILED_WARNING = '图片调整滤镜应用失败（canvas 可能被跨域污染）';
/** Source → angle → the turned source. */
export const rotatedSourceCache = new WeakMap();
/** Source → its last edge scan. */
export const edgeRatioCache = new WeakMap();
export const syncScratch = { warpIn: null, warpOut: null, pixels: new Uint8ClampedArray(0) };
const asyncScratch = { warpIn: null, warpOut: null, pixels: new Uint8ClampedArray(0) };
function scratchCanvas(s, which, width, height) {
    let c = s[which];
    if (!c || c.width !== width || c.height !== height) {
        c = createCanvas(width, height);
        s[which] = c;
    }
    else {
        // A reused canvas holds another picture now: its edge scan is stale.
        edgeRatioCache.delete(c);
    }
    return c;
}
function scratchPixels(s, length) {
    if (s.pixels.length < length)
        s.pixels = new Uint8ClampedArray(length);
    return s.pixels.length === length ? s.pixels : s.pixels.subarray(0, length);
}
function ctxOf(canvas, willRead = false) {
    const ctx = context2d(canvas, willRead);
    if (!ctx)
        throw new Error('canvas 2d 上下文不可用');
    return ctx;
}
export function imageData(pixels, width, rows) {
    return new ImageData(pixels, width, rows);
}
// Lets the page paint between bands (a message task is not clamped like a timeout).
export function nextTask() {
    if (typeof MessageChannel === 'undefined')
        return new Promise((r) => setTimeout(r, 0));
    return new Promise((resolve) => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => {
            ch.port1.close();
            resolve();
        };
        ch.port2.postMessage(null);
    });
}
const READ_BAND_PIXELS = 1_000_000;
/** Reads a canvas into a reused buffer band by band, letting the page paint in between. */
async function readByBands(ctx, width, height, into) {
    const rows = Math.max(1, Math.floor(READ_BAND_PIXELS / width));
    for (let y = 0; y < height; y += rows) {
        const h = Math.min(rows, height - y);
        into.set(ctx.getImageData(0, y, width, h).data, y * width * 4);
        await nextTask();
    }
}
function runJobNow(job) {
    if (job.kind === 'warp') {
        const src = ctxOf(job.from, true).getImageData(0, 0, job.width, job.height).data;
        const dst = scratchPixels(syncScratch, job.width * job.height * 4);
        warpPixels(src, job.width, job.height, job.coeffs, dst);
        ctxOf(job.to).putImageData(imageData(dst, job.width, job.height), 0, 0);
        return;
    }
    const ctx = ctxOf(job.canvas);
    const data = ctx.getImageData(0, 0, job.width, job.height);
    adjustPixels(data.data, job.width, job.height, job.adjustments);
    ctx.putImageData(data, 0, 0);
}
let asyncQueue = Promise.resolve();
async function runJobOnWorkers(job) {
    const pool = kernelPool();
    if (!pool)
        return runJobNow(job);
    const { width, height } = job;
    const whole = scratchPixels(asyncScratch, width * height * 4);
    if (job.kind === 'warp') {
        await readByBands(ctxOf(job.from, true), width, height, whole);
        const out = ctxOf(job.to);
        try {
            await pool.warp(whole, width, height, job.coeffs, (row0, row1, px) => out.putImageData(imageData(px, width, row1 - row0), 0, row0));
        }
        catch (err) {
            if (!pool.failed)
                throw err;
            console.warn('图像处理线程不可用，改在页面线程处理', err);
            const dst = new Uint8ClampedArray(width * height * 4);
            warpPixels(whole, width, height, job.coeffs, dst);
            out.putImageData(imageData(dst, width, height), 0, 0);
        }
        return;
    }
    const ctx = ctxOf(job.canvas);
    await readByBands(ctx, width, height, whole);
    const stride = width * 4;
    try {
        await pool.adjust((row0, row1) => whole.subarray(row0 * stride, row1 * stride), width, height, job.adjustments, (row0, row1, px) => ctx.putImageData(imageData(px, width, row1 - row0), 0, row0));
    }
    catch (err) {
        if (!pool.failed)
            throw err;
        // The bands were copied out of `whole`, so it still holds the unfiltered picture.
        console.warn('图像处理线程不可用，改在页面线程处理', err);
        const copy = new Uint8ClampedArray(whole);
        adjustPixels(copy, width, height, job.adjustments);
        ctx.putImageData(imageData(copy, width, height), 0, 0);
    }
}
function runJobAsync(job) {
    // One picture's jobs at a time: the scratch buffers are shared.
    const run = asyncQueue.then(() => runJobOnWorkers(job));
    asyncQueue = run.catch(() => undefined);
    return run;
}
function isCanvas(source) {
    return ((typeof HTMLCanvasElement !== 'undefined' && source instanceof HTMLCanvasElement) ||
        (typeof OffscreenCanvas !== 'undefined' && source instanceof OffscreenCanvas));
}
export function* pipeline(output, source, width, height, raw, scratch) {
    const config = sanitizeModifierConfig(raw);
    // Only asked for here: drawing on it is proven once it has its final size.
    if (!output.getContext('2d'))
        throw new Error('canvas 2d 上下文不可用');
    let src = source;
    let w = Math.max(1, Math.round(width));
    let h = Math.max(1, Math.round(height));
    const angle = normalizeRotation(config.rotation);
    if (angle !== 0) {
        const rotated = getRotatedSource(src, w, h, angle);
        if (rotated) {
            src = rotated;
            w = rotated.width;
            h = rotated.height;
        }
    }
    if (config.perspectiveCorners && !isIdentityCorners(config.perspectiveCorners)) {
        const k = warpCoefficients(config.perspectiveCorners, w, h, config.perspectiveStyle === 'skew' ? 'skew' : 'rectify');
        if (k) {
            // A canvas of the right size is read where it is: copying a 24 MP
            // canvas into a read-optimised one costs over a second in this web view.
            const direct = isCanvas(src) && src.width === w && src.height === h && context2d(src) ? src : null;
            const from = direct ?? scratchCanvas(scratch, 'warpIn', w, h);
            const fromCtx = context2d(from, !direct);
            if (fromCtx) {
                if (!direct) {
                    fromCtx.clearRect(0, 0, w, h);
                    fromCtx.drawImage(src, 0, 0, w, h);
                }
                const to = scratchCanvas(scratch, 'warpOut', w, h);
                let warped = true;
                try {
                    yield { kind: 'warp', from, to, width: w, height: h, coeffs: k };
                }
                catch (err) {
                    // A picture of foreign origin cannot be read: the step is skipped.
                    if (err instanceof Error && err.name !== 'SecurityError')
                        throw err;
                    warped = false;
                }
                if (warped)
                    src = to;
            }
        }
    }
    const trims = computeEdgeTrim(src, w, h, config);
    const plan = planSize(w, h, trims, config);
    checkCanvasSize(plan.width, plan.height);
    output.width = plan.width;
    output.height = plan.height;
    // Setting the size frees the backing store even at the same size.
    forgetBacking(output);
    ctxOf(output).drawImage(src, plan.sx, plan.sy, plan.sw, plan.sh, 0, 0, plan.width, plan.height);
    const adj = completeAdjustments(config.adjustments);
    if (!isNeutralAdjustments(adj)) {
        try {
            yield { kind: 'adjust', canvas: output, width: plan.width, height: plan.height, adjustments: adj };
        }
        catch (err) {
            console.warn(ADJUSTMENT_FAILED_WARNING, err);
        }
    }
    const bw = effectiveBorderWidth(config, output);
    if (config.borderEnabled && bw > 0) {
        const mode = config.mode === 'crop' || config.mode === 'freeCrop' ? 'inner' : config.borderMode;
        return mode === 'expand' ? drawExpandBorder(output, config, bw) : drawBorder(output, config, bw);
    }
    return clipRounded(output, config, effectiveRadius(config, output.width, output.height));
}
export function runSync(step) {
    let next = step.next();
    while (!next.done) {
        let failure = null;
        try {
            runJobNow(next.value);
        }
        catch (err) {
            failure = err;
        }
        next = failure === null ? step.next() : step.throw(failure);
    }
    return next.value;
}
async function runAsync(step) {
    let next = step.next();
    while (!next.done) {
        let failure = null;
        try {
            await runJobAsync(next.value);
        }
        catch (err) {
            failure = err;
        }
        next = failure === null ? step.next() : step.throw(failure);
    }
    return next.value;
}
export function rotatedSize(width, height, angle) {
    const quarter = angle === 90 || angle === 270;
    return quarter ? { width: height, height: width } : { width, height };
}
/** Draws `source` turned by `angle` into `into`, which has the turned size (false without a 2D context). */
export function drawRotated(into, source, width, height, angle) {
    const ctx = context2d(into);
    if (!ctx)
        return false;
    ctx.save();
    ctx.clearRect(0, 0, into.width, into.height);
    ctx.translate(into.width / 2, into.height / 2);
    ctx.rotate((angle * Math.PI) / 180);
    ctx.drawImage(source, -width / 2, -height / 2, width, height);
    ctx.restore();
    return true;
}
/** The pipeline with its kernels on the workers, into `output` (in a worker: on its OffscreenCanvases). */
export function runPipeline(output, source, width, height, config) {
    return runAsync(pipeline(output, source, width, height, config, asyncScratch));
}
export function getRotatedSource(source, width, height, angle) {
    const key = source;
    let byAngle = rotatedSourceCache.get(key);
    if (!byAngle) {
        byAngle = new Map();
        rotatedSourceCache.set(key, byAngle);
    }
    const { width: cw, height: ch } = rotatedSize(width, height, angle);
    const cached = byAngle.get(angle);
    if (cached && cached.width === cw && cached.height === ch)
        return cached;
    const canvas = createCanvas(cw, ch);
    if (!drawRotated(canvas, source, width, height, angle))
        return null;
    byAngle.set(angle, canvas);
    return canvas;
}
export function computeEdgeTrim(source, width, height, config) {
    return planEdgeTrim(width, height, config, (tol) => detectEdgeRatios(source, width, height, tol));
}
export function detectEdgeRatios(source, width, height, tolerance) {
    const key = source;
    const hit = edgeRatioCache.get(key);
    if (hit && hit.tolerance === tolerance)
        return hit.ratios;
    const ratios = scanEdgeRatios(source, width, height, tolerance);
    edgeRatioCache.set(key, { tolerance, ratios });
    return ratios;
}
export function scanEdgeRatios(source, width, height, tolerance) {
    if (!(width > 0) || !(height > 0))
        return null;
    const { sw, sh } = scanSize(width, height);
    try {
        const canvas = createCanvas(sw, sh);
        const ctx = context2d(canvas, true);
        if (!ctx)
            return null;
        ctx.drawImage(source, 0, 0, sw, sh);
        return scanEdgeRatiosPixels(ctx.getImageData(0, 0, sw, sh).data, sw, sh, tolerance);
    }
    catch (err) {
        // Out of canvas memory is no unreadable picture: trimming nothing would pass unnoticed.
        if (err instanceof CanvasUnavailableError)
            throw err;
        return null;
    }
}
