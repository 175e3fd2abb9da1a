// The watermark page in the real app: designing layers, the preview, and
// exports of one photo and of a batch, with photos the test makes.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { waitForShell, windowRect, xtool } from './shellHelpers';

let app: AppSession;
let dir: string;
let script: string;
let folderCount = 0;

function makePhoto(path: string, width: number, height: number, extra: string[] = []): void {
  execFileSync('convert', ['-size', `${width}x${height}`, 'xc:white', ...extra, path]);
}

/** Mean brightness (0..1) of a region of an image file. */
function regionMean(path: string, x: number, y: number, w: number, h: number): number {
  return Number(execFileSync('convert', [path, '-crop', `${w}x${h}+${x}+${y}`, '+repage', '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:']).toString());
}

/** A folder of fresh photos, imported through 选择文件夹. */
async function importFolder(files: Record<string, (path: string) => void>): Promise<string> {
  folderCount += 1;
  const folder = join(dir, `set${folderCount}`);
  mkdirSync(folder);
  for (const [name, make] of Object.entries(files)) make(join(folder, name));
  scriptDialogs(script, [{ open: [folder] }]);
  await clickButton('选择文件夹');
  const n = Object.keys(files).length;
  await waitFor(`${n} thumbnails`, async () => (await app.driver.findElements(By.css('.shared-image-thumb.loaded'))).length === n, 20000);
  return folder;
}

async function clickButton(text: string, scope = 'button'): Promise<void> {
  const ok = await waitFor(`button ${text}`, () =>
    app.driver.executeScript<boolean>(
      `const b = [...document.querySelectorAll(arguments[1])].find((e) => (e.textContent.trim() === arguments[0] || e.title === arguments[0]) && !e.disabled && e.offsetParent !== null);
       if (!b) return false; b.click(); return true;`,
      text,
      scope,
    ),
  );
  expect(ok).toBe(true);
}

async function selectPhoto(index = 0): Promise<void> {
  // Clicked until it shows as selected: the strip can take a first click right after an import for its own focus.
  await waitFor('the selection', () =>
    app.driver.executeScript<boolean>(
      `const t = document.querySelectorAll('.shared-image-thumb')[arguments[0]];
       if (!t.classList.contains('selected')) t.click();
       return t.classList.contains('selected');`,
      index,
    ),
  );
  await waitFor('the preview', async () => (await app.driver.findElements(By.css('.preview-picture'))).length > 0 && (await app.driver.findElements(By.css('.layer-frame-active'))).length > 0, 20000);
}

/** Types into a field found by CSS and leaves it, as a user's typing and Tab would. */
async function typeInto(css: string, text: string): Promise<void> {
  // Script typing: WebDriver's key input does not reach these fields in this web view.
  await app.driver.executeScript(
    `const el = document.querySelector(arguments[0]);
     el.focus();
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event('input', { bubbles: true }));
     el.blur();`,
    css,
    text,
  );
}

async function openExportSettings(): Promise<void> {
  if ((await app.driver.findElements(By.css('.export-format-select'))).length === 0) await clickButton('导出设置', '.export-settings-toggle');
  await waitFor('export rows', async () => (await app.driver.findElements(By.css('.export-format-select'))).length > 0);
}

async function chooseOption(css: string, value: string): Promise<void> {
  await app.driver.executeScript(
    `const s = document.querySelector(arguments[0]);
     const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     set.call(s, arguments[1]);
     s.dispatchEvent(new Event('change', { bubbles: true }));`,
    css,
    value,
  );
}

async function pressKeys(...keys: string[]): Promise<void> {
  await app.driver.executeScript('document.activeElement && document.activeElement.blur && document.activeElement.blur()');
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys(...keys).keyUp(Key.CONTROL).perform();
}

async function layerLabels(driver: WebDriver): Promise<string[]> {
  if ((await driver.findElements(By.css('.layer-rows'))).length === 0) await clickButton('图层列表：点一行切换编辑对象，可拖动排序 / 隐藏 / 删除', '.overlay-btn');
  return driver.executeScript<string[]>("return [...document.querySelectorAll('.layer-label')].map((e) => e.textContent)");
}

