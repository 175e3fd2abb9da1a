// The shared image library strip in the real app: imports, thumbnails,
// duplicates and clearing. Fixtures are made here with ImageMagick and exiftool.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { callHost, launchApp, scriptDialogs, scriptedDialogLog, sleep, waitFor, WAIT_MS } from './harness';
import { hostRoundTrip, pageCommandCounts, waitForPageCommand, waitForShell } from './shellHelpers';
import { dropOnStrip } from './stripDrop';
function makeImage(path, width, height, colour) {
    execFileSync('convert', ['-size', `${width}x${height}`, `xc:${colour}`, path]);
}
async function thumbnails(driver) {
    return driver.executeScript(`return [...document.querySelectorAll('.shared-image-thumb')].map((t) => {
       const img = t.querySelector('img');
       return {
         title: t.title.split('\\n'),
         badge: t.querySelector('.shared-image-badge')?.textContent ?? '',
         loaded: t.classList.contains('loaded'),
         shown: img ? [img.naturalWidth, img.naturalHeight] : [0, 0],
       };
     });`);
}
async function waitForThumbs(driver, count) {
    return waitFor(`${count} loaded thumbnails`, async () => {
        const t = await thumbnails(driver);
        return t.length === count && t.every((x) => x.loaded && x.title.length > 2 && /×/.test(x.title[1])) ? t : null;
    });
}
/** The size the web view itself shows a file at (EXIF orientation applied). */
async function viewSize(driver, path) {
    return driver.executeAsyncScript(`const [path, done] = arguments;
     window.__velmoraTest.invoke('read_file_binary', { filePath: path }).then((buf) => {
       const url = URL.createObjectURL(new Blob([buf]));
       const img = new Image();
       img.onload = () => { done(img.naturalWidth + '×' + img.naturalHeight); URL.revokeObjectURL(url); };
       img.onerror = () => done('error');
       img.src = url;
     });`, path);
}
async function clickButton(driver, text) {
    const clicked = await driver.executeScript(`const b = [...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === arguments[0]);
     if (!b) return false; b.click(); return true;`, text);
    expect(clicked).toBe(true);
}
/**
 * Answers the yes/no question that `ask` brings up and returns its text:
 * the host's scripted question when the dialog plug-in answers, else the web
 * view's own confirm box (the interface's fallback), answered through WebDriver.
 */
