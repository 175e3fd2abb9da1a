import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from './bridge';
import { EncodeError, encodeImage, encodeImageToFile, hasSignature, hostQuality, openEncodePort, WorkerEncoder, } from './encode';
import { MemoryHost, readStandInImage } from './memoryHost';
const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const JPEG = [0xff, 0xd8, 0xff, 0xe0];
const WEBP = [...'RIFF'].map((c) => c.charCodeAt(0)).concat([9, 0, 0, 0], [...'WEBPVP8 '].map((c) => c.charCodeAt(0)));
function pixels(width, height) {
    const data = new Uint8ClampedArray(width * height * 4);
    data.forEach((_, i) => (data[i] = (i * 7) % 256));
    return { width, height, data };
}
/** A jsdom canvas whose encoder answers with `bytes` whatever it is asked for. */
function canvasAnswering(bytes, seen = {}) {
    const canvas = document.createElement('canvas');
    canvas.width = 3;
    canvas.height = 2;
    canvas.toBlob = (cb, type, quality) => {
        seen.type = type;
        seen.quality = quality;
        cb(new Blob([new Uint8Array(bytes)]));
    };
    return canvas;
}
/** A jsdom canvas whose 2D context reads back 3×2 pixels. */
function canvasWithPixels() {
    const canvas = document.createElement('canvas');
    canvas.width = 3;
    canvas.height = 2;
    const image = { width: 3, height: 2, data: pixels(3, 2).data };
    canvas.getContext = (() => ({ getImageData: () => image }));
    return canvas;
}
afterEach(() => setTransport(null));
describe('hasSignature', () => {
    it.each([
        ['png', PNG, 'image/png', true],
        ['jpeg', JPEG, 'image/jpeg', true],
        ['webp', WEBP, 'image/webp', true],
        ['png as jpeg', PNG, 'image/jpeg', false],
        ['png as webp (what the web view writes)', PNG, 'image/webp', false],
        ['riff without WEBP', [...WEBP.slice(0, 8), 0x41, 0x56, 0x49, 0x20], 'image/webp', false],
        ['truncated jpeg', JPEG.slice(0, 2), 'image/jpeg', false],
    ])('%s', (_, bytes, type, expected) => {
        expect(hasSignature(new Uint8Array(bytes), type)).toBe(expected);
    });
});
describe('hostQuality', () => {
    it.each([
        [0.9, 90],
        [1, 100],
        [0.004, 1],
        [0, 1],
        [0.005, 1],
        [0.015, 2],
        // Like toBlob: anything but a number from 0 to 1 means the default.
        [1.01, 92],
        [-0.1, 92],
        [Number.NaN, 92],
        [90, 92],
    ])('%s -> %s', (web, host) => {
        expect(hostQuality(web)).toBe(host);
    });
});
describe('outside the desktop app', () => {
    it('refuses WebP instead of writing PNG under its name', async () => {
        const canvas = canvasAnswering(PNG);
        await expect(encodeImage(canvas, 'image/webp', 0.8)).rejects.toThrow(new EncodeError('此环境不支持 WebP 编码'));
        await expect(encodeImage(pixels(2, 2), 'image/webp')).rejects.toBeInstanceOf(EncodeError);
    });
    it('uses the canvas encoder for JPEG with the quality as given', async () => {
        const seen = {};
        const bytes = await encodeImage(canvasAnswering([...JPEG, 1, 2], seen), 'image/jpeg', 0.37);
        expect([...bytes]).toEqual([...JPEG, 1, 2]);
        expect(seen).toEqual({ type: 'image/jpeg', quality: 0.37 });
    });
    it('fails when the canvas answers with another format', async () => {
        await expect(encodeImage(canvasAnswering(PNG), 'image/jpeg')).rejects.toThrow('编码结果不是 image/jpeg');
    });
    it('cannot write files', async () => {
        await expect(encodeImageToFile(pixels(1, 1), 'image/png', 1, '/tmp/a.png')).rejects.toBeInstanceOf(EncodeError);
    });
});
describe('in the desktop app (in-memory host)', () => {
    it('hands the pixel buffer to the host without copying it', async () => {
        const host = new MemoryHost().install();
        const px = pixels(3, 2);
        const bytes = await encodeImage(px, 'image/webp', 0.9);
        expect(readStandInImage(bytes)).toEqual({ type: 'image/webp', width: 3, height: 2, quality: 90 });
        const call = host.calls.find((c) => c.command === 'plugin:encoder|encode');
        expect(call?.args.pixels).toBe(px.data);
    });
    it.each([
        ["the caller's pixels, by default", () => encodeImage(pixels(3, 2), 'image/png'), false],
        ['pixels the caller lends', () => encodeImage(pixels(3, 2), 'image/png', 0.9, { lendPixels: true }), true],
        ['pixels lent for a file', () => encodeImageToFile(pixels(3, 2), 'image/png', 0.9, '/out/b.png', { lendPixels: true }), true],
        ['pixels read from a canvas here', () => encodeImage(canvasWithPixels(), 'image/png'), true],
    ])('lends %s to the bridge only when nothing else can touch them: %s', async (_what, encode, lent) => {
        const host = new MemoryHost().install();
        await encode();
        expect(host.calls.find((c) => c.command === 'plugin:encoder|encode')?.options).toEqual({ lend: lent });
    });
    it.each([
        ['left out', (px) => encodeImage(px, 'image/png'), false],
        ['vouched', (px) => encodeImage(px, 'image/png', 0.9, { opaque: true }), true],
        ['vouched for a file', (px) => encodeImageToFile(px, 'image/jpeg', 0.9, '/out/a.jpg', { opaque: true }), true],
        ['false', (px) => encodeImage(px, 'image/jpeg', 0.9, { opaque: false }), false],
        ['vouched from a worker', (px) => new WorkerEncoder(openEncodePort()).encode(px, 'image/png', 0.9, { opaque: true }), true],
        ['left out from a worker', (px) => new WorkerEncoder(openEncodePort()).encode(px, 'image/png'), false],
    ])('tells the host the pixels are opaque only when the caller vouches: %s', async (_what, encode, sent) => {
        const host = new MemoryHost().install();
        await encode(pixels(3, 2));
        const args = host.calls.find((c) => c.command === 'plugin:encoder|encode')?.args;
        expect(args).toBeDefined();
        // Absent, not false: the host then scans as it always did.
        expect(args?.opaque).toBe(sent ? true : undefined);
    });
    it('turns a host refusal into an EncodeError with its text', async () => {
        new MemoryHost().install();
        const bad = { width: 3, height: 2, data: new Uint8Array(23) };
        await expect(encodeImage(bad, 'image/png')).rejects.toThrow(new EncodeError('pixel buffer holds 23 bytes, 3×2 RGBA needs 24'));
    });
    it('refuses host bytes whose signature is not the requested type', async () => {
        new MemoryHost().install().on('plugin:encoder|encode', () => new Uint8Array(PNG).buffer);
        await expect(encodeImage(pixels(1, 1), 'image/webp')).rejects.toThrow('编码结果不是 image/webp');
    });
    it.each([
        [0, 2],
        [2, -1],
        [1.5, 2],
    ])('refuses a %s×%s image before reaching the host', async (width, height) => {
        const host = new MemoryHost().install();
        await expect(encodeImage({ width, height, data: new Uint8Array(16) }, 'image/png')).rejects.toThrow('图片尺寸无效');
        expect(host.calls).toEqual([]);
    });
    it('writes straight to a file and answers its size', async () => {
        const host = new MemoryHost().install();
        const { size } = await encodeImageToFile(pixels(4, 1), 'image/jpeg', 0.5, '/out/a.jpg');
        const written = host.files.get('/out/a.jpg')?.bytes;
        expect(size).toBe(written?.length);
        expect(readStandInImage(written ?? new Uint8Array())).toEqual({ type: 'image/jpeg', width: 4, height: 1, quality: 50 });
    });
});
describe('from a worker through openEncodePort', () => {
    it('encodes on the page, detaches the sent pixels and keeps concurrent replies apart', async () => {
        new MemoryHost().install();
        const encoder = new WorkerEncoder(openEncodePort());
        const small = pixels(1, 1);
        const large = pixels(5, 3);
        const [a, b] = await Promise.all([
            encoder.encode(small, 'image/png'),
            encoder.encode(large, 'image/jpeg', 0.25),
        ]);
        expect(readStandInImage(a)).toEqual({ type: 'image/png', width: 1, height: 1, quality: 0 });
        expect(readStandInImage(b)).toEqual({ type: 'image/jpeg', width: 5, height: 3, quality: 25 });
        expect(large.data.byteLength).toBe(0);
        encoder.close();
    });
    it('passes the page-side failure back', async () => {
        const encoder = new WorkerEncoder(openEncodePort());
        await expect(encoder.encode(pixels(1, 1), 'image/webp')).rejects.toThrow(new EncodeError('此环境不支持 WebP 编码'));
        encoder.close();
    });
});
