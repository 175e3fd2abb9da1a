// The pipeline worker: the same steps as the page road, on OffscreenCanvas.
// Its canvases (the source, the turned source, the output) and the engine's
// scratch buffers live from one picture to the next, so a batch of photos of
// one size faults in its memory once instead of 96 MB per picture.
import { CanvasUnavailableError, context2d, createCanvas, forgetBacking } from '../../imaging/canvas';
import { normalizeRotation } from './config';
import { drawRotated, edgeRatioCache, rotatedSize, rotatedSourceCache, runPipeline } from './pipeline';
import { setUsableCores } from '../../framework/cores';
import { kernelPool } from './pool';
import { serveRequests, transferring } from '../../framework/workers';
import { toWireError } from './pipelineMessages';
const kept = { source: null, turned: null, output: null };
function sized(which, width, height) {
    let c = kept[which];
    if (!c || c.width !== width || c.height !== height) {
        // The old store is given back now, not when the collector gets to it:
        // the web process's canvas memory is capped.
        release(c);
        c = createCanvas(width, height);
        kept[which] = c;
    }
    // It held another picture: what the engine remembers about it is stale.
    rotatedSourceCache.delete(c);
    edgeRatioCache.delete(c);
    return c;
}
function release(canvas) {
    if (!canvas)
        return;
    canvas.width = 0;
    canvas.height = 0;
}
/** The picture being received: its source canvas fills band by band. */
let current = null;
function begin(id, width, height) {
    try {
        const source = sized('source', width, height);
        const ctx = context2d(source);
        if (!ctx)
            throw new Error('canvas 2d 上下文不可用');
        ctx.clearRect(0, 0, width, height);
        current = { id, width, height, source, failure: null, held: [] };
    }
    catch (err) {
        current = { id, width, height, source: kept.source, failure: err, held: [] };
    }
}
/** One pixel of `bitmap`, read through a canvas of its own. */
function bitmapPixel(bitmap, x, y) {
    const probe = new OffscreenCanvas(1, 1).getContext('2d');
    if (!probe)
        throw new Error('canvas 2d 上下文不可用');
    probe.drawImage(bitmap, x, y, 1, 1, 0, 0, 1, 1);
    return probe.getImageData(0, 0, 1, 1).data;
}
// A draw here is only recorded; the canvas replays it when it is next read.
// Closing the bitmap before that frees the pixels the recorded draw points
// at, and the replay then paints opaque black where the photo should be,
// without an error (seen under load, a few pictures in a hundred, and on
// every later picture of that size). So each band is read back before its
// bitmap is closed: that makes the draw land, and the pixel read is compared
// with the bitmap's own, so a draw that did not land fails the picture.
function band(id, y, bitmap) {
    let landed = true;
    try {
        if (current?.id !== id || current.failure)
            return;
        const { source } = current;
        const ctx = context2d(source);
        if (!ctx)
            throw new Error('canvas 2d 上下文不可用');
        const px = bitmap.width >> 1;
        const py = bitmap.height >> 1;
        let expected = null;
        try {
            expected = bitmapPixel(bitmap, px, py);
        }
        catch (err) {
            if (!(err instanceof Error && err.name === 'SecurityError'))
                throw err;
        }
        ctx.drawImage(bitmap, 0, y);
        if (!expected) {
            // A picture of foreign origin cannot be read back: its bitmaps stay open until the picture is done.
            landed = false;
            current.held.push(bitmap);
            return;
        }
        const got = ctx.getImageData(px, y + py, 1, 1).data;
        if (!expected.every((v, i) => v === got[i]))
            throw new CanvasUnavailableError(source.width, source.height);
    }
    catch (err) {
        if (current?.id === id)
            current.failure = err;
    }
    finally {
        if (landed)
            bitmap.close();
    }
}
/** Turns the source into a kept canvas, where the pipeline finds it in its cache. */
function turn(source, width, height, config) {
    const angle = normalizeRotation(config.rotation);
    if (angle === 0)
        return;
    const t = rotatedSize(width, height, angle);
    const turned = sized('turned', t.width, t.height);
    if (drawRotated(turned, source, width, height, angle))
        rotatedSourceCache.set(source, new Map([[angle, turned]]));
}
/**
 * The result as rows in `spare` when it has the size (warm memory), else in
 * a new buffer. Rows cross as unpremultiplied values, which a canvas takes
 * back exactly only where a pixel is opaque: for a canvas result, one with
 * any translucent pixel (rounded or circular corners, a translucent source)
 * travels as a bitmap. A caller that asked for pixels gets rows always: they
 * are what reading the page road's canvas would give.
 */
