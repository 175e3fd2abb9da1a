// Photos that cannot be drawn and dialogs that are cancelled, in the real
// app: a damaged, empty or fake photo fails with its decoding cause and
// writes nothing (batch and preview), a render worker that dies fails only
// the photo it held, and a cancelled save dialog is no failure.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, scriptedDialogLog, waitFor } from './harness';
import { badgeText, clickSidebar, configurePanel, listDir, makePhoto, runBatch } from './processingRoad';
import { waitForShell } from './shellHelpers';
import { chooseTemplate, dropThumb, exportNow } from './collageHelpers';
import { dropOnStrip } from './stripDrop';
/** The photo's data cut off after half its bytes. */
function cutInHalf(from, to) {
    const bytes = readFileSync(from);
    writeFileSync(to, bytes.subarray(0, Math.floor(bytes.length / 2)));
}
/**
 * A kilobyte in the middle of the scan overwritten with pseudo-random bytes
 * (never 0xFF, so no marker appears). A short run can happen to decode
 * without a warning, into wrong pixels no decoder can tell from right ones;
 * this one makes libjpeg lose step and say so.
 */
function garbageInScan(from, to) {
    const bytes = Buffer.from(readFileSync(from));
    const at = Math.floor(bytes.length / 2);
    let x = 7;
    for (let i = 0; i < 1024; i++) {
        x = (x * 1103515245 + 12345) & 0x7fffffff;
        bytes[at + i] = (x >> 16) % 255;
    }
    writeFileSync(to, bytes);
}
describe('photos that cannot be drawn, and cancelled dialogs, in the real app', () => {
    let app;
    let dir;
    let script;
    const files = {};
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-fail-'));
        script = join(dir, 'dialogs.json');
        scriptDialogs(script, []);
        mkdirSync(join(dir, 'in'));
        const at = (name) => (files[name] = join(dir, 'in', name));
        makePhoto(at('good.jpg'), 320, 240, 1);
        cutInHalf(files['good.jpg'], at('cut.jpg'));
        garbageInScan(files['good.jpg'], at('garbage.jpg'));
        writeFileSync(at('empty.jpg'), '');
        writeFileSync(at('text.jpg'), 'not a picture at all\n');
        execFileSync('convert', ['-size', '300x200', 'gradient:red-blue', join(dir, 'whole.png')]);
        cutInHalf(join(dir, 'whole.png'), at('cut.png'));
        app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    /** Imports through 选择图片 and waits for the library to hold them (damaged files get no thumbnail). */
    async function importFiles(paths) {
        await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
        await waitFor('an empty library', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 0'));
        scriptDialogs(script, [{ open: paths }]);
        await app.driver.executeScript("[...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '选择图片').click()");
        await waitFor(`${paths.length} photos in the library`, () => app.driver.executeScript('const images = window.__VELMORA_TEST__.library.images(); return images.length === arguments[0] && images.every((i) => i.objectUrl);', paths.length), 60_000);
    }
    const names = ['good.jpg', 'cut.jpg', 'garbage.jpg', 'empty.jpg', 'text.jpg', 'cut.png'];
    it('a batch fails every photo that does not decode whole with "图片解码失败" and its cause, and writes only the good one', async () => {
        await importFiles(names.map((n) => files[n]));
        const out = join(dir, 'out');
        mkdirSync(out);
        await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, outputFolder: out });
        await clickSidebar(app.driver, '批量处理图片');
        const report = await waitFor('the failure report', () => app.driver.executeScript(`const r = document.querySelector('.processing-report'); if (!r) return null;
           const names = [...r.querySelectorAll('.processing-report-name')].map((x) => x.textContent);
           const reasons = [...r.querySelectorAll('.processing-report-reason')].map((x) => x.textContent);
           return { title: r.querySelector('h3').textContent, rows: names.map((n, i) => [n, reasons[i]]) };`), 60_000);
        expect(report.title).toBe('处理完成，但有 5 张失败');
        const reasons = Object.fromEntries(report.rows);
        expect(Object.keys(reasons).sort()).toEqual(names.filter((n) => n !== 'good.jpg').sort());
        for (const reason of Object.values(reasons))
            expect(reason).toMatch(/^图片解码失败：.+/);
        // The host's own decoder names libjpeg's warnings.
        expect(reasons['cut.jpg']).toContain('Premature end of JPEG file');
        expect(reasons['garbage.jpg']).toContain('Corrupt JPEG data');
        expect(reasons['empty.jpg']).toContain('empty file');
        expect(listDir(out)).toEqual(['good_水印.jpg']);
        expect(await badgeText(app.driver)).toContain('5 张失败');
        await app.driver.executeScript("document.querySelector('.processing-report-close').click()");
    });
    it.each(['empty.jpg', 'text.jpg', 'cut.jpg', 'cut.png'])('selecting %s shows "无法生成预览" instead of waiting for ever', async (name) => {
        await importFiles([files['good.jpg'], files[name]]);
        await waitFor('the second photo selected', () => app.driver.executeScript(`const t = document.querySelectorAll('.shared-image-thumb')[1];
         if (!t) return false;
         if (!t.classList.contains('selected')) t.click();
         return t.classList.contains('selected');`));
        await waitFor('the failure state', () => app.driver.executeScript("return document.body.textContent.includes('无法生成预览')"), 30_000);
        expect(await app.driver.executeScript("return document.body.textContent.includes('生成预览中')")).toBe(false);
    });
    it.each([
        ['throws on its first photo', 'self.onmessage = () => { throw new Error("killed by the test"); };'],
        ['cannot load its module', 'throw new Error("module failed");'],
    ])('a render worker that %s fails only the photo it held; a new worker draws the rest', async (_what, body) => {
        const paths = [1, 2, 3, 4].map((i) => {
            const p = join(dir, 'in', `w${i}.jpg`);
            if (!existsSync(p))
                makePhoto(p, 200 + i * 10, 150, 10 + i);
            return p;
        });
        await importFiles(paths);
        const out = join(dir, `workers-${body.length}`);
        mkdirSync(out);
        // The first render worker the page starts is one that dies without answering.
        await app.driver.executeScript(`const Real = window.__realWorker ?? window.Worker;
       window.__realWorker = Real;
       let killed = false;
       window.Worker = function (url, options) {
         if (!killed && String(url).includes('render')) {
           killed = true;
           return new Real(URL.createObjectURL(new Blob([arguments[0]], { type: 'text/javascript' })));
         }
         return new Real(url, options);
       };`, body);
        try {
            const run = await runBatch(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, outputFolder: out, workers: 1, depth: 2 });
            expect(run.failures).toHaveLength(1);
            expect(run.failures[0].error).toMatch(/^水印渲染线程出错/);
            expect(run.statuses.filter((s) => s.status === 'completed')).toHaveLength(3);
            expect(listDir(out)).toHaveLength(3);
        }
        finally {
            await app.driver.executeScript('if (window.__realWorker) window.Worker = window.__realWorker;');
        }
    });
    it('a collage with a damaged photo in a cell fails its export with the decoding cause and writes nothing', async () => {
        await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
        await app.driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes('拼图拆分')).click()`);
        await waitFor('the collage page', () => app.driver.executeScript(`return !!document.querySelector('.collage-container')`));
        await waitFor('an empty library', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 0'));
        await dropOnStrip(app.driver, [join(dir, 'whole.png'), files['cut.jpg']]);
        // Read by the import first: a photo dragged before it has its bytes is not placed.
        await waitFor('the dropped photos read', () => app.driver.executeScript('const images = window.__VELMORA_TEST__.library.images(); return images.length === 2 && images.every((i) => i.objectUrl) && document.querySelectorAll(".shared-image-thumb").length === 2'));
        await chooseTemplate(app.driver, 'puzzle-2-1');
        await waitFor('both cells', () => app.driver.executeScript(`return document.querySelectorAll('[data-cell-id^="layout-cell-"]').length === 2`));
        for (let i = 0; i < 2; i++)
            await dropThumb(app.driver, i, `[data-cell-id="layout-cell-${i}"]`);
        await waitFor('two placed photos', () => app.driver.executeScript(`return document.querySelectorAll('.collage-image').length === 2`));
        const out = join(dir, 'collage-out');
        mkdirSync(out);
        scriptDialogs(script, [{ save: join(out, 'poster.png') }]);
        const result = await exportNow(app.driver);
        expect(result.ok).toBe(false);
        expect(result.error).toMatch(/^图片解码失败：.*Premature end of JPEG file/);
        expect(listDir(out)).toEqual([]);
        await app.driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes('添加水印')).click()`);
    });
    it('cancelling the save dialog of a single export is a cancel: no report, no failed count; saving then writes the file', async () => {
        await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
        await waitFor('an empty library', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 0'));
        // A dropped photo has no folder of its own: the export asks for a folder, then where to save.
        const dropped = join(dir, 'dropped.jpg');
        copyFileSync(files['good.jpg'], dropped);
        await dropOnStrip(app.driver, [dropped]);
        await waitFor('the dropped photo', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 1'));
        await waitFor('it selected', () => app.driver.executeScript(`const t = document.querySelector('.shared-image-thumb');
         if (!t) return false;
         if (!t.classList.contains('selected')) t.click();
         return t.classList.contains('selected');`));
        await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false } });
        const saves = () => app.driver.executeScript("return window.__VELMORA_TEST__.commandCounts['plugin:dialog|save']?.settled ?? 0");
        const before = await saves();
        scriptDialogs(script, [{ open: null }, { save: null }]);
        await clickSidebar(app.driver, '导出当前图片');
        await waitFor('the cancelled save dialog handled', async () => (await saves()) === before + 1, 30_000);
        expect(scriptedDialogLog(script).some((d) => JSON.stringify(d).includes('save'))).toBe(true);
        expect(await app.driver.executeScript("return !!document.querySelector('.processing-report')")).toBe(false);
        expect((await badgeText(app.driver)) ?? '').not.toContain('失败');
        const target = join(dir, 'saved.jpg');
        scriptDialogs(script, [{ open: null }, { save: target }]);
        await clickSidebar(app.driver, '导出当前图片');
        await waitFor('the saved file', () => existsSync(target) && readFileSync(target).subarray(0, 3).equals(Buffer.from([0xff, 0xd8, 0xff])), 30_000);
        expect(await app.driver.executeScript("return !!document.querySelector('.processing-report')")).toBe(false);
    });
});
