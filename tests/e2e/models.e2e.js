// AI models in the real app: downloads from a loopback server standing in for
// the code-hosting site and the mirror, the model-management dialog, and
// "自动校正" running the corner stand-in through the host's runtime.
import { createHash, randomBytes } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { modelFixtures } from '../models/fixtures';
import { launchApp, scriptDialogs, scriptedDialogLog, waitFor } from './harness';
import { clickMenuItem, clickNav, waitForShell } from './shellHelpers';
const sha = (b) => createHash('sha256').update(b).digest('hex');
class ModelServer {
    server;
    origin = '';
    answers = new Map();
    asked = [];
    held = [];
    constructor() {
        this.server = createServer((req, res) => {
            const path = req.url ?? '';
            this.asked.push(`${req.method} ${path}`);
            const a = this.answers.get(path);
            if (!a) {
                res.writeHead(404).end('not found');
                return;
            }
            res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(a.bytes.length) });
            if (req.method === 'HEAD') {
                res.end();
                return;
            }
            if (a.stall) {
                res.write(a.bytes.subarray(0, a.bytes.length >> 1));
                this.held.push(res);
                return;
            }
            res.end(a.bytes);
        });
    }
    async start() {
        await new Promise((r) => this.server.listen(0, '127.0.0.1', r));
        const addr = this.server.address();
        this.origin = `http://127.0.0.1:${typeof addr === 'object' && addr ? addr.port : 0}`;
    }
    async stop() {
        for (const r of this.held)
            r.destroy();
        this.server.closeAllConnections();
        await new Promise((r) => this.server.close(r));
    }
}
const text = (driver, selector) => driver.executeScript(`return document.querySelector(arguments[0])?.textContent ?? '';`, selector);
async function clickButton(driver, scope, label) {
    await waitFor(`button ${label}`, () => driver.executeScript(`const b = [...document.querySelectorAll(arguments[0] + ' button')].find((x) => (x.querySelector('.im-btn2-main') ?? x).textContent.trim() === arguments[1] && !x.disabled);
       if (!b) return false; b.click(); return true;`, scope, label));
}
const rowBadge = (driver, title) => driver.executeScript(`const g = [...document.querySelectorAll('.mm-group')].find((x) => x.querySelector('.mm-group-title').textContent === arguments[0]);
     return g ? g.querySelector('.mm-badge').textContent : '';`, title);
const clickRow = (driver, title, label) => waitFor(`${title}: ${label}`, () => driver.executeScript(`const g = [...document.querySelectorAll('.mm-group')].find((x) => x.querySelector('.mm-group-title').textContent === arguments[0]);
       const b = g && [...g.querySelectorAll('.mm-action button')].find((x) => x.textContent.trim() === arguments[1] && !x.disabled);
       if (!b) return false; b.click(); return true;`, title, label));