function toResult(canvas, spare, want) {
    const { width, height } = canvas;
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error('canvas 2d 上下文不可用');
    const bytes = width * height * 4;
    const pixels = spare && spare.byteLength === bytes ? spare : new ArrayBuffer(bytes);
    const into = new Uint8ClampedArray(pixels);
    const rows = Math.max(1, Math.floor(4_000_000 / (width * 4)));
    try {
        for (let y = 0; y < height; y += rows) {
            const data = ctx.getImageData(0, y, width, Math.min(rows, height - y)).data;
            if (want === 'canvas') {
                for (let i = 3; i < data.length; i += 4) {
                    if (data[i] !== 255)
                        return bitmapOf(canvas);
                }
            }
            into.set(data, y * width * 4);
        }
    }
    catch (err) {
        // A picture of foreign origin cannot be read: it travels as a bitmap and stays tainted, as on the page.
        if (want === 'canvas' && err instanceof Error && err.name === 'SecurityError')
            return bitmapOf(canvas);
        throw err;
    }
    return { kind: 'pixels', pixels, width, height };
}
function bitmapOf(canvas) {
    const bitmap = canvas.transferToImageBitmap();
    forgetBacking(canvas);
    return { kind: 'bitmap', bitmap };
}
async function run(req) {
    try {
        if (!current || current.id !== req.id)
            throw new Error('图像处理线程未收到图片');
        if (current.failure)
            throw current.failure;
        const { source, width, height } = current;
        if (req.edge)
            edgeRatioCache.set(source, req.edge);
        if (Number.isInteger(req.cores) && req.cores > 0)
            setUsableCores(req.cores);
        turn(source, width, height, req.config);
        const result = await runPipeline(sized('output', width, height), source, width, height, req.config);
        const edge = edgeRatioCache.get(source) ?? null;
        let out;
        try {
            out = toResult(result, req.spare, req.want);
        }
        finally {
            // A border's or a clip's own canvas serves one picture only.
            if (!Object.values(kept).includes(result))
                release(result);
        }
        const pool = kernelPool();
        const reply = { ok: true, result: out, edge, kernelWorkers: pool && !pool.failed ? pool.size : 0 };
        return transferring(reply, [out.kind === 'pixels' ? out.pixels : out.bitmap]);
    }
    catch (err) {
        // Sent as a value: the page rebuilds the error's class from it.
        return { ok: false, error: toWireError(err) };
    }
    finally {
        for (const b of current?.held ?? [])
            b.close();
        current = null;
    }
}
function handle(req) {
    if (req.kind === 'hello')
        return hello();
    if (req.kind === 'begin')
        begin(req.id, req.width, req.height);
    else if (req.kind === 'band')
        band(req.id, req.y, req.bitmap);
    else
        return run(req);
    return undefined;
}
let queue = Promise.resolve();
// The kept canvases serve one picture at a time: every message waits for the one before.
serveRequests((req) => {
    const done = queue.then(() => handle(req));
    queue = done.catch(() => undefined);
    return done;
});
// A worker that comes up without working canvases hands back black pictures
// instead of failing; a drawn and read pixel tells before any photo is lost.
function hello() {
    try {
        const probe = new OffscreenCanvas(2, 1);
        const ctx = probe.getContext('2d');
        if (!ctx)
            return { hello: true, ready: false, reason: 'OffscreenCanvas 无 2d 上下文' };
        if (typeof probe.transferToImageBitmap !== 'function')
            return { hello: true, ready: false, reason: '无 transferToImageBitmap' };
        ctx.fillStyle = 'rgb(10, 200, 30)';
        ctx.fillRect(1, 0, 1, 1);
        const px = Array.from(ctx.getImageData(0, 0, 2, 1).data).join();
        if (px !== '0,0,0,0,10,200,30,255')
            return { hello: true, ready: false, reason: `画布读回异常 ${px}` };
        probe.transferToImageBitmap().close();
        return { hello: true, ready: true };
    }
    catch (err) {
        return { hello: true, ready: false, reason: String(err) };
    }
}