/** Centre of the dark pixels of an image file, as fractions of its size. */
async function darkCentroid(path: string): Promise<{ x: number; y: number }> {
  return app.driver.executeAsyncScript<{ x: number; y: number }>(
    `const [path, done] = arguments;
     window.__velmoraTest.invoke('read_file_binary', { filePath: path }).then(async (buf) => {
       const bmp = await createImageBitmap(new Blob([buf]));
       const c = new OffscreenCanvas(bmp.width, bmp.height); const x = c.getContext('2d'); x.drawImage(bmp, 0, 0);
       const d = x.getImageData(0, 0, c.width, c.height).data;
       let sx = 0, sy = 0, n = 0;
       for (let y = 0; y < c.height; y++) for (let i = 0; i < c.width; i++) if (d[(y * c.width + i) * 4] < 200) { sx += i; sy += y; n++; }
       done({ x: sx / n / c.width, y: sy / n / c.height });
     });`,
    path,
  );
}

async function waitForFile(path: string): Promise<void> {
  try {
    await waitFor(`file ${path}`, () => existsSync(path), 30000);
  } catch (err) {
    const out = process.env.VELMORA_SCREENSHOT_DIR;
    if (out) writeFileSync(join(out, 'missing-file.png'), Buffer.from(await windowScreenshot(app.driver), 'base64'));
    const folder = path.slice(0, path.lastIndexOf('/'));
    throw new Error(`${String(err)}; the folder holds ${JSON.stringify(readdirSync(folder))}; page errors ${await app.driver.executeScript('return JSON.stringify(window.__wmErrors || [])')}`);
  }
}

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-wm-'));
  script = join(dir, 'dialogs.json');
  scriptDialogs(script, []);
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitForShell(app.driver);
  await app.driver.executeScript("window.__wmErrors = []; const e = console.error, w = console.warn; console.error = (...a) => { window.__wmErrors.push(a.map(String).join(' ')); e(...a); }; console.warn = (...a) => { window.__wmErrors.push(a.map(String).join(' ')); w(...a); };");
  await waitFor('the watermark page', async () => (await app.driver.findElements(By.css('.watermark-card'))).length > 0);
});

