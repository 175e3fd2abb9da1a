// The AI erase page's roads outside a plain run: its model downloaded from
// a loopback site through the page's own confirmation, and a batch whose
// app is killed once the second file is written (every written file whole,
// the originals untouched, no temporary file left).
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { modelFixtures } from '../models/fixtures';
import { appProcess, launchApp, scriptDialogs, waitFor } from './harness';
import { modelSite } from './modelStandIns';
import { clickSidebar, importPhotos } from './processingRoad';
import { clickNav, waitForShell } from './shellHelpers';
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
describe('the AI erase page: a downloaded model and a killed batch', () => {
    const work = mkdtempSync(join(tmpdir(), 'velmora-erase-roads-'));
    const home = join(work, 'home');
    const script = join(work, 'dialogs.json');
    const photos = join(work, 'photos');
    const out = join(work, 'out');
    const names = ['a', 'b', 'c', 'd', 'e', 'f'];
    const originals = new Map();
    let site;
    let app;
    beforeAll(async () => {
        mkdirSync(home);
        mkdirSync(photos);
        mkdirSync(out);
        scriptDialogs(script, []);
        // Large enough that a file takes the stand-in a while: the kill lands between two files.
        names.forEach((n, i) => execFileSync('convert', ['-seed', String(20 + i), '-size', '1600x1200', 'plasma:', '-depth', '8', join(photos, `${n}.png`)]));
        for (const n of names)
            originals.set(n, sha(readFileSync(join(photos, `${n}.png`))));
        const model = readFileSync(join(modelFixtures(), 'inpaint.onnx'));
        site = await modelSite('/models/inpainting_lama_2025jan.onnx', model);
        const settings = join(work, 'models.json');
        writeFileSync(settings, JSON.stringify({ mirrorBase: '', models: [{ id: 'lama_remove', file: 'inpainting_lama_2025jan.onnx', sizeBytes: model.length, sha256: sha(model), url: site.url }] }));
        app = await launchApp({ home, env: { VELMORA_TEST_DIALOGS: script, VELMORA_TEST_MODELS: settings } });
        await waitForShell(app.driver);
        await app.driver.executeScript(`localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'png', quality: 100, naming: 'custom', customSuffix: '_k', renameBase: '', outputFolder: arguments[0] }))`, out);
        await importPhotos(app, script, names.map((n) => join(photos, `${n}.png`)));
    }, 240_000);
    afterAll(async () => {
        await app?.stop();
        site?.server.closeAllConnections();
        site?.server.close();
        rmSync(work, { recursive: true, force: true });
    });
    it("downloads the model from the site through the page's own confirmation", async () => {
        const { driver } = app;
        await clickNav(driver, '智能抠图');
        await clickNav(driver, 'AI 消除');
        await waitFor('the download pill', () => driver.executeScript(`const b = document.querySelector('.aipage-pill.download'); if (!b) return false; b.click(); return true;`), 60_000);
        // The folder is named once the host has answered.
        await waitFor('the confirmation naming the models folder', async () => ((await driver.executeScript(`return document.querySelector('[aria-label="下载 AI 模型"] .aipage-dialog-tips')?.textContent ?? null`)) ?? '').includes('~/.local/share/com.velmora.desk/models/'));
        expect(site.asked.filter((a) => a.startsWith('GET'))).toEqual([]);
        await driver.executeScript(`[...document.querySelectorAll('.aipage-dialog button')].find((b) => b.textContent === '开始下载').click()`);
        await waitFor('the model installed', () => driver.executeScript(`return !!document.querySelector('.aipage-pill.ok')`), 120_000);
        const file = join(home, '.local/share/com.velmora.desk/models/inpainting_lama_2025jan.onnx');
        expect(sha(readFileSync(file))).toBe(sha(readFileSync(join(modelFixtures(), 'inpaint.onnx'))));
        expect(site.asked.filter((a) => a.startsWith('GET'))).toEqual(['GET /models/inpainting_lama_2025jan.onnx']);
    });
    it('a batch killed after its second file leaves two whole files, the originals and no temporary file', async () => {
        const { driver } = app;
        await waitFor('the picture', () => driver.executeScript(`const c = document.querySelector('.aipage-picture canvas'); return !!c && c.width === 1600;`), 60_000);
        await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
        await driver.executeScript(`const stage = document.querySelector('.aipage-stage');
       const pic = stage.querySelector('.aipage-picture canvas').getBoundingClientRect();
       const fire = (type, fx, fy) => stage.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, button: 0, buttons: type === 'pointerup' ? 0 : 1, clientX: pic.left + fx * pic.width, clientY: pic.top + fy * pic.height }));
       fire('pointerdown', 0.3, 0.3); fire('pointermove', 0.6, 0.6); fire('pointerup', 0.6, 0.6);`);
        await clickSidebar(driver, '同位置批量处理');
        await waitFor('the batch confirmation', () => driver.executeScript(`const b = [...document.querySelectorAll('.aipage-dialog button')].find((x) => x.textContent === '开始批量'); if (!b) return false; b.click(); return true;`));
        const written = () => readdirSync(out).filter((f) => f.endsWith('_k.png'));
        // Polled often: the kill should land before the third file.
        await waitFor('the second file', () => written().length >= 2, 300_000);
        // The host writes the files: it goes first, then its web process.
        const host = appProcess(app.home, '/velmora');
        const web = appProcess(app.home, 'WebKitWebProcess');
        expect(host).not.toBeNull();
        for (const pid of [host, web])
            if (pid)
                process.kill(pid, 'SIGKILL');
        await waitFor('the app gone', () => !appProcess(app.home, '/velmora'), 30_000);
        const files = written();
        expect(files.length).toBeGreaterThanOrEqual(2);
        for (const f of files) {
            // Whole files: they decode at the photo's size.
            expect(execFileSync('identify', ['-format', '%wx%h', join(out, f)]).toString()).toBe('1600x1200');
            expect(statSync(join(out, f)).size).toBeGreaterThan(0);
        }
        expect(readdirSync(out).filter((f) => !f.endsWith('_k.png'))).toEqual([]);
        expect(readdirSync(photos).sort()).toEqual(names.map((n) => `${n}.png`));
        for (const n of names)
            expect(sha(readFileSync(join(photos, `${n}.png`))), n).toBe(originals.get(n));
    });
});
