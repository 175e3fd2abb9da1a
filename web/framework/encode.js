// The interface's one image encoder: every export turns pixels into file
// bytes here. The web view's own canvas encoders are slow (PNG), and its WebP
// encoder silently returns PNG, so nothing else in the interface calls
// toBlob/convertToBlob for an export.
//
// In the desktop app the host encodes (plugin:encoder|encode: libjpeg-turbo,
// libpng, libwebp on its worker pool). The pixels are read once with
// getImageData and handed to the bridge as they are; the byte channel copies
// them into memory shared with the host, which encodes from there. Outside
// the app (a plain browser, Node tests) the canvas's own encoder stands in
// for PNG and JPEG, and WebP is refused rather than written as PNG.
//
// Quality follows the web convention (0–1) at this boundary; like toBlob, a
// value that is not a number from 0 to 1 means the default, 0.92.
//
// Web Workers cannot reach the bridge. The page opens a port for them with
// `openEncodePort()` and transfers it to the worker, which encodes through
// `WorkerEncoder`:
//
//   // page
//   const port = openEncodePort();
//   worker.postMessage({ encoder: port }, [port]);
//   // worker
//   const encoder = new WorkerEncoder(event.data.encoder);
//   const bytes = await encoder.encode({ width, height, data }, 'image/webp', 0.9);
//
// The worker's pixel buffer is transferred, not copied: it is detached in
// the worker afterwards (copy it first if the worker still needs it).
import { invoke, isNativeShell } from './bridge';
import { serveRequests, transferring, WorkerCallError, WorkerClient } from './workers';
export class EncodeError extends Error {
    name = 'EncodeError';
}
export const ENCODE_TYPES = ['image/png', 'image/jpeg', 'image/webp'];
const ENCODE_COMMAND = 'plugin:encoder|encode';
const DEFAULT_QUALITY = 0.92;
/** Whether the bytes start with the signature of the requested type. */
export function hasSignature(bytes, type) {
    switch (type) {
        case 'image/jpeg':
            return bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
        case 'image/png':
            return bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
        case 'image/webp':
            return (bytes.length >= 12 &&
                String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) === 'RIFF' &&
                String.fromCharCode(bytes[8], bytes[9], bytes[10], bytes[11]) === 'WEBP');
    }
}
/** The host's quality (whole numbers 1–100) for a web quality (0–1). */
export function hostQuality(quality) {
    const q = typeof quality === 'number' && quality >= 0 && quality <= 1 ? quality : DEFAULT_QUALITY;
    return Math.max(1, Math.round(q * 100));
}
function checkType(type) {
    if (!ENCODE_TYPES.includes(type))
        throw new EncodeError(`不支持的图片格式: ${String(type)}`);
}
function isCanvas(source) {
    return ((typeof HTMLCanvasElement !== 'undefined' && source instanceof HTMLCanvasElement) ||
        (typeof OffscreenCanvas !== 'undefined' && source instanceof OffscreenCanvas));
}
function checkSize(width, height) {
    if (!(Number.isInteger(width) && Number.isInteger(height) && width > 0 && height > 0)) {
        throw new EncodeError(`图片尺寸无效: ${width}×${height}`);
    }
}
/** The canvas's pixels, read once. */
function canvasPixels(canvas) {
    checkSize(canvas.width, canvas.height);
    let ctx = canvas.getContext('2d');
    if (!ctx) {
        // A canvas drawn through another context type (WebGL) has no 2D
        // context to read from: copy it onto one that has.
        const copy = new OffscreenCanvas(canvas.width, canvas.height);
        ctx = copy.getContext('2d');
        if (!ctx)
            throw new EncodeError('无法创建画布');
        ctx.drawImage(canvas, 0, 0);
    }
    const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
    return { width: image.width, height: image.height, data: image.data };
}
/** The pixels to send, and whether they are ours alone (read from a canvas here) so they can be lent. */
function pixelsOf(source, options) {
    const opaque = options.opaque === true;
    if (isCanvas(source))
        return { pixels: canvasPixels(source), lend: true, opaque };
    checkSize(source.width, source.height);
    return {
        pixels: { width: source.width, height: source.height, data: source.data },
        lend: options.lendPixels === true,
        opaque,
    };
}
function bytesOfReply(reply) {
    if (reply instanceof ArrayBuffer)
        return new Uint8Array(reply);
    if (ArrayBuffer.isView(reply))
        return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
    if (Array.isArray(reply))
        return Uint8Array.from(reply);
    throw new EncodeError('编码结果无效');
}
async function callHost({ pixels, lend, opaque }, type, quality, filePath) {
    const args = {
        type,
        width: pixels.width,
        height: pixels.height,
        quality: hostQuality(quality),
        pixels: pixels.data,
    };
    if (filePath !== undefined)
        args.filePath = filePath;
    if (opaque)
        args.opaque = true;
    try {
        return await invoke(ENCODE_COMMAND, args, { lend });
    }
    catch (err) {
        throw new EncodeError(typeof err === 'string' ? err : err instanceof Error ? err.message : String(err));
    }
}
async function canvasBlob(canvas, type, quality) {
    if ('convertToBlob' in canvas)
        return canvas.convertToBlob({ type, quality });
    return new Promise((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new EncodeError('画布编码失败'))), type, quality));
}
function toCanvas(source) {
    if (typeof OffscreenCanvas === 'undefined')
        throw new EncodeError('此环境无法编码图片');
    const canvas = new OffscreenCanvas(source.width, source.height);
    const ctx = canvas.getContext('2d');
    if (!ctx)
        throw new EncodeError('无法创建画布');
    const data = typeof ImageData !== 'undefined' && source instanceof ImageData
        ? source
        : new ImageData(new Uint8ClampedArray(source.data), source.width, source.height);
    ctx.putImageData(data, 0, 0);
    return canvas;
}
async function encodeWithCanvas(source, type, quality) {
    // The web view's WebP encoder writes PNG under the WebP name.
    if (type === 'image/webp')
        throw new EncodeError('此环境不支持 WebP 编码');
    const canvas = isCanvas(source) ? source : toCanvas(source);
    const blob = await canvasBlob(canvas, type, quality);
    return new Uint8Array(await blob.arrayBuffer());
}
function checked(bytes, type) {
    if (!hasSignature(bytes, type))
        throw new EncodeError(`编码结果不是 ${type}`);
    return bytes;
}
/**
 * Encodes pixels as a file of the given type. The result's signature is
 * checked: a call never returns bytes of another type than it was asked for.
 */
