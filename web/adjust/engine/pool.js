// Runs the per-pixel kernels on worker threads over row bands. Each worker
// owns two buffers that travel to it and back with every band (transferred,
// never copied across threads) and are reused for the next band and the
// next picture; the output is byte-identical to the single-thread kernels
// because the workers run the same band functions.
import { adjustParams, blurRadius, blurSourceRows, completeAdjustments, isNeutralAdjustments, isNeutralColour } from './adjustments';
import { sourceRowsForBand, warpRows } from './homography';
import { BufferPool } from '../../framework/bufferPool';
import { usableCoresNow } from '../../framework/cores';
import { WorkerPool } from '../../framework/workers';
export class WorkerFailure extends Error {
    name = 'WorkerFailure';
}
/** Rows per band: small enough that reading one band stays well under a frame budget. */
export function bandRows(width, height, workers, maxPixels = 1_000_000) {
    const byCount = Math.ceil(height / Math.max(1, workers * 2));
    const byPixels = Math.max(1, Math.floor(maxPixels / Math.max(1, width)));
    return Math.max(1, Math.min(byCount, byPixels));
}
function bands(height, rows) {
    const out = [];
    for (let y = 0; y < height; y += rows)
        out.push([y, Math.min(height, y + rows)]);
    return out;
}
/**
 * The band buffers every kernel pool's workers outgrow, kept for the next
 * pool or picture that needs them: bounded like every pool of big buffers
 * (two 1 MP bands for each of 16 workers).
 */