afterAll(async () => {
  await app?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

beforeEach(async () => {
  await app.driver.executeScript("localStorage.removeItem('export_settings_watermark'); window.dispatchEvent(new Event('vq:reset-init'))");
  await clickButton('恢复默认');
  await waitFor('an empty strip', async () => (await app.driver.findElements(By.css('.shared-image-thumb'))).length === 0);
});

describe('the watermark page', () => {
  it('a 50 % text layer at the bottom right exported as JPG darkens that corner only, then numbers the second export', async () => {
    const folder = await importFolder({ 'photo.jpg': (p) => makePhoto(p, 800, 500) });
    await selectPhoto();
    await clickButton('右下角', '.anchor-btn');
    await openExportSettings();
    await chooseOption('.export-format-select', 'jpg');
    await clickButton('导出当前图片');
    const first = join(folder, 'photo_水印.jpg');
    await waitForFile(first);
    expect(regionMean(first, 560, 420, 240, 80)).toBeLessThan(0.995);
    expect(regionMean(first, 0, 0, 400, 250)).toBeGreaterThan(0.99);
    // 50 % black over white: the darkest glyph pixels sit near mid grey, never black.
    const darkest = Number(execFileSync('convert', [first, '-crop', '240x80+560+420', '-colorspace', 'gray', '-format', '%[fx:minima]', 'info:']).toString());
    expect(darkest).toBeGreaterThan(0.35);
    expect(darkest).toBeLessThan(0.65);
    await clickButton('导出当前图片');
    await waitForFile(join(folder, 'photo_水印_01.jpg'));
  });

  it('a tiled 3 × 2 layer renamed "trip" gives trip_01..03.png with six marks each, after the confirmation', async () => {
    const folder = await importFolder(Object.fromEntries(['a', 'b', 'c'].map((n) => [`${n}.png`, (p: string) => makePhoto(p, 900, 600)])));
    await selectPhoto();
    await clickButton('铺满全图', '.cfg-choice');
    await typeInto('.tile-cols input', '3');
    await typeInto('.tile-rows input', '2');
    await waitFor('the grid fields', async () => (await app.driver.findElement(By.css('.tile-cols input')).getAttribute('value')) === '3' && (await app.driver.findElement(By.css('.tile-rows input')).getAttribute('value')) === '2');
    await openExportSettings();
    await chooseOption('.export-naming-select', 'rename');
    await typeInto('.export-text-input', 'trip');
    await waitFor('the rename base', () => app.driver.executeScript<boolean>("return (localStorage.getItem('export_settings_watermark') || '').includes('trip')"));
    await clickButton('批量处理图片');
    const dialog = await waitFor('the confirmation', () => app.driver.executeScript<string>("const d = document.querySelector('.batch-confirm'); return d && d.textContent"));
    expect(dialog).toContain('将使用当前水印设置处理图库里的 3 张图片。');
    await clickButton('取消');
    expect(readdirSync(folder).filter((f) => f.startsWith('trip'))).toEqual([]);
    await clickButton('批量处理图片');
    await clickButton('开始批量');
    for (const n of ['01', '02', '03']) await waitForFile(join(folder, `trip_${n}.png`));
    for (const n of ['01', '02', '03']) {
      const marks = await app.driver.executeAsyncScript<{ cols: number; rows: number }>(
        `const [path, done] = arguments;
         window.__velmoraTest.invoke('read_file_binary', { filePath: path }).then(async (buf) => {
           const bmp = await createImageBitmap(new Blob([buf], { type: 'image/png' }));
           const c = new OffscreenCanvas(bmp.width, bmp.height); const x = c.getContext('2d'); x.drawImage(bmp, 0, 0);
           const d = x.getImageData(0, 0, c.width, c.height).data;
           const colDark = new Array(c.width).fill(false), rowDark = new Array(c.height).fill(false);
           for (let y = 0; y < c.height; y++) for (let i = 0; i < c.width; i++) if (d[(y * c.width + i) * 4] < 200) { colDark[i] = true; rowDark[y] = true; }
           // Runs of dark columns (rows) closer than 20 px belong to one mark.
           const runs = (a) => { let n = 0, gap = 99; for (const v of a) { if (v) { if (gap >= 20) n++; gap = 0; } else gap++; } return n; };
           done({ cols: runs(colDark), rows: runs(rowDark) });
         });`,
        join(folder, `trip_${n}.png`),
      );
      expect(marks).toEqual({ cols: 3, rows: 2 });
    }
  });

  it('an info card of a photo taken on 2026-09-21 20:08 shows 星期一', async () => {
    await importFolder({
      'card.jpg': (p) => {
        makePhoto(p, 800, 600);
        execFileSync('exiftool', ['-q', '-overwrite_original', '-DateTimeOriginal=2026:09:21 20:08:00', p]);
      },
    });
    await selectPhoto();
    await clickButton('打卡水印', '.cfg-choice');
    const weekday = await waitFor('the weekday', () => app.driver.executeScript<string>("const e = document.querySelector('.ic-weekday'); return e && e.textContent"));
    expect(weekday).toBe('星期一');
    const time = await app.driver.findElement(By.css('.ic-datetime')).getAttribute('value');
    expect(time).toBe('2026-09-21 20:08');
    // Typed whole, without any calendar: the card follows the new day.
    await typeInto('.ic-datetime', '2026/9/22 8:05');
    await waitFor('the new weekday', () => app.driver.executeScript<boolean>("return document.querySelector('.ic-weekday')?.textContent === '星期二'"));
    expect(await app.driver.findElement(By.css('.ic-datetime')).getAttribute('value')).toBe('2026-09-22 08:05');
  });

  it('an uploaded PNG with transparent margins is cut to 902 × 302 and starts at the photo width', async () => {
    await importFolder({ 'wide.jpg': (p) => makePhoto(p, 600, 400) });
    await selectPhoto();
    const logo = join(dir, 'logo.png');
    execFileSync('convert', ['-size', '1000x400', 'xc:none', '-fill', '#c0392b', '-draw', 'rectangle 50,50 949,349', logo]);
    await clickButton('图片', '.type-buttons .cfg-choice');
    const ok = await app.driver.executeAsyncScript<boolean>(
      `const [path, done] = arguments;
       window.__velmoraTest.invoke('read_file_binary', { filePath: path }).then((buf) => {
         const input = document.querySelector('.cfg-upload input[type=file]');
         const dt = new DataTransfer();
         dt.items.add(new File([buf], 'logo.png', { type: 'image/png' }));
         input.files = dt.files;
         input.dispatchEvent(new Event('change', { bubbles: true }));
         done(true);
       }, () => done(false));`,
      logo,
    );
    expect(ok).toBe(true);
    const size = await waitFor('the cut size', () => app.driver.executeScript<string>("const e = document.querySelector('.cfg-original-size'); return e && e.textContent.includes('902') && e.textContent"));
    expect(size).toBe('原始尺寸: 902 × 302px');
    const scale = await app.driver.findElement(By.css('.cfg-slider-row .commit-field input')).getAttribute('value');
    expect(scale).toBe('67');
  });

  it('Ctrl+C then Ctrl+V three times names the copies, and the eleventh layer is refused', async () => {
    await importFolder({ 'p.jpg': (p) => makePhoto(p, 800, 500) });
    await selectPhoto();
    await pressKeys('c');
    for (let i = 0; i < 3; i++) await pressKeys('v');
    await waitFor('four layers', async () => (await layerLabels(app.driver)).length === 4);
    expect(await layerLabels(app.driver)).toEqual(['@Kestrune（副本3）', '@Kestrune（副本2）', '@Kestrune（副本）', '@Kestrune']);
    for (let i = 0; i < 6; i++) await pressKeys('v');
    await waitFor('ten layers', async () => (await layerLabels(app.driver)).length === 10);
    await pressKeys('v');
    const hint = await waitFor('the limit hint', () => app.driver.executeScript<string>("const e = document.querySelector('.hint-toast'); return e && e.textContent"));
    expect(hint).toBe('最多 10 层水印');
    expect(await layerLabels(app.driver)).toHaveLength(10);
    const add = await app.driver.findElement(By.xpath("//button[normalize-space()='＋ 添加']"));
    expect(await add.getAttribute('disabled')).not.toBeNull();
    expect(await add.getAttribute('title')).toBe('最多 10 层水印');
  });

  it('the comparison shows the reduced photo without the layer beside the preview with it', async () => {
    await importFolder({ 'compare.png': (p) => makePhoto(p, 800, 500) });
    await selectPhoto();
    await clickButton('原图对比');
    // Per half: its size and how many of its pixels are not white.
    const halves = await waitFor('both halves painted', () =>
      app.driver.executeScript<{ w: number; h: number; marked: number }[] | false>(
        `const cs = [...document.querySelectorAll('.compare-half .preview-picture')];
         if (cs.length !== 2 || cs.some((c) => !(c.width > 0))) return false;
         return cs.map((c) => {
           // The shown canvas holds a bitmap, not a drawing context: its pixels are read through a copy.
           const t = document.createElement('canvas');
           t.width = c.width;
           t.height = c.height;
           const x = t.getContext('2d');
           x.drawImage(c, 0, 0);
           const d = x.getImageData(0, 0, c.width, c.height).data;
           let marked = 0;
           for (let i = 0; i < d.length; i += 4) if (d[i] < 200 || d[i + 1] < 200 || d[i + 2] < 200) marked++;
           return { w: c.width, h: c.height, marked };
         });`,
      ),
    );
    expect(halves).toHaveLength(2);
    if (!halves) return;
    const [original, effect] = halves;
    for (const h of halves) expect(h.w / h.h).toBeCloseTo(800 / 500, 2);
    expect(original.marked).toBe(0);
    expect(effect.marked).toBeGreaterThan(0);
    await clickButton('原图对比');
  });

  it('the shown picture has the photo\'s colours where they are and as many pixels as the screen shows, at two zooms', async () => {
    // Four quadrants: red, green / blue, black; the centred text layer stays clear of the points looked at.
    const quadrants = (p: string) =>
      execFileSync('convert', ['(', '-size', '600x400', 'xc:#ff0000', 'xc:#00ff00', '+append', ')', '(', '-size', '600x400', 'xc:#0000ff', 'xc:#000000', '+append', ')', '-append', p]);
    await importFolder({ 'quadrants.png': quadrants });
    await selectPhoto();
    const points = [
      { fx: 0.3, fy: 0.3, rgb: [255, 0, 0] },
      { fx: 0.7, fy: 0.3, rgb: [0, 255, 0] },
      { fx: 0.3, fy: 0.7, rgb: [0, 0, 255] },
      { fx: 0.7, fy: 0.7, rgb: [0, 0, 0] },
    ];
    const look = async (zoom: string) => {
      // Once the canvas holds the pixels of its place on the screen (the photo's own 1200 at most).
      const at = await waitFor(`the picture shown at ${zoom}`, () =>
        app.driver.executeScript<{ x: number; y: number; w: number; h: number; cw: number; ch: number; dpr: number; visible: (boolean | string)[] } | false>(
          `const [zoom, points] = arguments;
           if (document.querySelector('.zoom-value')?.textContent.trim() !== zoom) return false;
           const c = document.querySelector('.preview-picture');
           if (!c) return false;
           const r = c.getBoundingClientRect(), dpr = devicePixelRatio;
           if (c.width !== Math.min(1200, Math.ceil(r.width * dpr - 1e-6)) || c.height !== Math.min(800, Math.ceil(r.height * dpr - 1e-6))) return false;
           // The frames' layer lies over the picture, transparent but for the frames.
           const visible = points.map((p) => { const e = document.elementsFromPoint(r.x + p.fx * r.width, r.y + p.fy * r.height).find((el) => !el.closest('.layer-frames')); return e === c || (e?.className ?? String(e)); });
           return { x: r.x, y: r.y, w: r.width, h: r.height, cw: c.width, ch: c.height, dpr, visible };`,
          zoom,
          points,
        ),
      );
      if (!at) throw new Error('no picture');
      // What is on the screen, not what the page believes it drew.
      const shot = join(dir, `quadrants-${zoom.replace('%', '')}.png`);
      writeFileSync(shot, Buffer.from(await windowScreenshot(app.driver), 'base64'));
      if (process.env.VELMORA_SCREENSHOT_DIR) copyFileSync(shot, join(process.env.VELMORA_SCREENSHOT_DIR, `watermark-${basename(shot)}`));
      points.forEach((p, i) => {
        expect(at.visible[i]).toBe(true);
        const x = Math.round((at.x + p.fx * at.w) * at.dpr);
        const y = Math.round((at.y + p.fy * at.h) * at.dpr);
        const px = execFileSync('convert', [shot, '-format', `%[fx:round(255*p{${x},${y}}.r)],%[fx:round(255*p{${x},${y}}.g)],%[fx:round(255*p{${x},${y}}.b)]`, 'info:']).toString().split(',').map(Number);
        px.forEach((v, k) => expect(Math.abs(v - p.rgb[k]), `${zoom} point ${i} channel ${k}: ${px}`).toBeLessThan(40));
      });
      return at;
    };
    const fitted = await look(await app.driver.executeScript<string>("return document.querySelector('.zoom-value').textContent.trim()"));
    // Fitted, the photo is shown smaller than it is: the canvas holds only the pixels shown.
    expect(fitted.cw).toBeLessThan(1200);
    for (let i = 0; i < 3; i++) await clickButton('放大');
    const zoomed = await look(`${Number.parseInt((await app.driver.findElement(By.css('.zoom-value')).getText()).trim(), 10)}%`);
    expect(zoomed.cw).toBeGreaterThan(fitted.cw);
  });

  describe('zoom by wheel and comparison', () => {
    const zoomValue = async () => Number.parseInt(await app.driver.executeScript<string>("return document.querySelector('.zoom-value').textContent"), 10);
    const rectOf = (css: string, index = 0) =>
      app.driver.executeScript<{ left: number; top: number; right: number; bottom: number; width: number; height: number }>(
        'const r = document.querySelectorAll(arguments[0])[arguments[1]].getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };',
        css,
        index,
      );
    /**
     * A real wheel notch (X button 4 up, 5 down) at a point of the page;
     * resolves, once the page has seen it, with the zoom step that notch
     * makes (its delta decides between 10 and 20).
     */
    const wheelAt = async (x: number, y: number, up: boolean): Promise<number> => {
      const seen = await app.driver.executeScript<number>(
        "if (window.__wheels === undefined) { window.__wheels = []; window.addEventListener('wheel', (e) => window.__wheels.push(e.deltaY)); } return window.__wheels.length;",
      );
      const win = await windowRect(app.driver);
      xtool(app, 'xdotool', ['mousemove', String(Math.round(win.x + x)), String(Math.round(win.y + y)), 'click', up ? '4' : '5']);
      const delta = await waitFor('the wheel event', () => app.driver.executeScript<number | null>('return window.__wheels.length > arguments[0] ? window.__wheels[arguments[0]] : null', seen));
      return (Math.abs(delta) > 60 ? 20 : 10) * (up ? 1 : -1);
    };
    const fitFor = (frameWidth: number, frameHeight: number) => Math.max(10, Math.floor(100 * Math.min((frameWidth - 24) / 4000, (frameHeight - 24) / 2250)));

    it('zooms over the picture, through the layer frame lying on it, and not beside it; handles keep a usable size', async () => {
      await importFolder({ 'wide.png': (p) => makePhoto(p, 4000, 2250) });
      await selectPhoto();
      const area = await rectOf('.preview-area');
      const fitted = fitFor(area.width, area.height);
      await waitFor('the fitted zoom', async () => (await zoomValue()) === fitted);
      // Fitted far below 50 %: the handles still measure their 14 px on screen.
      for (const css of ['.handle-turn', '.handle-scale', '.handle-copy']) expect((await rectOf(css)).width, css).toBeGreaterThanOrEqual(13);

      const picture = await rectOf('.preview-picture');
      // Beside the picture (the margin above it) the wheel changes nothing.
      await wheelAt((picture.left + picture.right) / 2, (area.top + picture.top) / 2, true);
      expect(await zoomValue()).toBe(fitted);

      const frame = await rectOf('.layer-frame-active');
      const cx = (frame.left + frame.right) / 2;
      const cy = (frame.top + frame.bottom) / 2;
      expect(await app.driver.executeScript<boolean>('return !!document.elementFromPoint(arguments[0], arguments[1]).closest(".layer-frames")', cx, cy)).toBe(true);
      const step = await wheelAt(cx, cy, true);
      await waitFor('zoomed in', async () => (await zoomValue()) === fitted + step);
      const back = await wheelAt(cx, cy, false);
      await waitFor('zoomed out', async () => (await zoomValue()) === fitted + step + back);
    });

    it('comparison fits one half, zooms over either half, keeps both labels readable and fits again when left', async () => {
      await importFolder({ 'wide.png': (p) => makePhoto(p, 4000, 2250) });
      await selectPhoto();
      const area = await rectOf('.preview-area');
      const whole = fitFor(area.width, area.height);
      await waitFor('the fitted zoom', async () => (await zoomValue()) === whole);
      await clickButton('原图对比');
      const half = await waitFor('two halves', async () =>
        (await app.driver.findElements(By.css('.compare-half .preview-picture'))).length === 2 && rectOf('.compare-half', 0),
      );
      const fitted = fitFor(half.width, half.height);
      expect(fitted).toBeLessThan(whole);
      await waitFor('the half fitted', async () => (await zoomValue()) === fitted);
      for (const i of [0, 1]) {
        const [h, p] = [await rectOf('.compare-half', i), await rectOf('.compare-half .preview-picture', i)];
        // The whole picture inside its half: nothing cropped.
        expect(p.left).toBeGreaterThanOrEqual(h.left);
        expect(p.right).toBeLessThanOrEqual(h.right + 0.5);
      }
      const labels = await app.driver.executeScript<string[]>(
        `return [...document.querySelectorAll('.compare-label')].map((l) => {
           const r = l.getBoundingClientRect();
           const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
           return top === l || l.contains(top) ? l.textContent : 'covered: ' + l.textContent;
         });`,
      );
      expect(labels).toEqual(['原图', '水印图']);

      let expected = fitted;
      for (const i of [1, 0]) {
        const p = await rectOf('.compare-half .preview-picture', i);
        expected += await wheelAt((p.left + p.right) / 2, (p.top + p.bottom) / 2, true);
        await waitFor(`zoomed over half ${i}`, async () => (await zoomValue()) === expected);
      }
      await clickButton('原图对比');
      await waitFor('fitted to the whole area again', async () => (await zoomValue()) === whole);
    });
  });

  it('the layer pop-overs show whole inside the window: the add menu with 打卡, the set presets with their warning', async () => {
    await importFolder({ 'menus.png': (p) => makePhoto(p, 800, 500) });
    await selectPhoto();
    /** Which of the elements matching `css` are drawn whole inside the window and on top at their centre. */
    const wholeAndOnTop = (css: string) =>
      app.driver.executeScript<string[]>(
        `return [...document.querySelectorAll(arguments[0])].map((e) => {
           const r = e.getBoundingClientRect();
           const inside = r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight && r.width > 0;
           const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
           return (inside && (top === e || e.contains(top)) ? '' : 'hidden: ') + e.textContent.trim().slice(0, 12);
         });`,
        css,
      );
    // Opens the layer list unless an earlier test left it open.
    await layerLabels(app.driver);
    await clickButton('＋ 添加');
    expect(await waitFor('the add menu', async () => ((await wholeAndOnTop('.add-choice')).length === 3 ? wholeAndOnTop('.add-choice') : null))).toEqual(['文字', '图片', '打卡']);
    await clickButton('＋ 添加');
    await clickButton('整套预设');
    const parts = await waitFor('the set presets', async () => ((await wholeAndOnTop('.preset-popover > *')).length > 0 ? wholeAndOnTop('.preset-popover > *') : null));
    expect(parts.filter((t) => t.startsWith('hidden'))).toEqual([]);
    expect(parts.some((t) => t.startsWith('应用后会用预设里的'))).toBe(true);
  });

  it('dragging the frame moves the layer and the export follows', async () => {
    const folder = await importFolder({ 'drag.png': (p) => makePhoto(p, 800, 500) });
    await selectPhoto();
    const fr = await app.driver.findElement(By.css('.layer-frame-active')).getRect();
    const pr = await app.driver.findElement(By.css('.preview-picture')).getRect();
    // A quarter of the shown picture left and up: the centre goes from (0.5, 0.5) to about (0.25, 0.25).
    const x0 = Math.round(fr.x + fr.width / 2);
    const y0 = Math.round(fr.y + fr.height / 2);
    await app.driver
      .actions()
      .move({ x: x0, y: y0 })
      .press()
      .move({ x: x0 - Math.round(pr.width / 8), y: y0 - Math.round(pr.height / 8) })
      .move({ x: x0 - Math.round(pr.width / 4), y: y0 - Math.round(pr.height / 4) })
      .release()
      .perform();
    await clickButton('导出当前图片');
    const out = join(folder, 'drag_水印.png');
    await waitForFile(out);
    const c = await darkCentroid(out);
    expect(c.x).toBeGreaterThan(0.15);
    expect(c.x).toBeLessThan(0.35);
    expect(c.y).toBeGreaterThan(0.15);
    expect(c.y).toBeLessThan(0.35);
  });

  it('keeps the export settings of the page and asks before overwriting', async () => {
    await importFolder({ 'keep.jpg': (p) => makePhoto(p, 400, 300) });
    await openExportSettings();
    await chooseOption('.export-format-select', 'webp');
    scriptDialogs(script, [{ ask: false }]);
    await chooseOption('.export-naming-select', 'overwrite');
    const asked = await waitFor('the overwrite question', () => {
      const log = existsSync(`${script}.log`) ? execFileSync('cat', [`${script}.log`]).toString() : '';
      return log.includes('覆盖原图将直接替换原文件，且无法恢复。确定要继续吗？') && log;
    });
    expect(asked).toBeTruthy();
    const stored = await app.driver.executeScript<string>("return localStorage.getItem('export_settings_watermark')");
    expect(JSON.parse(stored)).toMatchObject({ format: 'webp', naming: 'default' });
    // Another page's settings are its own.
    const collage = await app.driver.executeScript<string | null>("return localStorage.getItem('export_settings_collage')");
    expect(collage === null ? null : JSON.parse(collage).format).not.toBe('webp');
  });

  it('shows a clean editor (screenshot)', async () => {
    await importFolder({ 'shot.jpg': (p) => makePhoto(p, 1200, 800, ['-fill', '#5d8aa8', '-draw', 'rectangle 0,500 1200,800']) });
    await selectPhoto();
    await clickButton('打卡水印', '.cfg-choice');
    // Pop-overs of earlier steps close on a press elsewhere; the picture must have decoded.
    await app.driver.executeScript("document.querySelector('.card-title').dispatchEvent(new MouseEvent('mousedown', { bubbles: true })); document.querySelector('.card-title').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))");
    await waitFor('the drawn preview', () =>
      app.driver.executeScript<boolean>("const i = document.querySelector('.preview-picture'); return !!i && i.width > 0 && !document.querySelector('.wm-popover')"),
    );
    // The screenshot is of the painted page: two animation frames let the last layout reach the screen.
    await app.driver.executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))');
    const shot = await windowScreenshot(app.driver);
    const out = process.env.VELMORA_SCREENSHOT_DIR;
    if (out) writeFileSync(join(out, 'watermark-page.png'), Buffer.from(shot, 'base64'));
    expect(shot.length).toBeGreaterThan(1000);
  });
});