async function answerQuestion(app, script, accept, ask) {
    const asked = scriptedDialogLog(script).length;
    scriptDialogs(script, [{ ask: accept }]);
    await ask();
    return waitFor('the question', async () => {
        try {
            const alert = await app.driver.switchTo().alert();
            const message = await alert.getText();
            if (accept)
                await alert.accept();
            else
                await alert.dismiss();
            return { via: 'webview', message };
        }
        catch {
            // No web view box: the host may have taken the scripted answer.
        }
        const fresh = scriptedDialogLog(script).slice(asked).find((d) => d.kind === 'ask');
        return fresh ? { via: 'native', ...fresh } : null;
    }, WAIT_MS);
}
describe('the library strip in the real app', () => {
    let app;
    let dir;
    let script;
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-lib-'));
        script = join(dir, 'dialogs.json');
        scriptDialogs(script, []);
        mkdirSync(join(dir, 'one'));
        mkdirSync(join(dir, 'two'));
        mkdirSync(join(dir, 'pics/sub'), { recursive: true });
        mkdirSync(join(dir, 'phone'));
        makeImage(join(dir, 'pics/A.JPG'), 640, 480, '#c0392b');
        makeImage(join(dir, 'pics/d.jpeg'), 300, 500, '#2980b9');
        makeImage(join(dir, 'pics/sub/c.png'), 50, 40, '#27ae60');
        execFileSync('sh', ['-c', `echo notes > '${join(dir, 'pics/b.txt')}'`]);
        // A phone photo stored sideways: 600×400 pixels with "rotate 90° CW" in its EXIF.
        makeImage(join(dir, 'phone/turned.jpg'), 600, 400, '#8e44ad');
        execFileSync('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', '-DateTimeOriginal=2024:05:06 07:08:09', join(dir, 'phone/turned.jpg')]);
        makeImage(join(dir, 'one/IMG_1.JPG'), 320, 240, '#16a085');
        makeImage(join(dir, 'two/IMG_1.JPG'), 320, 240, '#f39c12');
        utimesSync(join(dir, 'two/IMG_1.JPG'), new Date(2020, 1, 1), new Date(2020, 1, 1));
        app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    beforeEach(async () => {
        // Each test starts from an empty library: the reset event empties it.
        await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
        await waitFor('an empty strip', async () => (await thumbnails(app.driver)).length === 0);
    });
    it('imports the images of a drop with their sizes and small thumbnails', async () => {
        await dropOnStrip(app.driver, [join(dir, 'pics/A.JPG'), { path: join(dir, 'pics/b.txt'), type: 'text/plain' }, join(dir, 'pics/d.jpeg')]);
        const thumbs = await waitForThumbs(app.driver, 2);
        expect(thumbs.map((t) => t.title.slice(0, 2))).toEqual([
            ['A.JPG', '640×480'],
            ['d.jpeg', '300×500'],
        ]);
        // The strip shows a downscaled decode, not the photo itself.
        expect(thumbs.every((t) => Math.min(...t.shown) <= 160 && Math.min(...t.shown) > 0)).toBe(true);
    });
    it('gives a sideways phone photo the size the web view shows it at', async () => {
        const turned = join(dir, 'phone/turned.jpg');
        await dropOnStrip(app.driver, [turned]);
        const [thumb] = await waitForThumbs(app.driver, 1);
        expect(thumb.title[1]).toBe(await viewSize(app.driver, turned));
        // The thumbnail stands upright too (not a squashed landscape picture).
        const [w, h] = thumb.title[1].split('×').map(Number);
        expect(thumb.shown[0] / thumb.shown[1]).toBeCloseTo(w / h, 1);
    });
    it('adds nothing for the same file again but keeps a different photo with the same name', async () => {
        const first = join(dir, 'one/IMG_1.JPG');
        await dropOnStrip(app.driver, [first]);
        await waitForThumbs(app.driver, 1);
        await dropOnStrip(app.driver, [first]);
        // The strip takes drops in order: had the second drop of the same file
        // added an entry, the third drop would make three.
        await dropOnStrip(app.driver, [join(dir, 'two/IMG_1.JPG')]);
        const thumbs = await waitForThumbs(app.driver, 2);
        expect(thumbs.map((t) => t.title[0])).toEqual(['IMG_1.JPG', 'IMG_1.JPG']);
    });
    it('Ctrl+C then Ctrl+V twice over the strip adds 副本 and 副本2 after the original', async () => {
        await dropOnStrip(app.driver, [join(dir, 'pics/A.JPG'), join(dir, 'pics/d.jpeg')]);
        await waitForThumbs(app.driver, 2);
        const driver = app.driver;
        const first = await driver.findElement({ css: '.shared-image-thumb' });
        await driver.actions().move({ origin: first }).perform();
        await driver.actions().keyDown(Key.CONTROL).sendKeys('c').keyUp(Key.CONTROL).perform();
        await driver.actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
        await driver.actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
        const thumbs = await waitForThumbs(driver, 4);
        expect(thumbs.map((t) => [t.title[0], t.badge])).toEqual([
            ['A.JPG', ''],
            ['A.JPG', '副本2'],
            ['A.JPG', '副本'],
            ['d.jpeg', ''],
        ]);
    });
    it('clearing asks its question and empties the library only on consent', async () => {
        await dropOnStrip(app.driver, [join(dir, 'pics/A.JPG')]);
        await waitForThumbs(app.driver, 1);
        for (const accept of [false, true]) {
            const asked = await answerQuestion(app, script, accept, () => clickButton(app.driver, '清空'));
            expect(asked.message).toBe('确定要清空「源图库」吗？接力库不受影响。此操作将影响所有功能模块。');
            if (asked.via === 'native')
                expect(asked).toMatchObject({ title: 'Velmora', level: 'warning', outcome: 'answered' });
            // The page has acted on the answer once a later reply reached it.
            await hostRoundTrip(app.driver);
            await waitFor(`${accept ? 'an empty' : 'an unchanged'} strip`, async () => (await thumbnails(app.driver)).length === (accept ? 0 : 1));
        }
    });
    describe('through the native file dialogs', () => {
        let missing = null;
        beforeAll(async () => {
            scriptDialogs(script, [{ message: null }]);
            const reply = await callHost(app.driver, 'plugin:dialog|message', { message: 'probe' });
            missing = reply.ok ? null : `host lacks the dialog plug-in: ${reply.error}`;
            scriptDialogs(script, []);
        });
        const pickFolder = async (folder) => {
            scriptDialogs(script, [{ open: [folder] }]);
            await clickButton(app.driver, '选择文件夹');
        };
        it('选择文件夹 imports the images of the folder once, with their sizes', async () => {
            expect(missing).toBeNull();
            await pickFolder(join(dir, 'pics'));
            const thumbs = await waitForThumbs(app.driver, 2);
            // In the folder listing's order, which is the file system's, not the alphabet's.
            expect(thumbs.map((t) => t.title.slice(0, 2)).sort()).toEqual([
                ['A.JPG', '640×480'],
                ['d.jpeg', '300×500'],
            ]);
            const open = scriptedDialogLog(script).filter((d) => d.kind === 'open').pop();
            expect(open).toMatchObject({ title: '选择文件夹', directory: true, multiple: false, outcome: 'answered' });
            const counts = await pageCommandCounts(app.driver);
            await pickFolder(join(dir, 'pics'));
            // The import adds its entries as soon as the listing is back.
            await waitForPageCommand(app.driver, 'read_directory', counts);
            expect(await thumbnails(app.driver)).toHaveLength(2);
        });
        // A long library: the row holds only the cells near view, yet scrolls
        // exactly as far as all of them would reach, and the cells at its far
        // end show their photos once scrolled to.
        it('a folder of 150 photos scrolls to its last photo, loaded, with the row as wide as every cell', async () => {
            expect(missing).toBeNull();
            const many = join(dir, 'many');
            mkdirSync(many);
            makeImage(join(many, 'P000.jpg'), 120, 90, '#34495e');
            for (let i = 1; i < 150; i++)
                execFileSync('cp', [join(many, 'P000.jpg'), join(many, `P${String(i).padStart(3, '0')}.jpg`)]);
            await pickFolder(many);
            await waitFor('150 photos measured', () => app.driver.executeScript('const i = window.__VELMORA_TEST__.library.images(); return i.length === 150 && i.every((x) => x.width === 120);'));
            const row = await app.driver.executeScript(`const row = document.querySelector('.library-row');
         const cells = [...row.querySelectorAll('.shared-image-thumb')];
         const a = cells[0].getBoundingClientRect(), b = cells[1].getBoundingClientRect();
         return { cells: cells.length, scrollWidth: row.scrollWidth, first: a.left - row.getBoundingClientRect().left + row.scrollLeft, pitch: b.left - a.left };`);
            expect(row.cells).toBeLessThan(150);
            // 150 cells of 72 px with gaps of 8 between, then the 28 px padding beside the right arrow.
            expect(row.scrollWidth).toBe(Math.round(row.first + 150 * row.pitch - 8 + 28));
            await app.driver.executeScript("const row = document.querySelector('.library-row'); row.scrollLeft = row.scrollWidth;");
            // The last two of the library's order (the folder listing's, not the alphabet's).
            const lastNames = await app.driver.executeScript('return window.__VELMORA_TEST__.library.images().slice(-2).map((i) => i.name);');
            const last = await waitFor('the last cells loaded', async () => {
                const t = await thumbnails(app.driver);
                const end = t.slice(-2);
                return end.map((x) => x.title[0]).join() === lastNames.join() && end.every((x) => x.loaded) ? t : null;
            });
            expect(last.length).toBeLessThan(150);
            // Every cell drawn lies on its own slot: the last one ends where the row's content ends.
            const tail = await app.driver.executeScript(`const row = document.querySelector('.library-row');
         const cells = [...row.querySelectorAll('.shared-image-thumb')];
         const r = row.getBoundingClientRect();
         return { right: Math.round(cells[cells.length - 1].getBoundingClientRect().right - r.left + row.scrollLeft), end: row.scrollWidth - 10,
                  arrowRight: !!document.querySelector('.library-arrow.right') };`);
            expect(tail).toEqual({ right: tail.end, end: tail.end, arrowRight: false });
        });
        // A thousand photos must not mean a thousand photos' bytes in the web
        // view: a disk import keeps its path, and its bytes come back on demand,
        // identical to the file, through the accessor and through its address.
        it('a disk import keeps its path instead of its bytes and gives the file back exactly', async () => {
            expect(missing).toBeNull();
            await pickFolder(join(dir, 'phone'));
            const thumbs = await waitForThumbs(app.driver, 1);
            expect(thumbs[0].title.slice(0, 2)).toEqual(['turned.jpg', '400×600']);
            const file = readFileSync(join(dir, 'phone/turned.jpg'));
            const r = await app.driver.executeAsyncScript(`const done = arguments[0];
         const lib = window.__VELMORA_TEST__.library;
         const [img] = lib.images();
         const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
         (async () => {
           const viaAccessor = hex(await lib.loadImageBytes(img));
           const viaAddress = hex(await (await fetch(img.objectUrl)).arrayBuffer());
           done({ kept: 'sourceBlob' in img && !!img.sourceBlob, path: img.path, size: img.size, viaAccessor, viaAddress });
         })().catch((e) => done(String(e)));`);
            if (typeof r === 'string')
                throw new Error(r);
            expect(r).toMatchObject({ kept: false, path: join(dir, 'phone/turned.jpg'), size: file.length });
            expect(r.viaAccessor).toBe(file.toString('hex'));
            expect(r.viaAddress).toBe(file.toString('hex'));
        });
        it('two IMG_1.JPG from two folders give two entries', async () => {
            expect(missing).toBeNull();
            await pickFolder(join(dir, 'one'));
            await waitForThumbs(app.driver, 1);
            await pickFolder(join(dir, 'two'));
            const thumbs = await waitForThumbs(app.driver, 2);
            expect(thumbs.map((t) => t.title[0])).toEqual(['IMG_1.JPG', 'IMG_1.JPG']);
        });
        it('选择图片 offers the image types and imports the chosen files', async () => {
            expect(missing).toBeNull();
            scriptDialogs(script, [{ open: [join(dir, 'pics/A.JPG'), join(dir, 'pics/b.txt')] }]);
            await clickButton(app.driver, '选择图片');
            const thumbs = await waitForThumbs(app.driver, 1);
            expect(thumbs[0].title.slice(0, 2)).toEqual(['A.JPG', '640×480']);
            const open = scriptedDialogLog(script).filter((d) => d.kind === 'open').pop();
            expect(open).toMatchObject({
                title: '选择图片',
                multiple: true,
                directory: false,
                filters: [{ name: '图片', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'] }],
            });
        });
    });
});
describe('the real file dialog', () => {
    let app;
    let dir;
    beforeAll(async () => {
        dir = mkdtempSync(join(tmpdir(), 'velmora-lib-gtk-'));
        mkdirSync(join(dir, 'camera'));
        makeImage(join(dir, 'camera/DSC_0001.JPG'), 320, 200, '#c0392b');
        makeImage(join(dir, 'camera/small.png'), 20, 10, '#2980b9');
        execFileSync('sh', ['-c', `echo notes > '${join(dir, 'camera/readme.txt')}'`]);
        app = await launchApp();
        await waitForShell(app.driver);
    });
    afterAll(async () => {
        await app?.stop();
        if (dir)
            rmSync(dir, { recursive: true, force: true });
    });
    it('选择图片 lists upper-case extensions: selecting every listed file imports the .JPG too', async () => {
        const env = { ...process.env, DISPLAY: app.display };
        const xdo = (...args) => execFileSync('xdotool', args, { env }).toString().trim();
        await clickButton(app.driver, '选择图片');
        const win = await waitFor('the file dialog', () => {
            try {
                return xdo('search', '--onlyvisible', '--name', '^选择图片$').split('\n')[0];
            }
            catch {
                return null;
            }
        }).catch(() => null);
        expect(win, 'the native file dialog is on screen').toBeTruthy();
        xdo('windowactivate', '--sync', win);
        await sleep(300);
        // Go to the folder, then select everything the filter lets through and open it.
        xdo('key', 'ctrl+l');
        xdo('type', '--delay', '20', `${join(dir, 'camera')}/`);
        xdo('key', 'Return');
        // The chooser changes folder on a later turn of its loop; until it has,
        // Ctrl+A selects the typed text and Return changes folder. Try until the
        // dialog closes.
        const open = () => {
            try {
                return xdo('search', '--onlyvisible', '--name', '^选择图片$') !== '';
            }
            catch {
                return false;
            }
        };
        const giveUp = Date.now() + WAIT_MS;
        while (open() && Date.now() < giveUp) {
            await sleep(800);
            xdo('key', 'ctrl+a');
            await sleep(200);
            xdo('key', 'Return');
            await sleep(500);
        }
        const thumbs = await waitForThumbs(app.driver, 2);
        expect(thumbs.map((t) => t.title[0]).sort()).toEqual(['DSC_0001.JPG', 'small.png']);
    });
});