const bandBuffers = new BufferPool({ capBytes: 128 << 20, name: 'kernel-bands' });
/** `buf` when it holds `bytes`, else a kept or new one that does (the outgrown one is kept). */
function ensure(buf, bytes) {
    if (buf.byteLength >= bytes)
        return buf;
    bandBuffers.give(buf);
    return bandBuffers.take(bytes, { larger: true }) ?? new ArrayBuffer(bytes);
}
export class KernelPool {
    pool;
    buffers;
    broken = null;
    nextId = 1;
    /** Reused between the two blur passes (and across pictures). */
    between = new Uint8ClampedArray(0);
    /** One picture at a time: the workers and their buffers are not shared between calls. */
    queue = Promise.resolve();
    constructor(spawn, size) {
        this.pool = new WorkerPool({ spawn, size: Math.max(1, size), label: '图像处理线程' });
        this.buffers = Array.from({ length: this.pool.size }, () => ({ a: new ArrayBuffer(0), b: new ArrayBuffer(0) }));
    }
    get size() {
        return this.pool.size;
    }
    /**
     * Set once a worker failed: the picture in hand fails and its caller takes
     * the page road; `kernelPool()` then starts a fresh pool for the next one.
     */
    get failed() {
        return this.broken;
    }
    terminate() {
        this.pool.terminate();
        this.broken ??= new WorkerFailure('图像处理线程已关闭');
        // The next pool takes them up (a buffer out at a worker has no bytes left and is not kept).
        for (const slot of this.buffers) {
            bandBuffers.give(slot.a);
            bandBuffers.give(slot.b);
        }
    }
    async send(client, buffers, req) {
        if (this.broken)
            throw this.broken;
        let reply;
        try {
            reply = await client.call(req, { transfer: [req.src, req.dst] });
        }
        catch (err) {
            this.broken ??= new WorkerFailure(err instanceof Error ? err.message : String(err));
            throw this.broken;
        }
        buffers.a = reply.src;
        buffers.b = reply.dst;
        if (reply.error)
            throw new WorkerFailure(reply.error);
        return reply;
    }
    /** Runs every band, each on the next free worker. */
    async each(list, job) {
        await Promise.all(list.map(([row0, row1]) => this.pool.lease((client, index) => {
            // A band still waiting when another failed is not sent to a new worker.
            if (this.broken)
                return Promise.reject(this.broken);
            return job(client, this.buffers[index], row0, row1);
        })));
    }
    serial(op) {
        const run = this.queue.then(op, op);
        this.queue = run.catch(() => undefined);
        return run;
    }
    /** The perspective warp of a whole source into bands of the output. */
    warp(src, width, height, k, sink) {
        return this.serial(() => this.warpNow(src, width, height, k, sink));
    }
    /** Colour steps then blur over a width × height picture read and written by bands. */
    adjust(read, width, height, adjustments, sink) {
        return this.serial(() => this.adjustNow(read, width, height, adjustments, sink));
    }
    async warpNow(src, width, height, k, sink) {
        const stride = width * 4;
        const list = bands(height, bandRows(width, height, this.size));
        await this.each(list, async (client, slot, row0, row1) => {
            const out = (row1 - row0) * stride;
            const [s0, s1] = sourceRowsForBand(k, width, height, row0, row1);
            // A band across the mapping's horizon may sample anywhere: it runs here
            // over the whole source rather than copying the picture to a worker.
            if (s1 - s0 > height / 2 && list.length > 1) {
                this.inlineWarp(src, width, height, k, row0, row1, sink);
                return;
            }
            slot.a = ensure(slot.a, (s1 - s0) * stride);
            slot.b = ensure(slot.b, out);
            new Uint8ClampedArray(slot.a).set(src.subarray(s0 * stride, s1 * stride));
            const reply = await this.send(client, slot, {
                op: 'warp',
                id: this.nextId++,
                src: slot.a,
                srcRow0: s0,
                srcRows: s1 - s0,
                width,
                height,
                coeffs: [...k],
                dst: slot.b,
                row0,
                row1,
            });
            if (!reply.ok) {
                this.inlineWarp(src, width, height, k, row0, row1, sink);
                return;
            }
            sink(row0, row1, new Uint8ClampedArray(slot.b, 0, out));
        });
    }
    inlineWarp(src, width, height, k, row0, row1, sink) {
        const dst = new Uint8ClampedArray((row1 - row0) * width * 4);
        warpRows(src, 0, height, width, height, k, dst, row0, row1);
        sink(row0, row1, dst);
    }
    async adjustNow(read, width, height, adjustments, sink) {
        const a = completeAdjustments(adjustments);
        if (isNeutralAdjustments(a))
            return;
        const params = isNeutralColour(a) ? null : adjustParams(a);
        const radius = blurRadius(a.blur);
        const stride = width * 4;
        const list = bands(height, bandRows(width, height, this.size));
        if (radius > 0 && this.between.length < height * stride)
            this.between = new Uint8ClampedArray(height * stride);
        const between = this.between;
        await this.each(list, async (client, slot, row0, row1) => {
            const n = (row1 - row0) * stride;
            slot.a = ensure(slot.a, n);
            slot.b = ensure(slot.b, n);
            new Uint8ClampedArray(slot.a).set(read(row0, row1).subarray(0, n));
            const reply = await this.send(client, slot, {
                op: 'adjust',
                id: this.nextId++,
                src: slot.a,
                dst: slot.b,
                width,
                rows: row1 - row0,
                params,
                radius,
            });
            const result = new Uint8ClampedArray(reply.result === 'src' ? slot.a : slot.b, 0, n);
            if (radius > 0)
                between.set(result, row0 * stride);
            else
                sink(row0, row1, result);
        });
        if (radius === 0)
            return;
        await this.each(list, async (client, slot, row0, row1) => {
            const [s0, s1] = blurSourceRows(height, row0, row1, radius);
            const n = (row1 - row0) * stride;
            slot.a = ensure(slot.a, (s1 - s0) * stride);
            slot.b = ensure(slot.b, n);
            new Uint8ClampedArray(slot.a).set(between.subarray(s0 * stride, s1 * stride));
            await this.send(client, slot, {
                op: 'blurV',
                id: this.nextId++,
                src: slot.a,
                srcRow0: s0,
                dst: slot.b,
                width,
                height,
                row0,
                row1,
                radius,
            });
            sink(row0, row1, new Uint8ClampedArray(slot.b, 0, n));
        });
    }
}
let shared;
/** A pool of `size` kernel workers (throws where workers cannot be made). */
export function createKernelPool(size) {
    return new KernelPool(() => new Worker(new URL('./kernels.worker.ts', import.meta.url), { type: 'module', name: 'velmora-kernels' }), size);
}
/**
 * Kernel workers run while their caller waits for the picture, so they may
 * take every core the app has; never more, or they only fight each other.
 */
function kernelWorkers() {
    return Math.min(16, usableCoresNow());
}
/** The page's kernel workers, or null where workers cannot run. */
export function kernelPool() {
    if (shared !== undefined && !shared?.failed)
        return shared;
    // Its workers that still run are let go with it.
    shared?.terminate();
    if (typeof Worker === 'undefined')
        return (shared = null);
    try {
        shared = createKernelPool(kernelWorkers());
    }
    catch {
        shared = null;
    }
    return shared;
}
/** For tests and benchmarks: a pool of a chosen size (0 = none) replaces the page's. */
export function setKernelPool(pool) {
    if (shared && shared !== pool)
        shared.terminate();
    shared = pool;
}
