// The processing panel and sidebar in the real app: batch exports through the
// sidebar's button into real folders, every naming mode, overwrite in place,
// a folder that cannot be written, and a kill in the middle of an overwrite.
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appProcess, launchApp, scriptDialogs, waitFor } from './harness';
import { badgeText, clickSidebar, configurePanel, importPhotos, listDir, makePhoto, runBatch, sizeOf } from './processingRoad';
import { waitForShell } from './shellHelpers';
const SIZES = { a: [640, 480], b: [500, 700], c: [320, 200] };
describe('processing panel in the real app', () => {
    let app;
    let dir;
    let script;
    let photos;
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-proc-'));
        script = join(dir, 'dialogs.json');
        scriptDialogs(script, []);
        mkdirSync(join(dir, 'in'));
        photos = Object.entries(SIZES).map(([name, [w, h]], i) => {
            const p = join(dir, 'in', `${name}.jpg`);
            makePhoto(p, w, h, i + 1);
            return p;
        });
        app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    const out = (name) => {
        const folder = join(dir, name);
        mkdirSync(folder, { recursive: true });
        return folder;
    };
    it('exports three photos as JPG q80 into the chosen folder at their own size, and the count clears after 4 s', async () => {
        await importPhotos(app, script, photos);
        const folder = out('jpg');
        await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false }, outputFolder: folder });
        await clickSidebar(app.driver, '批量处理图片');
        await waitFor('three outputs and the finished count', async () => listDir(folder).length === 3 && (await badgeText(app.driver))?.includes('已处理 3 张'), 30_000);
        expect(listDir(folder)).toEqual(['a_水印.jpg', 'b_水印.jpg', 'c_水印.jpg']);
        for (const [name, [w, h]] of Object.entries(SIZES))
            expect(sizeOf(join(folder, `${name}_水印.jpg`))).toBe(`${w}x${h}`);
        const quality = execFileSync('identify', ['-format', '%Q', join(folder, 'a_水印.jpg')]).toString();
        expect(quality).toBe('80');
        await waitFor('the count to clear', async () => (await badgeText(app.driver)) === null, 10_000);
    });
    it.each([
        ['rename "456" as PNG', { format: 'png', fileNameMode: 'rename', renameBase: '456' }, ['456_01.png', '456_02.png', '456_03.png'], [0x89, 0x50, 0x4e, 0x47]],
        ['WebP', { format: 'webp', fileNameMode: 'suffix' }, ['a_水印.webp', 'b_水印.webp', 'c_水印.webp'], [0x52, 0x49, 0x46, 0x46]],
    ])('%s', async (label, s, names, magic) => {
        await importPhotos(app, script, photos);
        const folder = out(label.replace(/\W+/g, '-'));
        await configurePanel(app.driver, {
            processingOptions: { format: s.format, quality: 0.9, autoFormat: false },
            outputFolder: folder,
            fileNameMode: s.fileNameMode,
            renameBase: 'renameBase' in s ? s.renameBase : '',
        });
        await clickSidebar(app.driver, '批量处理图片');
        // Until a rename lands the folder also holds the host's hidden temporary file.
        await waitFor('the outputs', () => listDir(folder).join('/') === names.join('/'), 30_000);
        for (const n of names) {
            const bytes = readFileSync(join(folder, n));
            expect([...bytes.subarray(0, 4)]).toEqual(magic);
            if (s.format === 'webp')
                expect(bytes.subarray(8, 12).toString()).toBe('WEBP');
        }
    });
    it('overwrite replaces IMG_1.JPG in place and creates no IMG_1.jpg', async () => {
        const folder = out('over');
        const source = join(folder, 'IMG_1.JPG');
        makePhoto(source, 400, 300, 9);
        const before = readFileSync(source);
        await importPhotos(app, script, [source]);
        await configurePanel(app.driver, { processingOptions: { format: 'png', quality: 1, autoFormat: false }, fileNameMode: 'overwrite' });
        await clickSidebar(app.driver, '批量处理图片');
        await waitFor('the replaced file', () => !readFileSync(source).equals(before), 30_000);
        await waitFor('the finished count', async () => (await badgeText(app.driver))?.includes('已处理 1 张'));
        expect(listDir(folder)).toEqual(['IMG_1.JPG']);
        expect(sizeOf(source)).toBe('400x300');
        expect([...readFileSync(source).subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
    });
    it('a folder that cannot be written gives a report of 3 failures whose copy starts with the report header', async () => {
        await importPhotos(app, script, photos);
        let folder = out('locked');
        chmodSync(folder, 0o555);
        if (process.getuid?.() === 0) {
            // Root writes through permissions: a folder below a plain file cannot be made by anyone.
            writeFileSync(join(dir, 'blocker'), 'x');
            folder = join(dir, 'blocker', 'out');
        }
        await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false }, outputFolder: folder });
        await clickSidebar(app.driver, '批量处理图片');
        const report = await waitFor('the failure report', () => app.driver.executeScript(`const r = document.querySelector('.processing-report'); if (!r) return null;
         return { title: r.querySelector('h3').textContent, reasons: [...r.querySelectorAll('.processing-report-reason')].map((x) => x.textContent) };`), 30_000);
        expect(report.title).toBe('处理完成，但有 3 张失败');
        expect(report.reasons).toHaveLength(3);
        expect(report.reasons.every((r) => r.startsWith('文件系统错误: '))).toBe(true);
        await app.driver.executeScript("[...document.querySelectorAll('.processing-report button')].find((b) => b.textContent === '复制错误详情').click()");
        const clip = await waitFor('the copied report', () => {
            try {
                const text = execFileSync('xclip', ['-o', '-selection', 'clipboard'], { env: { ...process.env, DISPLAY: app.display } }).toString();
                return text.startsWith('Velmora 处理失败报告') ? text : null;
            }
            catch {
                return null;
            }
        });
        expect(clip).toContain('共 3 张失败');
        await app.driver.executeScript("document.querySelector('.processing-report-close').click()");
    });
    it('several photos in flight give the bytes of the one-at-a-time run', async () => {
        await importPhotos(app, script, photos);
        const one = out('one');
        const many = out('many');
        const options = { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false } };
        const a = await runBatch(app.driver, { ...options, outputFolder: one, workers: 1, depth: 1 });
        const b = await runBatch(app.driver, { ...options, outputFolder: many, workers: 3, depth: 4 });
        expect(a.failures).toEqual([]);
        expect(b.statuses).toEqual(a.statuses);
        expect(listDir(many)).toEqual(listDir(one));
        for (const f of listDir(one))
            expect(readFileSync(join(many, f)).equals(readFileSync(join(one, f)))).toBe(true);
    });
});
const appPid = (home) => appProcess(home, '/velmora');
describe('killing the app in the middle of an overwrite batch', () => {
    let app;
    let dir;
    let script;
    const COUNT = 10;
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-kill-'));
        script = join(dir, 'dialogs.json');
        scriptDialogs(script, []);
        mkdirSync(join(dir, 'masters'));
        makePhoto(join(dir, 'master.jpg'), 2400, 1600, 100);
        for (let i = 0; i < COUNT; i++)
            copyFileSync(join(dir, 'master.jpg'), join(dir, 'masters', `P${i}.JPG`));
        app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    it.each([1, 4, 7])('after %i replaced files every original is untouched or fully replaced', async (killAfter) => {
        const folder = join(dir, `run${killAfter}`);
        mkdirSync(folder);
        const paths = listDir(join(dir, 'masters')).map((f) => {
            copyFileSync(join(dir, 'masters', f), join(folder, f));
            return join(folder, f);
        });
        const originals = new Map(paths.map((p) => [p, readFileSync(p)]));
        await importPhotos(app, script, paths);
        await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, fileNameMode: 'overwrite' });
        await clickSidebar(app.driver, '批量处理图片');
        const changed = () => paths.filter((p) => existsSync(p) && !readFileSync(p).equals(originals.get(p))).length;
        await waitFor(`${killAfter} replaced files`, () => changed() >= killAfter, 60_000);
        const pid = appPid(app.home);
        expect(pid).not.toBeNull();
        process.kill(pid, 'SIGKILL');
        await waitFor('the app to end', () => appPid(app.home) === null);
        for (const p of paths) {
            expect(existsSync(p)).toBe(true);
            const now = readFileSync(p);
            if (now.equals(originals.get(p)))
                continue;
            // Fully replaced: a whole JPEG of the photo's size that decodes without a warning.
            expect(sizeOf(p)).toBe('2400x1600');
            execFileSync('djpeg', ['-outfile', '/dev/null', p]);
            expect([...now.subarray(now.length - 2)]).toEqual([0xff, 0xd9]);
        }
        expect(changed()).toBeGreaterThanOrEqual(killAfter);
        await app.restart();
        await waitForShell(app.driver);
    });
});
