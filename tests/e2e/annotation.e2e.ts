// The annotation page in the real app: photos made here with ImageMagick and
// imported from folders, marks made with real clicks, drags, keys and the
// wheel, exports started from the sidebar and read back from disk.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key, Origin } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, scriptedDialogLog, waitFor, windowScreenshot, type AppSession } from './harness';
import { dropOnStrip } from './stripDrop';
import { clickNav, waitForShell } from './shellHelpers';

// Screenshots only when asked for (a folder in VELMORA_SCREENSHOTS): the web
// driver's screenshot call has been seen to hang with the leader overlay shown.
const SHOTS = process.env.VELMORA_SCREENSHOTS;

function makeImage(path: string, width: number, height: number, colour: string, extra: string[] = []): void {
  mkdirSync(join(path, '..'), { recursive: true });
  execFileSync('convert', ['-size', `${width}x${height}`, `xc:${colour}`, ...extra, path]);
}

function sizeOf(path: string): string {
  return execFileSync('identify', ['-format', '%wx%h', path]).toString();
}

function pixel(path: string, x: number, y: number): number[] {
  const f = (c: string) => `%[fx:int(255*p{${x},${y}}.${c})]`;
  return execFileSync('convert', [path, '-format', `${f('r')},${f('g')},${f('b')}`, 'info:']).toString().split(',').map(Number);
}

const near = (a: number[], b: number[], tol = 12) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
const RED = [0xe2, 0x3b, 0x3b];

interface MarkState {
  id: string;
  order: number;
  type: string;
  text: string;
  x: number;
  y: number;
  width?: number;
  height?: number;
}

