// The host's compositing road from the real app's page: a turned JPEG on
// disk, its header facts, marks blended onto it by the host and written as a
// file, read back by ImageMagick; a body of the wrong length refused before
// a pixel is touched.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp } from './harness';
/** Runs `body` in the page with the framework module as `fw`. */
async function inPage(app, body, ...args) {
    const reply = await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1]; const args = Array.from(arguments).slice(0, -1);
     const fw = window.__velmoraTest;
     Promise.resolve().then(async () => { ${body} })
       .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: (e && e.name ? e.name + ': ' : '') + String(e && e.message || e) }));`, ...args);
    if (!reply.ok)
        throw new Error(reply.error);
    return reply.value;
}
/** RGBA bytes of a picture file, as ImageMagick reads it. */
const rgbaOf = (path) => new Uint8Array(execFileSync('convert', [path, '-depth', '8', 'rgba:-']));
// Stored 64 × 48, turned (orientation 6): 48 × 64 upright.
const W = 48;
const H = 64;
describe('compositing on the host from the page', () => {
    let app;
    const work = mkdtempSync(join(tmpdir(), 'velmora-composite-'));
    const photo = join(work, '相片 1.jpg');
    beforeAll(async () => {
        execFileSync('convert', ['-seed', '7', '-size', '64x48', 'plasma:', '-strip', '-quality', '90', photo]);
        execFileSync('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', photo]);
        app = await launchApp({ windowManager: false });
    });
    afterAll(async () => {
        await app?.stop();
        rmSync(work, { recursive: true, force: true });
    });
    it('blends the marks onto the upright photo and writes the file', async () => {
        const plain = join(work, 'out', 'plain.png');
        const marked = join(work, 'out', 'marked.png');
        const info = await inPage(app, `const [photo, plain, marked] = args;
       const info = await fw.photoInfo(photo);
       await fw.compositeToFile({ source: photo }, [], 'image/png', 1, plain);
       // An opaque red square reaching past the left edge, and a half-clear
       // white 2 × 2 block every 10 × 10 as a canvas keeps it (premultiplied).
       const red = new Uint8Array(6 * 6 * 4);
       for (let i = 0; i < red.length; i += 4) { red[i] = 255; red[i + 3] = 255; }
       const tile = new Uint8Array(2 * 2 * 4).fill(128);
       await fw.compositeToFile({ source: photo }, [
         { x: -2, y: 3, width: 6, height: 6, data: red },
         { x: 10, y: 1, width: 2, height: 2, data: tile, premultiplied: true, repeat: { stepX: 10, stepY: 10 } },
       ], 'image/png', 1, marked);
       return info;`, photo, plain, marked);
        expect(info).toEqual({ width: W, height: H, orientation: 6 });
        const base = rgbaOf(plain);
        const out = rgbaOf(marked);
        expect(base.length).toBe(W * H * 4);
        expect(out.length).toBe(W * H * 4);
        let tiled = 0;
        for (let y = 0; y < H; ++y) {
            for (let x = 0; x < W; ++x) {
                const i = (y * W + x) * 4;
                const got = Array.from(out.subarray(i, i + 4));
                const d = Array.from(base.subarray(i, i + 3));
                let want = [...d, 255];
                if (x < 4 && y >= 3 && y < 9)
                    want = [255, 0, 0, 255];
                else if (x % 10 < 2 && (y - 1) % 10 < 2 && y >= 1) {
                    want = [...d.map((v) => Math.min(255, 128 + Math.round((v * 127) / 255))), 255];
                    tiled++;
                }
                if (got.join() !== want.join())
                    throw new Error(`pixel ${x},${y}: ${got.join()} ≠ ${want.join()}`);
            }
        }
        // Copies at x 0, 10, … 40 (one from before the left edge) and y 1, 11, … 61.
        expect(tiled).toBe(5 * 2 * 7 * 2);
    });
    it('gives the file back as bytes when no output is named', async () => {
        const size = await inPage(app, `const [photo] = args;
       const bytes = await fw.composite({ source: photo }, [], 'image/jpeg', 0.8);
       return { length: bytes.length, head: Array.from(bytes.subarray(0, 3)) };`, photo);
        expect(size.head).toEqual([0xff, 0xd8, 0xff]);
        expect(size.length).toBeGreaterThan(100);
    });
    it('refuses a body of the wrong length before touching the photo', async () => {
        const out = join(work, 'out', 'short.jpg');
        const text = await inPage(app, `const [photo, out] = args;
       try {
         await fw.invoke('plugin:encoder|composite', {
           source: photo, output: out, type: 'image/jpeg', quality: 90,
           overlays: [{ x: 0, y: 0, width: 2, height: 2 }], data: new Uint8Array(15),
         });
         return 'written';
       } catch (e) { return String(e && e.message || e); }`, photo, out);
        expect(text).toContain('invalid args `overlays` for command `composite`: the body holds 15 bytes');
        expect(existsSync(out)).toBe(false);
    });
});
