// Where the AI engines' pixel work runs. The model runs go through the
// runtime on the page (the host's plug-in is reached from the page only);
// everything per pixel around them (mask scan, crop, letterbox, tensors,
// composite, matte, refinement) runs on the pixel worker, so the page's
// thread only hands pictures over and takes results back. Node tests and a
// web view without workers use the same steps on the calling thread.
import { context2d, createCanvas, sizeOf } from '../imaging/canvas';
import { WorkerClient } from '../framework/workers';
import { finishInpaint, planInpaint } from './inpaint/steps';
import { finishMatting, planMatting, refineMattePixels } from './matting/steps';
import { defaultScaler, releaseCanvas } from './scaler';
import { cornersFromHeatMaps } from './cornerMaps';
import { Cutout } from './matting/cutout';
export const isPixels = (p) => !!p && typeof p === 'object' && 'data' in p && p.data instanceof Uint8ClampedArray && typeof p.width === 'number';
/** How long each step last took on this side (ms), for the benches' breakdown. */
export const stepTimes = {};
function timed(step, work) {
    const t0 = performance.now();
    try {
        return work();
    }
    finally {
        stepTimes[step] = (stepTimes[step] ?? 0) + performance.now() - t0;
    }
}
/** Buffers read for one job alone: the engine may write its result into them. */
const owned = new WeakSet();
/** Reads a drawable picture's pixels through a canvas made for it (released after). */
export function readPicture(source) {
    if (isPixels(source))
        return source;
    const { width, height } = sizeOf(source);
    const canvas = createCanvas(width, height);
    try {
        const ctx = context2d(canvas, true);
        if (!ctx)
            throw new Error('无法创建 canvas 2D 上下文');
        ctx.drawImage(source, 0, 0);
        const img = ctx.getImageData(0, 0, width, height);
        const pixels = { width, height, data: img.data };
        owned.add(pixels);
        return pixels;
    }
    finally {
        releaseCanvas(canvas);
    }
}
/** The error text of a call on a cut-out the road no longer holds (its worker was restarted). */
export const CUTOUT_GONE = '抠图数据已不在处理线程中';
/** The steps on the calling thread, with `scale` for the drawing steps. */
export function localRoad(scale = defaultScaler()) {
    const jobs = new Map();
    const cutouts = new Map();
    const cutout = (key) => {
        const c = cutouts.get(key);
        if (!c)
            throw new Error(CUTOUT_GONE);
        return c;
    };
    let peakBytes = 0;
    const note = (...bufs) => {
        peakBytes = Math.max(peakBytes, bufs.reduce((n, b) => n + (b?.byteLength ?? 0), 0));
    };
    const take = (job, kind) => {
        const j = jobs.get(job);
        jobs.delete(job);
        if (!j || j.kind !== kind)
            throw new Error('AI 处理任务已失效');
        return j;
    };
    return {
        get peakBytes() {
            return peakBytes;
        },
        async inpaintPlan(job, image, mask, feather) {
            const img = readPicture(image);
            const m = readPicture(mask);
            if (m.width !== img.width || m.height !== img.height)
                throw new Error(`标记尺寸 ${m.width} × ${m.height} 与原图 ${img.width} × ${img.height} 不一致`);
            // The mask is only read: its canvas goes before the image's crop is drawn.
            releaseDrawn(m);
            const plan = timed('inpaint plan', () => planInpaint(img, m, feather, scale));
            releaseDrawn(img);
            note(img.data, m.data, plan.soft, plan.image.data, plan.mask.data);
            jobs.set(job, { kind: 'inpaint', image: img, plan: { ...plan, image: { data: new Float32Array(0), dims: [] }, mask: { data: new Float32Array(0), dims: [] } } });
            return { image: plan.image, mask: plan.mask };
        },
        async inpaintFinish(job, output) {
            const j = take(job, 'inpaint');
            const out = timed('inpaint finish', () => finishInpaint(j.image, j.plan, output, scale, owned.has(j.image)));
            note(j.image.data, out.data, j.plan.soft, output.data);
            return out;
        },
        async mattePlan(job, image, inputDims) {
            const img = readPicture(image);
            const t = timed('matte plan', () => planMatting(img, inputDims, scale));
            releaseDrawn(img);
            note(img.data, t.data);
            jobs.set(job, { kind: 'matte', image: img });
            return t;
        },
        async matteFinish(job, output) {
            const j = take(job, 'matte');
            const r = timed('matte finish', () => finishMatting(j.image, output, scale, owned.has(j.image)));
            note(j.image.data, r.pixels.data, r.matte.data, output.data);
            return r;
        },
        async refine(source, matte, params, masks) {
            const s = readPicture(source);
            const m = readPicture(matte);
            const erase = masks.eraseMask ? readPicture(masks.eraseMask) : null;
            const restore = masks.restoreMask ? readPicture(masks.restoreMask) : null;
            for (const p of [s, m, erase, restore])
                if (p)
                    releaseDrawn(p);
            const out = timed('refine', () => refineMattePixels(s, m, params, { regionRect: masks.regionRect, eraseMask: erase, restoreMask: restore }, owned.has(s)));
            // The feathered plane is a float per pixel beside the byte planes.
            note(s.data, m.data, erase?.data, restore?.data, out.data, params.feather > 0.05 ? new Float32Array(s.width * s.height) : null);
            return out;
        },
        async corners(heat, width, height) {
            return timed('corners', () => cornersFromHeatMaps(heat, width, height));
        },
        drop(job) {
            jobs.delete(job);
        },
        async cutoutHold(key, source, matte, region) {
            const s = readPicture(source);
            releaseDrawn(s);
            cutouts.set(key, timed('cutout hold', () => new Cutout(s, matte, region)));
        },
        cutoutShown(key, state, width, height) {
            return timed('cutout show', () => cutout(key).shown(state, width, height));
        },
        async cutoutShow(key, state, width, height) {
            const p = this.cutoutShown(key, state, width, height);
            return { width: p.width, height: p.height, data: new Uint8ClampedArray(p.data) };
        },
        async cutoutTake(key, state) {
            return timed('cutout take', () => cutout(key).render(state));
        },
        cutoutDrop(key) {
            cutouts.delete(key);
        },
    };
}
const BAND_PIXELS = 2_000_000;
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
async function toWire(p, transfer) {
    if (!p)
        return null;
    if (isPixels(p))
        return { pixels: p };
    const t0 = performance.now();
    const wire = await bandsOf(p, transfer);
    stepTimes['hand over (page, with pauses)'] = (stepTimes['hand over (page, with pauses)'] ?? 0) + performance.now() - t0;
    return wire;
}
async function bandsOf(p, transfer) {
    const { width, height } = sizeOf(p);
    const rows = Math.max(1, Math.floor(BAND_PIXELS / Math.max(1, width)));
    const bands = [];
    try {
        for (let y = 0; y < height; y += rows) {
            const h = Math.min(rows, height - y);
            const tb = performance.now();
            bands.push(await createImageBitmap(p, 0, y, width, h));
            stepTimes['longest band (page)'] = Math.max(stepTimes['longest band (page)'] ?? 0, performance.now() - tb);
            if (y + h < height)
                await nextTask();
        }
    }
    catch (e) {
        for (const b of bands)
            b.close();
        throw e;
    }
    transfer.push(...bands);
    return { bands, width, height };
}
/** Pictures read from bands keep their full-size canvas until the job's drawing steps are done. */
const drawn = new WeakMap();
function releaseDrawn(p) {
    const c = drawn.get(p);
    if (!c)
        return;
    drawn.delete(p);
    releaseCanvas(c);
}
/** The canvas a picture was read from, while it is kept: the scaler draws from it instead of putting the pixels back. */
export const drawnCanvasOf = (p) => drawn.get(p);
/** Back on the worker's side: the wire picture as RGBA rows of a buffer of its own. */
export function fromWire(w) {
    if (!w)
        return null;
    if ('pixels' in w)
        return w.pixels;
    return timed('read bands', () => readBands(w));
}
function readBands(w) {
    const canvas = createCanvas(w.width, w.height);
    try {
        const ctx = context2d(canvas, true);
        if (!ctx)
            throw new Error('无法创建 canvas 2D 上下文');
        let y = 0;
        for (const b of w.bands) {
            ctx.drawImage(b, 0, y);
            y += b.height;
            b.close();
        }
        const img = ctx.getImageData(0, 0, w.width, w.height);
        const pixels = { width: w.width, height: w.height, data: img.data };
        owned.add(pixels);
        drawn.set(pixels, canvas);
        return pixels;
    }
    catch (e) {
        releaseCanvas(canvas);
        throw e;
    }
}
export function workerRoad(spawn) {
    // A held cut-out keeps the worker (and its pixels) until it is dropped.
    const held = new Set();
    const client = new WorkerClient({ spawn, label: 'AI 图像处理线程', idleMs: 15_000, holding: () => held.size > 0 });
    const tensorTransfer = (t) => [t.data.buffer];
    return {
        async inpaintPlan(job, image, mask, feather) {
            const transfer = [];
            const req = { kind: 'inpaintPlan', job, image: await toWire(image, transfer), mask: await toWire(mask, transfer), feather };
            return (await client.call(req, { transfer }));
        },
        async inpaintFinish(job, output) {
            return (await client.call({ kind: 'inpaintFinish', job, output }, { transfer: tensorTransfer(output) }));
        },
        async mattePlan(job, image, inputDims) {
            const transfer = [];
            const req = { kind: 'mattePlan', job, image: await toWire(image, transfer), inputDims };
            return (await client.call(req, { transfer }));
        },
        async matteFinish(job, output) {
            return (await client.call({ kind: 'matteFinish', job, output }, { transfer: tensorTransfer(output) }));
        },
        async refine(source, matte, params, masks) {
            const transfer = [];
            const req = {
                kind: 'refine',
                source: await toWire(source, transfer),
                matte: await toWire(matte, transfer),
                params,
                regionRect: masks.regionRect ?? null,
                eraseMask: await toWire(masks.eraseMask, transfer),
                restoreMask: await toWire(masks.restoreMask, transfer),
            };
            return (await client.call(req, { transfer }));
        },
        async corners(heat, width, height) {
            return (await client.call({ kind: 'corners', heat, width, height }, { transfer: [heat.buffer] }));
        },
        drop(job) {
            if (client.running)
                client.call({ kind: 'drop', job }).catch(() => undefined);
        },
        async cutoutHold(key, source, matte, region) {
            const transfer = [];
            const req = { kind: 'cutoutHold', key, source: await toWire(source, transfer), matte, region };
            held.add(key);
            try {
                await client.call(req, { transfer });
            }
            catch (e) {
                held.delete(key);
                throw e;
            }
        },
        async cutoutShow(key, state, width, height) {
            return (await client.call({ kind: 'cutoutShow', key, state, width, height }));
        },
        async cutoutTake(key, state) {
            return (await client.call({ kind: 'cutoutTake', key, state }));
        },
        cutoutDrop(key) {
            held.delete(key);
            if (client.running)
                client.call({ kind: 'cutoutDrop', key }).catch(() => undefined);
        },
        async peak() {
            return (await client.call({ kind: 'peak' }));
        },
        async times() {
            const inWorker = (await client.call({ kind: 'times' }));
            const all = { ...stepTimes, ...inWorker };
            for (const k of Object.keys(stepTimes))
                delete stepTimes[k];
            return all;
        },
        end() {
            client.terminate();
        },
    };
}
let road = null;
let nextJob = 1;
/** Tests and benches choose the road; the app's default is the pixel worker. */
export function setPixelRoad(next) {
    road = next;
}
export function pixelRoad() {
    if (!road) {
        road =
            typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined'
                ? workerRoad(() => new Worker(new URL('./pixels.worker.ts', import.meta.url), { type: 'module', name: 'velmora-ai-pixels' }))
                : localRoad();
    }
    return road;
}
export const newJob = () => nextJob++;
