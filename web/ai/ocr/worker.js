// The OCR worker's side: it holds the picture for one call and does every
// pixel and decoding step; the two model runs travel to the page's
// inference runtime over the call's own port, and progress comes back on it.
import { serveRequests, transferring } from '../../framework/workers';
import { runOcr } from './recognize';
import { OCR_TEXTS } from './types';
async function pixelsOf(source) {
    if ('pixels' in source)
        return source.pixels;
    // The web view's own decoder, for the files the host's decoder does not take.
    let bitmap;
    try {
        bitmap = await createImageBitmap(source.blob, { imageOrientation: 'from-image' });
    }
    catch (e) {
        throw new Error(`图片解码失败：${e instanceof Error ? e.message : String(e)}`);
    }
    try {
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const ctx = canvas.getContext('2d');
        if (!ctx)
            throw new Error('无法创建 2D 上下文');
        ctx.drawImage(bitmap, 0, 0);
        const image = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
        return { width: image.width, height: image.height, data: image.data };
    }
    finally {
        bitmap.close();
    }
}
export function recognizeInWorker(request) {
    const { port } = request;
    let nextId = 1;
    const waiting = new Map();
    port.onmessage = (event) => {
        const reply = event.data;
        const w = waiting.get(reply.id);
        if (!w)
            return;
        waiting.delete(reply.id);
        if ('error' in reply)
            w.reject(new Error(reply.error));
        else
            w.resolve({ data: reply.data, dims: reply.dims });
    };
    const run = (model) => (data, dims) => new Promise((resolve, reject) => {
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        const message = { type: 'run', id, model, data, dims };
        port.postMessage(message, [data.buffer]);
    });
    const progress = (p) => port.postMessage({ type: 'progress', progress: p });
    // The page closes the port once the call has settled: closing it here
    // could drop the last progress still on its way.
    return (async () => {
        const pixels = await pixelsOf(request.source);
        return runOcr(pixels, { detect: run('det'), recognize: run('rec'), recDynamic: request.recDynamic }, request.dict, request.options, progress);
    })();
}
export function serveOcrWorker(scope) {
    serveRequests(async (request) => transferring(await recognizeInWorker(request), []), scope);
}
export { OCR_TEXTS };
