// The page's side of the pipeline worker. A full-size canvas call (the
// rotation, the resize, a border) is one call of several hundred
// milliseconds on a 24 MP photo, and nothing can split it on the page; in a
// worker on OffscreenCanvas it blocks no frame. What stays here is cut in
// bands that each fit a frame: the source goes over as ImageBitmap bands
// (an exact copy, premultiplied like the canvas itself, so the worker's
// pictures are byte-identical to the page's) and the result comes back as
// RGBA rows written into the caller's canvas a band per task. Not as an
// ImageBitmap: drawImage here only records the draw, and the first read of
// the canvas then replays it all at once (0.3–0.8 s on a fresh 22 MP
// canvas), while putImageData lands at once, a band's worth at a time.
import { usableCoresNow } from '../../framework/cores';
import { CanvasUnavailableError, context2d, createCanvas } from '../../imaging/canvas';
import { nextTask } from './pipeline';
import { WorkerCallError, WorkerClient } from '../../framework/workers';
import { fromWireError } from './pipelineMessages';
/** Pixels per band drawn on the page: about 10 ms of drawImage here, a fraction of a frame. */
export const PAGE_BAND_PIXELS = 1_000_000;
export function bandList(width, height, maxPixels = PAGE_BAND_PIXELS) {
    const rows = Math.max(1, Math.floor(maxPixels / Math.max(1, width)));
    const out = [];
    for (let y = 0; y < height; y += rows)
        out.push([y, Math.min(height, y + rows)]);
    return out;
}
export class PipelineWorker {
    client;
    ready;
    broken = null;
    nextId = 1;
    /** How many kernel workers the last picture's kernels ran on inside the worker (0: on the worker's own thread). */
    kernelWorkers = 0;
    /** One picture in the worker at a time: its canvases are reused from one to the next. */
    queue = Promise.resolve();
    /** The pixel buffer of the last result, sent back with the next picture. */
    spare = null;
    constructor(spawn) {
        this.client = new WorkerClient({
            spawn,
            label: '图像处理线程',
            // A worker that broke takes its canvases and the picture it was sent
            // with it; a fresh one would get bands of a picture it never began, so
            // this road is done and `pipelineWorker()` decides about a new one.
            onBroken: (err) => this.fail(new Error(err.message)),
        });
        this.ready = this.client.call({ kind: 'hello' }).then((hello) => {
            if (!hello.ready)
                this.fail(new Error(`图像处理线程无法绘图: ${hello.reason ?? ''}`));
            return hello.ready;
        }, (err) => {
            this.fail(err instanceof Error ? err : new Error(String(err)));
            return false;
        });
    }
    get failed() {
        return this.broken;
    }
    fail(err) {
        this.broken ??= err;
    }
    terminate() {
        this.fail(new Error('图像处理线程已关闭'));
        this.client.terminate();
    }
    /**
     * The pipeline for one picture into a page canvas; null when this road
     * cannot take it (the worker is gone, cannot draw, or the source cannot
     * become an ImageBitmap), so the caller runs the page road instead. Errors
     * of the picture itself (too large, a bad size) are thrown as the page
     * road throws them.
     */
    async run(source, width, height, config, edgeCache) {
        const reply = await this.request(source, width, height, config, edgeCache, 'canvas', null);
        if (!reply)
            return null;
        const { result } = reply;
        if (result.kind === 'bitmap')
            return drawInBands(result.bitmap);
        const out = await putInBands(result.pixels, result.width, result.height);
        this.spare = result.pixels;
        return out;
    }
    /**
     * The pipeline for one picture as unpremultiplied RGBA rows, translucent
     * or not, with nothing drawn on the page; `reuse` (an earlier result the
     * caller is done with) is filled instead of a new buffer when it has the
     * size. Null as for `run`.
     */
    async runPixels(source, width, height, config, edgeCache, reuse) {
        const reply = await this.request(source, width, height, config, edgeCache, 'pixels', reuse);
        if (!reply)
            return null;
        const { result } = reply;
        // The worker answers a pixel request with rows; a bitmap here is a fault of the worker.
        if (result.kind !== 'pixels') {
            result.bitmap.close();
            throw new Error('图像处理线程返回了无法读取的结果');
        }
        return { width: result.width, height: result.height, data: new Uint8ClampedArray(result.pixels) };
    }
    async request(source, width, height, config, edgeCache, want, reuse) {
        if (!(await this.ready) || this.broken)
            return null;
        const w = Math.max(1, Math.round(width));
        const h = Math.max(1, Math.round(height));
        const edge = edgeCache.get(source) ?? null;
        const reply = await this.serial(() => this.stream(source, w, h, config, edge, want, reuse)).catch((err) => {
            // The worker broke under this picture: the page road draws it.
            if (this.broken || (err instanceof WorkerCallError && err.reason !== 'reply'))
                return null;
            throw err;
        });
        if (!reply)
            return null;
        if (!reply.ok) {
            const err = fromWireError(reply.error);
            if (err instanceof CanvasUnavailableError) {
                // The worker's canvases are worthless now; ending it gives their
                // memory back, and the page road tries (and fails loudly in turn).
                console.warn('图像处理线程无法分配画布，改在页面线程处理', err);
                this.terminate();
                return null;
            }
            throw err;
        }
        if (reply.edge)
            edgeCache.set(source, reply.edge);
        this.kernelWorkers = reply.kernelWorkers;
        return reply;
    }
    serial(op) {
        const run = this.queue.then(op, op);
        this.queue = run.catch(() => undefined);
        return run;
    }
    /** Sends one picture band by band; null when the source cannot become bitmaps. */
    async stream(source, w, h, config, edge, want, reuse) {
        if (this.broken)
            throw this.broken;
        const id = this.nextId++;
        this.client.post({ kind: 'begin', id, width: w, height: h });
        for (const [y0, y1] of bandList(w, h)) {
            let bitmap;
            try {
                bitmap = await createImageBitmap(source, 0, y0, w, y1 - y0);
            }
            catch (err) {
                console.warn('图片无法交给图像处理线程，改在页面线程处理', err);
                return null;
            }
            if (this.broken) {
                bitmap.close();
                throw this.broken;
            }
            this.client.post({ kind: 'band', id, y: y0, bitmap }, [bitmap]);
        }
        if (this.broken)
            throw this.broken;
        // A pixel result belongs to the caller: only what the caller hands back is refilled.
        const spare = want === 'pixels' ? reuse : this.spare;
        if (want === 'canvas')
            this.spare = null;
        return (await this.client.call({ kind: 'run', id, config, edge, spare, want, cores: usableCoresNow() }, { transfer: spare ? [spare] : [] }));
    }
}
// An opaque result goes into a read-optimised canvas: plain memory written
// in place (3–13 ms a band here), where the default canvas paid 0.3 s on its
// first write. Opaque pixels read back the same from either kind; translucent
// ones do not (the two kinds unpremultiply differently), so a translucent
// result keeps the default canvas, as on the page road.
function newContext(width, height, readOptimised) {
    const out = createCanvas(width, height);
    const ctx = context2d(out, readOptimised);
    if (!ctx)
        throw new Error('canvas 2d 上下文不可用');
    return { out, ctx };
}
/** A page canvas holding the rows, written a band per task so no single call holds a frame. */
async function putInBands(pixels, width, height) {
    const { out, ctx } = newContext(width, height, true);
    const stride = width * 4;
    for (const [y0, y1] of bandList(width, height)) {
        const rows = new Uint8ClampedArray(pixels, y0 * stride, (y1 - y0) * stride);
        ctx.putImageData(new ImageData(rows, width, y1 - y0), 0, y0);
        await nextTask();
    }
    return out;
}
/**
 * A page canvas holding `bitmap` (a result with translucent pixels, or one
 * that cannot be read). A draw here is only recorded until something reads
 * the canvas; reading one pixel after each band makes each band land in its
 * own task instead of all at the caller's first read.
 */