export async function encodeImage(source, type, quality = DEFAULT_QUALITY, options = {}) {
    checkType(type);
    if (!isNativeShell())
        return checked(await encodeWithCanvas(source, type, quality), type);
    return checked(bytesOfReply(await callHost(pixelsOf(source, options), type, quality)), type);
}
/**
 * Encodes and writes the file in one call, so the bytes never come back to
 * the page: the host writes a temporary file beside the target, flushes it
 * and renames it over the target (missing folders are made). The path must
 * be absolute and end in the type's extension (.png, .jpg/.jpeg, .webp).
 * Desktop app only.
 */
export async function encodeImageToFile(source, type, quality, filePath, options = {}) {
    checkType(type);
    if (!isNativeShell())
        throw new EncodeError('网页版不能直接写入文件');
    const reply = await callHost(pixelsOf(source, options), type, quality, filePath);
    const size = reply?.size;
    if (typeof size !== 'number' || !Number.isInteger(size) || size <= 0)
        throw new EncodeError('写入结果无效');
    return { size };
}
/** The whole buffer of `bytes`, sliced off when it shares one. */
function ownBuffer(bytes) {
    const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
    return (whole ? bytes.buffer : bytes.slice().buffer);
}
function isEncodeRequest(v) {
    if (typeof v !== 'object' || v === null)
        return false;
    const m = v;
    return typeof m.type === 'string' && typeof m.quality === 'number' && typeof m.width === 'number' && typeof m.height === 'number' && ArrayBuffer.isView(m.data);
}
/**
 * Page side: a port whose requests are encoded with `encodeImage`. Transfer
 * it to a worker and use it there through `WorkerEncoder`. Closing either
 * end stops it.
 */
export function openEncodePort() {
    const channel = new MessageChannel();
    const port = channel.port1;
    serveRequests(async (msg) => {
        if (!isEncodeRequest(msg))
            throw new EncodeError('编码请求无效');
        const pixels = { width: msg.width, height: msg.height, data: msg.data };
        // The worker transferred the pixels: nothing else here holds them.
        const bytes = await encodeImage(pixels, msg.type, msg.quality, { lendPixels: true, opaque: msg.opaque === true });
        const buffer = ownBuffer(bytes);
        return transferring(new Uint8Array(buffer), [buffer]);
    }, port);
    return channel.port2;
}
/** A port seen as a worker: it cannot fail on its own, and ending it closes it. */
function portWorker(port) {
    const like = {
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        postMessage: (message, transfer) => port.postMessage(message, transfer),
        terminate: () => port.close(),
    };
    port.onmessage = (event) => like.onmessage?.(event);
    port.onmessageerror = (event) => like.onmessageerror?.(event);
    return like;
}
/** Worker side of `openEncodePort`: the same encoder, reached through the page. */
export class WorkerEncoder {
    client;
    constructor(port) {
        let used = false;
        this.client = new WorkerClient({
            spawn: () => {
                // One port, one life: once it failed there is no second one to start.
                if (used)
                    throw new EncodeError('编码端口已关闭');
                used = true;
                return portWorker(port);
            },
            label: '编码端口',
        });
    }
    /**
     * Transfers the pixels' buffer to the page and resolves with the checked
     * file. `opaque` as in `EncodeOptions`.
     */
    async encode(pixels, type, quality = DEFAULT_QUALITY, options = {}) {
        const data = pixels.data;
        const request = { type, quality, width: pixels.width, height: pixels.height, data };
        if (options.opaque === true)
            request.opaque = true;
        const whole = data.byteOffset === 0 && data.byteLength === data.buffer.byteLength;
        let bytes;
        try {
            bytes = await this.client.call(request, { transfer: whole ? [data.buffer] : [] });
        }
        catch (err) {
            throw err instanceof WorkerCallError ? new EncodeError(err.reason === 'ended' ? '编码端口已关闭' : err.message) : err;
        }
        return checked(bytes, type);
    }
    close() {
        this.client.terminate();
    }
}
