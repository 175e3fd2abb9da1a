// Image encoding in the real app: a canvas of the real web view, encoded by
// the host through the byte channel, opened by the reference tools
// (ImageMagick, webpinfo, dwebp). Both roads are covered: bytes back to the
// page then written with write_file_content, and written by the host.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp } from './harness';
/** Runs `body` in the page with the framework module as `fw` and a canvas maker as `paint`. */
async function inPage(app, body, ...args) {
    const reply = await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1]; const args = Array.from(arguments).slice(0, -1);
     const fw = window.__velmoraTest;
     // A gradient with a half-transparent disc (when asked) and a line of text.
     const paint = (w, h, alpha) => {
       const c = document.createElement('canvas'); c.width = w; c.height = h;
       const g = c.getContext('2d');
       const grad = g.createLinearGradient(0, 0, w, h);
       grad.addColorStop(0, '#d04020'); grad.addColorStop(1, '#2060c0');
       g.fillStyle = grad; g.fillRect(0, 0, w, h);
       if (alpha) { g.clearRect(0, 0, Math.ceil(w / 4), h); g.fillStyle = 'rgba(40, 200, 90, 0.5)'; g.fillRect(0, 0, Math.ceil(w / 8), h); }
       g.fillStyle = '#fff'; g.font = Math.max(1, Math.floor(h / 3)) + 'px sans-serif'; g.fillText('Velmora 水印', 2, h / 2);
       return c;
     };
     const toBase64 = (bytes) => { let s = ''; for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000)); return btoa(s); };
     Promise.resolve().then(async () => { ${body} })
       .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: (e && e.name ? e.name + ': ' : '') + String(e && e.message || e) }));`, ...args);
    if (!reply.ok)
        throw new Error(reply.error);
    return reply.value;
}
/** Paints a canvas in the page, encodes it by `road` into `path`; answers the size the page saw. */
function exportCanvas(app, road, type, w, h, alpha, path) {
    return inPage(app, `const [road, type, w, h, alpha, path] = args;
     const canvas = paint(w, h, alpha);
     if (road === 'file') return (await fw.encodeImageToFile(canvas, type, 0.9, path)).size;
     const bytes = await fw.encodeImage(canvas, type, 0.9);
     await fw.commands.writeFileContent(path, bytes);
     return bytes.length;`, road, type, w, h, alpha, path);
}
const identify = (path, format) => execFileSync('identify', ['-format', format, path]).toString().trim();
describe('image encoding in the running app', () => {
    let app;
    const work = mkdtempSync(join(tmpdir(), 'velmora-encode-'));
    beforeAll(async () => {
        app = await launchApp({ windowManager: false });
    });
    afterAll(async () => {
        await app?.stop();
        rmSync(work, { recursive: true, force: true });
    });
    it.each([
        ['image/png', 1, 1, 'bytes', 'png', 'PNG'],
        ['image/png', 10000, 100, 'file', 'png', 'PNG'],
        ['image/jpeg', 1, 1, 'file', 'jpg', 'JPEG'],
        ['image/jpeg', 10000, 100, 'bytes', 'jpg', 'JPEG'],
        ['image/webp', 1, 1, 'bytes', 'webp', 'WEBP'],
        ['image/webp', 10000, 100, 'file', 'webp', 'WEBP'],
    ])('%s %i×%i (%s road) opens in ImageMagick with its size', async (type, w, h, road, ext, magick) => {
        const path = join(work, `${road} ${w}x${h}.${ext}`);
        const size = await exportCanvas(app, road, type, w, h, false, path);
        expect(readFileSync(path).length).toBe(size);
        expect(identify(path, '%m %w %h')).toBe(`${magick} ${w} ${h}`);
    });
    it('writes WebP that webpinfo and dwebp accept, with its alpha', async () => {
        const path = join(work, 'alpha.webp');
        await exportCanvas(app, 'file', 'image/webp', 640, 200, true, path);
        const info = execFileSync('webpinfo', [path]).toString();
        expect(info).toContain('No error detected');
        expect(info).toMatch(/Alpha: 1/);
        const decoded = join(work, 'alpha-decoded.png');
        execFileSync('dwebp', [path, '-o', decoded], { stdio: 'ignore' });
        expect(identify(decoded, '%w %h %A')).toMatch(/^640 200 (True|Blend)$/);
        // The cleared strip stays transparent, the opaque gradient stays opaque.
        expect(Number(identify(decoded, '%[fx:p{300,100}.a]'))).toBe(1);
        expect(Number(identify(decoded, '%[fx:p{120,100}.a]'))).toBe(0);
    });
    it.each([
        [false, 'sRGB'],
        [true, 'sRGBA'],
    ])('PNG with alpha %s is %s', async (alpha, kind) => {
        const path = join(work, `kind-${alpha}.png`);
        await exportCanvas(app, 'bytes', 'image/png', 64, 32, alpha, path);
        // IHDR's colour type: 2 is RGB, 6 is RGBA.
        expect(readFileSync(path)[25]).toBe(alpha ? 6 : 2);
        expect(identify(path, '%[channels]')).toMatch(new RegExp(`^${kind.toLowerCase()}`));
    });
    it('uses the chroma subsampling of the web view\'s own JPEG encoder at each quality', async () => {
        const qualities = [0.05, 0.5, 0.8, 0.9, 0.92, 1];
        const pairs = await inPage(app, `const canvas = paint(96, 64, false);
       const out = [];
       for (const q of args[0]) {
         const blob = await new Promise((r) => canvas.toBlob(r, 'image/jpeg', q));
         out.push({ canvas: toBase64(new Uint8Array(await blob.arrayBuffer())), host: toBase64(await fw.encodeImage(canvas, 'image/jpeg', q)) });
       }
       return out;`, qualities);
        const sampling = (b64, name) => {
            const path = join(work, name);
            writeFileSync(path, Buffer.from(b64, 'base64'));
            return identify(path, '%[jpeg:sampling-factor]');
        };
        pairs.forEach(({ canvas, host }, i) => {
            const q = qualities[i];
            const expected = sampling(canvas, `canvas-${q}.jpg`);
            expect(expected).toMatch(/^\dx\d,\dx\d,\dx\d$/);
            expect(sampling(host, `host-${q}.jpg`), `quality ${q}`).toBe(expected);
            if (process.env.VELMORA_E2E_VERBOSE)
                console.log(`canvas JPEG at ${q}: ${expected}`);
        });
    });
    it('runs four encodes at once', async () => {
        const sizes = await inPage(app, `const canvases = [0, 1, 2, 3].map((i) => paint(800 + i, 600, i % 2 === 1));
       const types = ['image/jpeg', 'image/png', 'image/webp', 'image/jpeg'];
       const results = await Promise.all(canvases.map((c, i) => fw.encodeImage(c, types[i], 0.8)));
       return results.map((r, i) => fw.hasSignature(r, types[i]) ? r.length : -1);`);
        expect(sizes.every((s) => s > 0)).toBe(true);
    });
    it.each([
        ['({ width: 16384, height: 1, data: new Uint8Array(16384 * 4) })', 'EncodeError: JPEG is limited to 16383 pixels a side, got 16384×1'],
        ['({ width: 3, height: 3, data: new Uint8Array(35) })', 'EncodeError: pixel buffer holds 35 bytes, 3×3 RGBA needs 36'],
    ])('refuses %s with the host\'s reason', async (source, error) => {
        await expect(inPage(app, `return fw.encodeImage(${source}, 'image/jpeg', 0.9);`)).rejects.toThrow(error);
    });
    it('refuses to write a file under another type\'s extension', async () => {
        const path = join(work, 'wrong.png');
        await expect(exportCanvas(app, 'file', 'image/jpeg', 4, 4, false, path)).rejects.toThrow('EncodeError: file name wrong.png does not match image/jpeg');
        expect(() => readFileSync(path)).toThrow();
    });
});