describe('AI models in the real app', () => {
    const work = mkdtempSync(join(tmpdir(), 'velmora-models-e2e-'));
    const script = join(work, 'dialogs.json');
    const settingsFile = join(work, 'models.json');
    const site = new ModelServer();
    let app;
    let models;
    const corners = readFileSync(join(modelFixtures(), 'corners.onnx'));
    const weak = readFileSync(join(modelFixtures(), 'corners_weak.onnx'));
    // Distinct stand-in contents per model: a swapped file cannot pass its digest.
    const content = (id) => Buffer.concat([Buffer.from(id), randomBytes(200_000)]);
    const files = {
        realesr_general_x4v3: { file: 'realesr_general_x4v3.onnx', bytes: content('general') },
        realesr_anime_6b_x4: { file: 'realesr_anime_6b_x4.onnx', bytes: content('anime') },
        lama_remove: { file: 'inpainting_lama_2025jan.onnx', bytes: content('lama') },
        birefnet_general_lite: { file: 'birefnet_general_lite.onnx', bytes: content('matting') },
        docalign_lcnet100: { file: 'lcnet100_h_e_bifpn_256_fp32.onnx', bytes: corners },
    };
    const writeSettings = () => writeFileSync(settingsFile, JSON.stringify({
        mirrorBase: `${site.origin}/mirror/`,
        models: Object.entries(files).map(([id, f]) => ({ id, file: f.file, sizeBytes: f.bytes.length, sha256: sha(f.bytes), url: `${site.origin}/primary/${f.file}` })),
    }));
    beforeAll(async () => {
        await site.start();
        writeSettings();
        scriptDialogs(script, []);
        const home = mkdtempSync(join(tmpdir(), 'velmora-models-home-'));
        models = join(home, '.local/share/com.velmora.desk/models');
        mkdirSync(models, { recursive: true });
        app = await launchApp({ home, env: { VELMORA_TEST_MODELS: settingsFile, VELMORA_TEST_DIALOGS: script, VELMORA_TEST_DOWNLOAD_IDLE_SECONDS: '2' } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        await site.stop();
        rmSync(work, { recursive: true, force: true });
        if (app)
            rmSync(app.home, { recursive: true, force: true });
    });
    const openManager = async () => {
        await clickMenuItem(app.driver, '工具', '模型管理');
        await waitFor('the dialog', () => app.driver.executeScript(`return !!document.querySelector('.mm-modal')`));
        await waitFor('the folder path', async () => (await text(app.driver, '.mm-dir')) === models);
    };
    const closeManager = async () => {
        await app.driver.executeScript(`document.querySelector('.mm-close').click()`);
        await waitFor('the dialog gone', () => app.driver.executeScript(`return !document.querySelector('.mm-modal')`));
    };
    const present = () => readdirSync(models).sort();
    const errorsShown = () => scriptedDialogLog(script).filter((d) => d.level === 'error').map((d) => d.message);
    it('a 404 primary falls back to the mirror and ends 已安装; deletion asks first and ends 未下载', async () => {
        const f = files.birefnet_general_lite;
        site.answers.set(`/mirror/${f.file}`, { bytes: f.bytes });
        await openManager();
        expect(await rowBadge(app.driver, '智能抠图')).toBe('未下载');
        await clickRow(app.driver, '智能抠图', '下载');
        await waitFor('installed', async () => (await rowBadge(app.driver, '智能抠图')) === '已安装');
        expect(site.asked.filter((a) => a.startsWith('GET')).slice(-2)).toEqual([`GET /primary/${f.file}`, `GET /mirror/${f.file}`]);
        expect(present()).toEqual([f.file]);
        expect(sha(readFileSync(join(models, f.file)))).toBe(sha(f.bytes));
        scriptDialogs(script, [{ ask: true }]);
        await clickRow(app.driver, '智能抠图', '删除');
        await waitFor('deleted', async () => (await rowBadge(app.driver, '智能抠图')) === '未下载');
        const asked = scriptedDialogLog(script).filter((d) => d.kind === 'ask' && d.level === 'warning');
        expect(asked.map((d) => [d.title, d.message])).toEqual([['模型管理', '确定删除「智能抠图」的模型文件吗？将释放约 0.2 MB 磁盘空间，删除后需重新下载才能使用。']]);
        expect(present()).toEqual([]);
        await closeManager();
    });
    it('wrong bytes are refused with the digest text and leave no file', async () => {
        const f = files.lama_remove;
        const wrong = Buffer.from(f.bytes);
        wrong[wrong.length - 1] ^= 1;
        site.answers.set(`/primary/${f.file}`, { bytes: wrong });
        site.answers.set(`/mirror/${f.file}`, { bytes: wrong });
        await openManager();
        const before = errorsShown().length;
        await clickRow(app.driver, 'AI 消除', '下载');
        await waitFor('the error', () => errorsShown().length > before);
        expect(errorsShown().slice(before)).toEqual(['模型下载失败：文件校验失败，请重新下载']);
        await waitFor('the row again', async () => (await rowBadge(app.driver, 'AI 消除')) === '未下载');
        expect(present()).toEqual([]);
        await closeManager();
    });
    it('a stalled body fails after the idle limit and leaves the working older file as it was', async () => {
        const general = files.realesr_general_x4v3;
        const anime = files.realesr_anime_6b_x4;
        writeFileSync(join(models, general.file), general.bytes);
        site.answers.set(`/primary/${general.file}`, { bytes: general.bytes, stall: true });
        site.answers.set(`/mirror/${general.file}`, { bytes: general.bytes, stall: true });
        site.answers.set(`/primary/${anime.file}`, { bytes: anime.bytes });
        await openManager();
        expect(await rowBadge(app.driver, '无损放大')).toBe('部分已下载');
        const before = errorsShown().length;
        await clickRow(app.driver, '无损放大', '下载');
        await waitFor('the error', () => errorsShown().length > before, 60_000);
        const [shown] = errorsShown().slice(before);
        expect(String(shown).startsWith('模型下载失败：读取下载数据失败：')).toBe(true);
        await waitFor('the row again', async () => (await rowBadge(app.driver, '无损放大')) === '已安装');
        expect(present()).toEqual([anime.file, general.file].sort());
        expect(sha(readFileSync(join(models, general.file)))).toBe(sha(general.bytes));
        await closeManager();
    });
    describe('自动校正 with the corner stand-in', () => {
        const photos = join(work, 'photos');
        const config = () => app.driver.executeScript(`return window.__VELMORA_TEST__.adjustPage.config().perspectiveCorners ?? null`);
        const tip = () => text(app.driver, '.im-rotate-auto-tip');
        const openDoc = async () => {
            await clickNav(app.driver, '图片调整');
            await waitFor('the adjustment page', () => app.driver.executeScript(`return !!document.querySelector('.image-modifier-configurator')`));
            const count = await app.driver.executeScript(`return document.querySelectorAll('.shared-image-thumb.loaded').length`);
            if (count === 0) {
                scriptDialogs(script, [{ open: [photos] }]);
                await clickButton(app.driver, '.shared-library', '选择文件夹');
                await waitFor('the photo', async () => (await app.driver.executeScript(`return document.querySelectorAll('.shared-image-thumb.loaded').length`)) === 1);
            }
            await app.driver.executeScript(`const t = document.querySelector('.shared-image-thumb'); if (!t.classList.contains('selected')) t.click();`);
            await waitFor('the picture size read', async () => (await text(app.driver, '.image-modifier-configurator')).includes('原图'));
        };
        beforeAll(() => {
            mkdirSync(photos, { recursive: true });
            execFileSync('convert', ['-size', '320x240', 'xc:#808080', join(photos, 'doc.png')]);
        });
        it('a same-size file with other bytes fails its first load; a fresh download finds the corners at the known fractions', async () => {
            const f = files.docalign_lcnet100;
            const other = Buffer.from(f.bytes);
            other[100] ^= 0xff;
            writeFileSync(join(models, f.file), other);
            site.answers.set(`/primary/${f.file}`, { bytes: f.bytes });
            await openDoc();
            await clickButton(app.driver, '.im-section', '✨ 自动校正');
            await waitFor('the digest failure', async () => (await tip()) === '自动检测失败：文件校验失败，请重新下载');
            unlinkSync(join(models, f.file));
            await clickButton(app.driver, '.im-section', '✨ 自动校正');
            let seen = '';
            // The detected corners wait in the perspective notice; the tip shows once it closes.
            await waitFor('the corner handles', async () => {
                seen = await tip();
                return app.driver.executeScript(`return !!document.querySelector('.persp-handle-hit.persp-handle-tl')`);
            }, 60_000).catch((e) => {
                throw new Error(`${e.message}; the tip says ${seen}`);
            });
            const found = (await config());
            const expected = { tl: [0.2, 0.25], tr: [0.8, 0.2], br: [0.75, 0.8], bl: [0.25, 0.7] };
            for (const [name, [x, y]] of Object.entries(expected)) {
                expect(Math.abs(found[name].x - x)).toBeLessThan(0.01);
                expect(Math.abs(found[name].y - y)).toBeLessThan(0.01);
            }
            expect(existsSync(join(models, `${f.file}.part`))).toBe(false);
            await clickButton(app.driver, '.im-persp-notice', '取消');
            await waitFor('the found text', async () => (await tip()) === '已自动框出四角（预览显示原图供微调），按「完成」即把文档拉正');
        });
        it('the variant with one faint map asks for the corners by hand', async () => {
            const f = files.docalign_lcnet100;
            files.docalign_lcnet100 = { file: f.file, bytes: weak };
            writeSettings();
            writeFileSync(join(models, f.file), weak);
            // Sessions live for the run: a new run opens the variant.
            await app.restart();
            await waitForShell(app.driver);
            await openDoc();
            await clickButton(app.driver, '.im-section', '✨ 自动校正');
            await waitFor('the hint', async () => (await tip()) === '没识别出纸张的四个角 —— 换张边界更清楚的试试，或手动拖角', 60_000);
        });
    });
});
