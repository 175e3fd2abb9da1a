// The inpainting and matting engines in the real web view: the stand-in
// models run in the host, the pixel steps on the pixel worker's
// OffscreenCanvas. Canvas resampling differs from the code's bilinear one,
// so the results are held to a tolerance of it; the stand-ins' own marks
// (grey 128 in the erased area, the disc's opaque matte) exactly.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { modelFixtures } from '../models/fixtures';
import { launchApp, waitFor } from './harness';
const MODELS = [
    { id: 'lama_remove', file: 'inpainting_lama_2025jan.onnx', fixture: 'inpaint.onnx' },
    { id: 'birefnet_general_lite', file: 'birefnet_general_lite.onnx', fixture: 'matting.onnx' },
];
describe('AI pixel engines in the web view', () => {
    const work = mkdtempSync(join(tmpdir(), 'velmora-aipixels-e2e-'));
    let app;
    beforeAll(async () => {
        const home = mkdtempSync(join(tmpdir(), 'velmora-aipixels-home-'));
        const models = join(home, '.local/share/com.velmora.desk/models');
        mkdirSync(models, { recursive: true });
        const entries = MODELS.map((m) => {
            const from = join(modelFixtures(), m.fixture);
            copyFileSync(from, join(models, m.file));
            const bytes = readFileSync(from);
            return { id: m.id, file: m.file, sizeBytes: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
        });
        writeFileSync(join(work, 'models.json'), JSON.stringify({ models: entries }));
        app = await launchApp({ home, env: { VELMORA_TEST_MODELS: join(work, 'models.json') } });
        await app.driver.manage().setTimeouts({ script: 120_000 });
        await waitFor('the probe', () => app.driver.executeScript('return !!window.__VELMORA_TEST__?.aiPixels'));
    });
    afterAll(async () => {
        await app?.stop();
        rmSync(work, { recursive: true, force: true });
        if (app)
            rmSync(app.home, { recursive: true, force: true });
    });
    const probe = (name, ...args) => app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
       window.__VELMORA_TEST__.aiPixels[arguments[0]](...[...arguments].slice(1, -1)).then(done, (e) => done({ error: String(e && e.message || e) }));`, name, ...args);
    it.each([
        // A wide crop (letterboxed with mirrored rows) and a tall one (mirrored columns).
        ['wide', 600, 400, [200, 180, 420, 230]],
        ['tall', 600, 400, [280, 60, 320, 340]],
    ])('erases a %s mark like the code road, grey inside and untouched far outside', async (_, w, h, mark) => {
        const r = await probe('inpaint', w, h, mark);
        expect(r).not.toHaveProperty('error');
        const ok = r;
        expect(ok.centre).toEqual([128, 128, 128, 255]);
        expect(ok.changedOutside).toBe(0);
        // Smooth picture: the web view's resampling stays near bilinear.
        expect(ok.diff.mean).toBeLessThan(1);
        expect(ok.diff.max).toBeLessThanOrEqual(24);
    });
    it('mattes the subject like the code road and refines the same on the worker', async () => {
        const r = await probe('matting', 640, 480);
        expect(r).not.toHaveProperty('error');
        const ok = r;
        expect(ok.alphaCentre).toBe(255);
        expect(ok.alphaCorner).toBe(0);
        expect(ok.matte.mean).toBeLessThan(1);
        expect(ok.matte.max).toBeLessThanOrEqual(40);
        // Refinement draws nothing: the worker and the page give the same bytes.
        expect(ok.refine.max).toBe(0);
    });
    it('brings the worker’s error text to the page', async () => {
        expect(await probe('emptyMask')).toBe('还没有标记要去掉的区域');
    });
    it('encodes WebP through the encoder, not the canvas', async () => {
        const r = await probe('webp');
        expect(r).toEqual({ type: 'image/webp', head: 'RIFFWEBP' });
    });
});