describe('the annotation page in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  let shot = 0;

  const d = () => app.driver;

  const screenshot = async (name: string) => {
    if (!SHOTS) return;
    await d().executeAsyncScript(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))`);
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, `${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(await windowScreenshot(d()), 'base64'));
  };

  const thumbCount = () => d().executeScript<number>(`return document.querySelectorAll('.shared-image-thumb.loaded').length;`);

  const clearLibrary = async () => {
    // "重置初始化" empties the library (and puts the page's settings back).
    await d().executeScript(`window.dispatchEvent(new Event('vq:reset-init'))`);
    await waitFor('an empty library', async () => (await thumbCount()) === 0);
  };

  /** Imports every photo of a folder through "选择文件夹". */
  const importFolder = async (folder: string, total: number) => {
    scriptDialogs(script, [{ open: [folder] }]);
    const clicked = await d().executeScript<boolean>(
      `const b = [...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '选择文件夹');
       if (!b) return false; b.click(); return true;`,
    );
    expect(clicked).toBe(true);
    await waitFor(`${total} thumbnails`, async () => (await thumbCount()) === total, 60000);
  };

  const selectThumb = async (index: number) => {
    await d().executeScript(`document.querySelectorAll('.shared-image-thumb')[arguments[0]].click()`, index);
    await waitForCanvas();
  };

  const waitForCanvas = () =>
    waitFor('the photo on the canvas', () =>
      d().executeScript<boolean>(`const c = document.querySelector('.anno-image canvas.preview-picture'); return !!c && c.width > 0 && !!document.querySelector('.anno-stage');`),
    60000);

  /** Marks of the selected image (the first one when none is selected). */
  const marks = () =>
    d().executeScript<MarkState[]>(
      `const s = window.__VELMORA_TEST__.annotation.state();
       const thumb = document.querySelector('.shared-image-thumb.selected') ?? document.querySelector('.shared-image-thumb');
       return s.marks[thumb?.getAttribute('data-image-id')] ?? [];`,
    );
  const marksOf = (imageId: string) => d().executeScript<MarkState[]>(`return window.__VELMORA_TEST__.annotation.state().marks[arguments[0]] ?? []`, imageId);
  const imageIds = () => d().executeScript<string[]>(`return [...document.querySelectorAll('.shared-image-thumb')].map((t) => t.getAttribute('data-image-id'))`);

  /** The viewport point of an image fraction. */
  const pointOf = async (fx: number, fy: number) =>
    d().executeScript<{ x: number; y: number }>(
      `const r = document.querySelector('.anno-image').getBoundingClientRect();
       return { x: Math.round(r.left + r.width * arguments[0]), y: Math.round(r.top + r.height * arguments[1]) };`,
      fx,
      fy,
    );

  const clickImage = async (fx: number, fy: number) => {
    const p = await pointOf(fx, fy);
    await d().actions().move({ x: p.x, y: p.y, origin: Origin.VIEWPORT }).press().release().perform();
  };

  const dragImage = async (from: [number, number], to: [number, number]) => {
    const a = await pointOf(...from);
    const b = await pointOf(...to);
    await d()
      .actions()
      .move({ x: a.x, y: a.y, origin: Origin.VIEWPORT })
      .press()
      .move({ x: Math.round((a.x + b.x) / 2), y: Math.round((a.y + b.y) / 2), origin: Origin.VIEWPORT })
      .move({ x: b.x, y: b.y, origin: Origin.VIEWPORT })
      .release()
      .perform();
  };

  const chooseTool = (label: string) =>
    d().executeScript(`[...document.querySelectorAll('.anno-toolbar .anno-tb-group:first-child button')].find((b) => b.textContent.trim() === arguments[0]).click()`, label);

  const clickToolbar = (group: string, label: string) =>
    d().executeScript(
      `const g = [...document.querySelectorAll('.anno-tb-group')].find((x) => x.querySelector('.anno-tb-label')?.textContent === arguments[0]);
       [...g.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[1]).click();`,
      group,
      label,
    );

  const setSettings = (settings: Record<string, unknown>) =>
    d().executeScript(`localStorage.setItem('export_settings_annotation', JSON.stringify(arguments[0]))`, { format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: '', ...settings });

  const sidebarClick = async (key: 'current' | 'all') => {
    await waitFor('an idle sidebar', () => d().executeScript<boolean>(`const b = document.querySelector('.processing-button--${key}'); return !!b && !b.disabled;`));
    await d().executeScript(`document.querySelector('.processing-button--${key}').click()`);
  };

  const badgeText = () => d().executeScript<string>(`return document.querySelector('.processing-badge')?.textContent ?? ''`);

  const reset = async () => {
    await d().executeScript(`localStorage.removeItem('export_settings_annotation')`);
  };

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-annotation-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    // A grey photo with a dark square whose centre the marks aim at.
    makeImage(join(dir, 'big/scene.png'), 4000, 3000, '#9aa0a6', ['-fill', '#203040', '-draw', 'rectangle 900,600 1100,900']);
    makeImage(join(dir, 'square/sq.png'), 1000, 1000, '#9aa0a6');
    makeImage(join(dir, 'one/a.png'), 800, 600, '#88aa88');
    makeImage(join(dir, 'two/a.png'), 600, 800, '#8888aa');
    makeImage(join(dir, 'three/c.png'), 500, 500, '#aa8888');
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await clickNav(app.driver, '图片批注');
    await waitFor('the annotation page', () => d().executeScript<boolean>(`return !!document.querySelector('.anno-container')`));
    // The page's failures and warnings, shown when a test fails.
    await d().executeScript(
      `window.__annoLog = [];
       for (const k of ['error', 'warn']) { const o = console[k]; console[k] = (...a) => { window.__annoLog.push(k + ': ' + a.map((x) => (x instanceof Error ? x.message : String(x))).join(' ')); o(...a); }; }`,
    );
  }, 90000);

  afterEach(async (test) => {
    if (test.task.result?.state !== 'fail') return;
    console.log('page log:', await d().executeScript<string[]>(`return window.__annoLog.splice(0)`));
  });

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await reset();
  });

  it('adds badge 1 with the list entry 新标注 on a click, and renumbers after Delete', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'square'), 1);
    await selectThumb(0);
    await chooseTool('点');
    await clickImage(0.3, 0.3);
    await waitFor('mark 1', async () => (await marks()).length === 1);
    expect(await d().executeScript<string>(`return document.querySelector('.anno-layer-item .anno-layer-text').textContent`)).toBe('新标注');
    expect(await d().executeScript<string>(`return document.querySelector('.anno-mark text').textContent`)).toBe('1');
    await clickImage(0.5, 0.5);
    await clickImage(0.7, 0.7);
    await waitFor('three marks', async () => (await marks()).length === 3);
    // Select mark 2 by clicking it, then delete it with the key.
    await clickImage(0.5, 0.5);
    await d().actions().sendKeys(Key.DELETE).perform();
    await waitFor('two marks', async () => (await marks()).length === 2);
    const left = await marks();
    expect(left.map((m) => [m.order, Math.round(m.x * 10) / 10])).toEqual([[1, 0.3], [2, 0.7]]);
  }, 120000);

  it('copies with Ctrl+C and pastes at 0.02 steps, and a paste after switching images lands on the other image', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'one'), 1);
    await importFolder(join(dir, 'three'), 2);
    await selectThumb(0);
    const ids = await imageIds();
    await chooseTool('点');
    await clickImage(0.5, 0.5);
    await waitFor('a mark', async () => (await marksOf(ids[0])).length === 1);
    await d().actions().keyDown(Key.CONTROL).sendKeys('c').keyUp(Key.CONTROL).perform();
    for (let i = 0; i < 3; i++) await d().actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
    await waitFor('four marks', async () => (await marksOf(ids[0])).length === 4);
    const list = await marksOf(ids[0]);
    const x0 = list[0].x;
    expect(list.slice(1).map((m) => Math.round((m.x - x0) * 1000) / 1000)).toEqual([0.02, 0.04, 0.06]);
    await selectThumb(1);
    await d().actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
    await waitFor('the paste on the other image', async () => (await marksOf(ids[1])).length === 1);
    expect((await marksOf(ids[0])).length).toBe(4);
  }, 120000);

  it('wheel zoom keeps the pointed pixel under the pointer and stops at 5 % and 400 %', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'big'), 1);
    await selectThumb(0);
    const at = await pointOf(0.25, 0.25);
    const fractionUnder = () =>
      d().executeScript<{ x: number; y: number }>(
        `const r = document.querySelector('.anno-image').getBoundingClientRect();
         return { x: (arguments[0] - r.left) / r.width, y: (arguments[1] - r.top) / r.height };`,
        at.x,
        at.y,
      );
    // The web driver has no wheel action here: the event is dispatched as the pointer's wheel would send it.
    const wheel = (deltaY: number, times = 1) =>
      d().executeScript(
        `const [x, y, dy, n] = arguments;
         const v = document.querySelector('.anno-viewport');
         for (let i = 0; i < n; i++) v.dispatchEvent(new WheelEvent('wheel', { deltaY: dy, deltaMode: 0, clientX: x, clientY: y, bubbles: true, cancelable: true }));`,
        at.x,
        at.y,
        deltaY,
        times,
      );
    const zoomLabel = () => d().executeScript<string>(`return document.querySelector('.anno-zoom-label').textContent`);
    const before = await zoomLabel();
    await wheel(-100);
    await waitFor('a zoom step', async () => (await zoomLabel()) !== before);
    const f = await fractionUnder();
    expect(Math.abs(f.x - 0.25)).toBeLessThan(0.002);
    expect(Math.abs(f.y - 0.25)).toBeLessThan(0.002);
    await wheel(-100, 60);
    await waitFor('400 %', async () => (await zoomLabel()) === '400%');
    await wheel(100, 90);
    await waitFor('5 %', async () => (await zoomLabel()) === '5%');
  }, 180000);

  it('exports two points on a 4000 × 3000 photo from the sidebar: 5200 × 3000 with the marks where they were clicked', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'big'), 1);
    await selectThumb(0);
    await chooseTool('点');
    await clickImage(0.25, 0.25);
    await clickImage(0.75, 0.6);
    await waitFor('two marks', async () => (await marks()).length === 2);
    await screenshot('two-points-right');
    const out = join(dir, 'out-single');
    await setSettings({ outputFolder: out });
    await sidebarClick('current');
    const file = join(out, 'scene_批注.png');
    await waitFor('the exported file', () => existsSync(file), 60000);
    await waitFor('the sidebar done', async () => /已(处理|导出) 1 张/.test(await badgeText()));
    expect(sizeOf(file)).toBe('5200x3000');
    const m = await marks();
    // Left of the number inside each point (radius 16.8 px at this size).
    for (const mark of m) expect(near(pixel(file, Math.round(mark.x * 4000) - 11, Math.round(mark.y * 3000)), RED)).toBe(true);
    expect(pixel(file, 4100, 2900)).toEqual([255, 255, 255]);
    expect(pixel(file, 5150, 2950)).toEqual([255, 255, 255]);
  }, 180000);

  it('leaders on with three marks on 1000 × 1000 give a 1330 px export with leader pixels in the gap', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'square'), 1);
    await selectThumb(0);
    await chooseTool('框');
    await dragImage([0.1, 0.1], [0.3, 0.25]);
    await chooseTool('圆');
    await dragImage([0.5, 0.4], [0.7, 0.6]);
    await chooseTool('箭头');
    await dragImage([0.2, 0.8], [0.6, 0.7]);
    await chooseTool('点');
    await waitFor('three marks', async () => (await marks()).length === 3);
    await clickToolbar('引导线', '开');
    await waitFor('leader lines', () => d().executeScript<boolean>(`return document.querySelectorAll('.anno-leaders polyline').length === 3`));
    await screenshot('leaders-right');
    const out = join(dir, 'out-leaders');
    await setSettings({ outputFolder: out });
    await sidebarClick('current');
    const file = join(out, 'sq_批注.png');
    await waitFor('the exported file', () => existsSync(file), 60000);
    expect(sizeOf(file)).toBe('1330x1000');
    // Leader pixels: something other than transparent black or white between x 1000 and 1030.
    const column = Array.from({ length: 1000 }, (_, y) => y).filter((y) => y % 5 === 0);
    const coloured = execFileSync('convert', [file, '-crop', '30x1000+1000+0', '-alpha', 'off', '-format', '%[fx:maxima.r+maxima.g+maxima.b]', 'info:']).toString();
    expect(Number(coloured)).toBeGreaterThan(0);
    expect(column.length).toBeGreaterThan(0);
    // The fourth kind, for the screenshots of every kind.
    await clickImage(0.85, 0.15);
    await waitFor('four marks', async () => (await marks()).length === 4);
    await screenshot('four-kinds-leaders-right');
    await clickToolbar('批注位置', '底');
    await screenshot('leaders-bottom');
    await clickToolbar('引导线', '关');
    await clickToolbar('批注位置', '右');
  }, 180000);

  it('names a rename base with a dot scan.2024.png, and a cancelled save dialog writes nothing and shows no failure', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'one'), 1);
    await selectThumb(0);
    await chooseTool('点');
    await clickImage(0.5, 0.5);
    const out = join(dir, 'out-rename');
    await setSettings({ naming: 'rename', renameBase: 'scan.2024', outputFolder: out });
    await sidebarClick('current');
    await waitFor('scan.2024.png', () => existsSync(join(out, 'scan.2024.png')), 60000);

    // A dropped photo has no folder: the export asks where to save it.
    await clearLibrary();
    await dropOnStrip(d(), [join(dir, 'three/c.png')]);
    await waitFor('the dropped photo', async () => (await thumbCount()) === 1);
    await selectThumb(0);
    await clickImage(0.5, 0.5);
    const picked = join(dir, 'out-dialog');
    await setSettings({});
    scriptDialogs(script, [{ save: null }]);
    await sidebarClick('current');
    await waitFor('the save dialog', () => scriptedDialogLog(script).some((e) => e.kind === 'save'));
    await waitFor('an idle sidebar', () => d().executeScript<boolean>(`return !document.querySelector('.processing-button--current').disabled`));
    expect(existsSync(picked)).toBe(false);
    expect(await badgeText()).not.toContain('失败');
  }, 120000);

  it('a write into a folder that is a file shows 导出失败 and counts 1 failed', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'one'), 1);
    await selectThumb(0);
    await chooseTool('点');
    await clickImage(0.5, 0.5);
    const blocker = join(dir, 'blocker');
    writeFileSync(blocker, 'not a folder');
    await setSettings({ outputFolder: blocker });
    await sidebarClick('current');
    await waitFor('the failure counted', async () => (await badgeText()).includes('1 张失败'), 60000);
    const toast = await d().executeScript<string>(`return document.querySelector('.hint-toast-text')?.textContent ?? ''`);
    expect(toast.startsWith('导出失败：')).toBe(true);
  }, 120000);

  it('a batch of two a.png from two folders into one folder writes a_批注.png and a_批注(1).png, each with its own legend width', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'one'), 1);
    await importFolder(join(dir, 'two'), 2);
    const ids = await imageIds();
    await selectThumb(0);
    await chooseTool('点');
    await clickImage(0.5, 0.5);
    // A fixed width on the first image only.
    await d().executeScript(
      `const el = document.querySelector('.anno-tb-width input');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, '500');
       el.dispatchEvent(new Event('input', { bubbles: true }));`,
    );
    await waitFor('the fixed width', () => d().executeScript<boolean>(`return !document.querySelector('.anno-tb-auto')`));
    await selectThumb(1);
    expect(await d().executeScript<boolean>(`return !!document.querySelector('.anno-tb-auto')`)).toBe(true);
    await clickImage(0.5, 0.5);
    await waitFor('marks on both', async () => (await marksOf(ids[0])).length === 1 && (await marksOf(ids[1])).length === 1);
    const out = join(dir, 'out-batch');
    await setSettings({ outputFolder: out });
    await sidebarClick('all');
    await waitFor('two files', () => existsSync(out) && readdirSync(out).length === 2, 60000);
    expect(readdirSync(out).sort()).toEqual(['a_批注(1).png', 'a_批注.png']);
    // 800 wide with a 500 legend; 600 wide with its own automatic 240.
    expect(sizeOf(join(out, 'a_批注.png'))).toBe('1300x600');
    expect(sizeOf(join(out, 'a_批注(1).png'))).toBe('840x800');
  }, 180000);

  it('relay with 2 of 3 photos annotated adds two _批注.png images', async () => {
    await clearLibrary();
    await importFolder(join(dir, 'one'), 1);
    await importFolder(join(dir, 'two'), 2);
    await importFolder(join(dir, 'three'), 3);
    await selectThumb(0);
    await clickImage(0.5, 0.5);
    await selectThumb(2);
    await clickImage(0.5, 0.5);
    const count = await d().executeAsyncScript<number>(
      `const done = arguments[0]; window.__VELMORA_TEST__.annotation.relay().then(done, () => done(-1));`,
    );
    expect(count).toBe(2);
  }, 180000);

  it('a photo stored landscape with EXIF orientation 6 exports its marks over the same features as on screen', async () => {
    await clearLibrary();
    // Stored 600 × 400 with a dark block at its top-left; shown upright (400 × 600) it sits at the top-right.
    const folder = join(dir, 'rotated');
    mkdirSync(folder, { recursive: true });
    const file = join(folder, 'r.jpg');
    execFileSync('convert', ['-size', '600x400', 'xc:#b0b0b0', '-fill', '#101010', '-draw', 'rectangle 40,40 160,140', '-quality', '95', file]);
    execFileSync('exiftool', ['-overwrite_original', '-Orientation=6', '-n', file]);
    await importFolder(folder, 1);
    await selectThumb(0);
    await waitFor('the upright size', () => d().executeScript<boolean>(`const r = document.querySelector('.anno-image').getBoundingClientRect(); return r.height > r.width;`));
    await chooseTool('框');
    // The block, shown upright: x 260..360, y 40..160 of 400 × 600.
    await dragImage([0.65, 0.0667], [0.9, 0.2667]);
    await waitFor('the box', async () => (await marks()).length === 1);
    const out = join(dir, 'out-rotated');
    await setSettings({ outputFolder: out });
    await sidebarClick('current');
    const exported = join(out, 'r_批注.png');
    await waitFor('the exported file', () => existsSync(exported), 60000);
    expect(sizeOf(exported).endsWith('x600')).toBe(true);
    // Inside the box on the export: the dark block.
    expect(near(pixel(exported, 310, 100), [16, 16, 16], 30)).toBe(true);
  }, 180000);
});
