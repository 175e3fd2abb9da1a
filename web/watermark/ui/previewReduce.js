import { WorkerCallError, WorkerClient } from '../../framework/workers';
import { reducedSize } from './previewMath';
const ORIENTED = { imageOrientation: 'from-image' };
/** Decodes a photo to a reduced copy of at most `longSide`; `size` (when known) spares a full decode. */
export async function reducePicture(blob, longSide, size, make) {
    if (size) {
        const r = reducedSize(size.width, size.height, longSide);
        const bitmap = await make(blob, { ...ORIENTED, resizeWidth: r.width, resizeHeight: r.height, resizeQuality: 'high' });
        return { bitmap, width: size.width, height: size.height };
    }
    const full = await make(blob, ORIENTED);
    try {
        const r = reducedSize(full.width, full.height, longSide);
        const bitmap = r.scale === 1 ? await make(full) : await make(full, { resizeWidth: r.width, resizeHeight: r.height, resizeQuality: 'high' });
        return { bitmap, width: full.width, height: full.height };
    }
    finally {
        full.close();
    }
}
/** Thrown when the worker no longer holds a picture (it was restarted after a failure). */
export class MissingPictureError extends Error {
}
const HIGH = { resizeQuality: 'high' };
/** The worker's pictures by key; the page decides what is kept and drops the rest. */
export class PictureStore {
    platform;
    pictures = new Map();
    constructor(platform) {
        this.platform = platform;
    }
    get size() {
        return this.pictures.size;
    }
    put(key, bitmap) {
        this.pictures.get(key)?.close();
        this.pictures.set(key, bitmap);
    }
    held(key) {
        const b = this.pictures.get(key);
        if (!b)
            throw new MissingPictureError(`预览图已不在：${key}`);
        return b;
    }
    async reduce(key, blob, longSide, size) {
        const r = await reducePicture(blob, longSide, size, this.platform.make);
        this.put(key, r.bitmap);
        return { width: r.bitmap.width, height: r.bitmap.height, photoWidth: r.width, photoHeight: r.height };
    }
    async render(key, from, layers, single) {
        const out = await this.platform.render(this.held(from), layers, single);
        this.put(key, out);
        return { width: out.width, height: out.height };
    }
    /** A copy of a held picture at the size it is shown at (never larger than the picture). */
    async show(key, width, height) {
        const b = this.held(key);
        const w = Math.max(1, Math.min(b.width, Math.round(width)));
        const h = Math.max(1, Math.min(b.height, Math.round(height)));
        return w === b.width && h === b.height ? this.platform.make(b) : this.platform.make(b, { ...HIGH, resizeWidth: w, resizeHeight: h });
    }
    /** A full-size copy of a held picture for the page's own drawing. */
    async take(key) {
        return this.platform.make(this.held(key));
    }
    drop(keys) {
        for (const k of keys) {
            this.pictures.get(k)?.close();
            this.pictures.delete(k);
        }
    }
    async handle(req) {
        switch (req.kind) {
            case 'reduce':
                return { info: await this.reduce(req.key, req.blob, req.longSide, req.size) };
            case 'render':
                return { info: await this.render(req.key, req.from, req.layers, req.single) };
            case 'show':
                return { bitmap: await this.show(req.key, req.width, req.height) };
            case 'take':
                return { bitmap: await this.take(req.key) };
            case 'drop':
                this.drop(req.keys);
                return {};
        }
    }
}
/** Idle time after which a worker that holds nothing is ended: its heap keeps the memory of the decodes. */
export const REDUCER_IDLE_MS = 4000;
/** The page's side: one worker for every preview, started on first use, ended when idle and empty. */
export class PreviewReducer {
    keys = new Set();
    client;
    constructor(spawn = spawnPreviewWorker) {
        this.client = new WorkerClient({
            spawn,
            label: '预览线程',
            idleMs: REDUCER_IDLE_MS,
            // The pictures the page still shows live in the worker: it stays while it holds any.
            holding: () => this.keys.size > 0,
            // A worker that failed is started afresh next time; what it held is gone.
            onBroken: () => this.keys.clear(),
        });
    }
    /** Decodes a photo into a reduced copy held under `key`. */
    async reduce(key, blob, longSide, size) {
        const { info } = await this.holding(key, { kind: 'reduce', key, blob, longSide, size });
        if (!info || !(info.width > 0) || !(info.height > 0) || !(info.photoWidth > 0) || !(info.photoHeight > 0))
            throw new Error('预览线程返回了无效的尺寸');
        return info;
    }
    /** Draws the layers over the held copy `from` into a picture held under `key`. */
    async render(key, from, layers, single) {
        const { info } = await this.holding(key, { kind: 'render', key, from, layers, single });
        if (!info || !(info.width > 0) || !(info.height > 0))
            throw new Error('预览线程返回了无效的尺寸');
        return info;
    }
    async show(key, width, height) {
        return this.bitmapOf(await this.send({ kind: 'show', key, width, height }));
    }
    async take(key) {
        return this.bitmapOf(await this.send({ kind: 'take', key }));
    }
    drop(keys) {
        const held = keys.filter((k) => this.keys.delete(k));
        if (held.length > 0 && this.client.running)
            void this.send({ kind: 'drop', keys: held }).catch(() => undefined);
    }
    /** A request that leaves a picture under `key` in the worker: held until dropped, unless it fails. */
    async holding(key, req) {
        this.keys.add(key);
        try {
            return await this.send(req);
        }
        catch (err) {
            this.drop([key]);
            throw err;
        }
    }
    bitmapOf(r) {
        if (!r.bitmap || !(r.bitmap.width > 0))
            throw new Error('预览线程没有返回图片');
        return r.bitmap;
    }
    async send(req) {
        let reply;
        try {
            reply = await this.client.call(req);
        }
        catch (err) {
            // The callers show the worker's own text, as they always did.
            throw err instanceof WorkerCallError ? new Error(err.message) : err;
        }
        if (reply.missing !== undefined) {
            reply.bitmap?.close();
            throw new MissingPictureError(reply.missing);
        }
        return reply;
    }
}
function spawnPreviewWorker() {
    return new Worker(new URL('./previewReduce.worker.ts', import.meta.url), { type: 'module', name: 'velmora-preview' });
}
let shared = null;
export function previewReducer() {
    shared ??= new PreviewReducer();
    return shared;
}