async function drawInBands(bitmap) {
    const { width, height } = bitmap;
    try {
        const { out, ctx } = newContext(width, height, false);
        for (const [y0, y1] of bandList(width, height)) {
            ctx.drawImage(bitmap, 0, y0, width, y1 - y0, 0, y0, width, y1 - y0);
            try {
                ctx.getImageData(0, y0, 1, 1);
            }
            catch {
                // A tainted result cannot be read; its draws land at the first paint.
            }
            await nextTask();
        }
        return out;
    }
    finally {
        bitmap.close();
    }
}
let shared;
function canRunOffThread() {
    return (typeof Worker !== 'undefined' &&
        typeof OffscreenCanvas !== 'undefined' &&
        typeof createImageBitmap === 'function' &&
        typeof document !== 'undefined');
}
export function createPipelineWorker() {
    return new PipelineWorker(() => new Worker(new URL('./pipeline.worker.ts', import.meta.url), { type: 'module', name: 'velmora-pipeline' }));
}
/**
 * A worker that died or ran out of canvas memory is replaced on next use,
 * this many times; past that every picture takes the page road.
 */
export const PIPELINE_WORKER_RESTARTS = 3;
let restarts = 0;
/** The page's pipeline worker, or null where the page road must run (no workers, no OffscreenCanvas, a worker that keeps failing). */
export function pipelineWorker() {
    if (shared !== undefined && !shared?.failed)
        return shared;
    if (shared?.failed) {
        if (restarts >= PIPELINE_WORKER_RESTARTS)
            return null;
        restarts++;
        shared.terminate();
    }
    if (!canRunOffThread())
        return (shared = null);
    try {
        shared = createPipelineWorker();
    }
    catch {
        shared = null;
    }
    return shared;
}
/**
 * For tests and benchmarks: null runs every picture on the page road,
 * undefined makes a fresh worker on next use. The previous worker is
 * returned, still running, so it can be put back.
 */
export function setPipelineWorker(worker) {
    const previous = shared;
    shared = worker;
    return previous;
}
