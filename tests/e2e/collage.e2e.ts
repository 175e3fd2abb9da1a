// The collage page in the real app: photos made here, dropped into the
// library strip and from there into cells; exports read back from disk.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { computeCells } from '../../web/collage/model/geometry';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { chooseFormat, chooseTemplate, dropThumb, exportNow, importPhotos, setField, waitForPreviews } from './collageHelpers';
import { waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SCREENSHOTS ?? join(tmpdir(), 'velmora-collage-shots');

function makeImage(path: string, width: number, height: number, colour: string): void {
  execFileSync('convert', ['-size', `${width}x${height}`, `xc:${colour}`, '-quality', '92', path]);
}

/** Pixel colour of a file at (x, y) as [r, g, b]. */
function pixel(path: string, x: number, y: number): number[] {
  const out = execFileSync('convert', [path, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']).toString();
  return out.split(',').map(Number);
}

function sizeOf(path: string): string {
  return execFileSync('identify', ['-format', '%wx%h', path]).toString();
}

/** The file's RIFF/WEBP signature and the size webpinfo reads from it. */
function webpSize(path: string): string {
  const head = readFileSync(path).subarray(0, 12);
  expect([head.subarray(0, 4).toString('latin1'), head.subarray(8, 12).toString('latin1')]).toEqual(['RIFF', 'WEBP']);
  const info = execFileSync('webpinfo', [path]).toString();
  const [w, h] = ['Width', 'Height'].map((k) => new RegExp(`${k}: (\\d+)`).exec(info)?.[1]);
  return `${w}x${h}`;
}

async function shot(driver: WebDriver, name: string, previews: number): Promise<void> {
  await waitForPreviews(driver, previews);
  await driver.executeAsyncScript(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))`);
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, name), Buffer.from(await windowScreenshot(driver), 'base64'));
}

describe('collage and split in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-collage-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    const colours = ['#c0392b', '#27ae60', '#2980b9', '#8e44ad'];
    colours.forEach((c, i) => makeImage(join(dir, `p${i}.png`), 400 + i * 10, 300, c));
    makeImage(join(dir, 'big.jpg'), 4000, 3000, '#d35400');
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
  }, 60000);

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
    await app.driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes('拼图拆分')).click()`);
    await waitFor('the collage page', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.collage-container')`));
  });

  it('puzzle-4-4 with gap 20 and the outer gap writes cells where the geometry puts them, background in the gaps', async () => {
    const out = join(dir, 'out-collage');
    await importPhotos(app.driver, [0, 1, 2, 3].map((i) => join(dir, `p${i}.png`)));
    await chooseTemplate(app.driver, 'puzzle-4-4');
    await app.driver.executeScript(`document.querySelector('.collage-settings input[type=checkbox]').click()`);
    await setField(app.driver, '间距', '20');
    for (let i = 0; i < 4; i++) await dropThumb(app.driver, i, `[data-cell-id="layout-cell-${i}"]`);
    await waitFor('four placed photos', () => app.driver.executeScript<boolean>(`return document.querySelectorAll('.collage-image').length === 4`));
    const state = await app.driver.executeScript<{ canvasSize: { width: number; height: number } }>(`return window.__VELMORA_TEST__.collage.state()`);
    // 900 × 900 grew by the gaps (one inner gap across, two down, two outer gaps), keeping the 1:1 aspect.
    expect(state.canvasSize).toEqual({ width: 960, height: 960 });
    await shot(app.driver, 'collage-puzzle-4-4.png', 4);
    scriptDialogs(script, [{ save: join(out, 'poster.png') }]);
    const result = await exportNow(app.driver);
    expect(result).toMatchObject({ ok: true, count: 1 });
    const file = join(out, 'poster.png');
    await waitFor('the collage file', () => statSync(file, { throwIfNoEntry: false })?.size);
    expect(sizeOf(file)).toBe('960x960');
    const cells = computeCells({ templateId: 'puzzle-4-4', canvasSize: state.canvasSize, gap: 20, outerGap: true, rows: 3, cols: 3, ratios: { rowRatios: [1], colRatios: [1] } });
    const colours = [[0xc0, 0x39, 0x2b], [0x27, 0xae, 0x60], [0x29, 0x80, 0xb9], [0x8e, 0x44, 0xad]];
    const near = (a: number[], b: number[]) => a.every((v, k) => Math.abs(v - b[k]) <= 3);
    cells.forEach((c, k) => {
      // Just inside each corner of the cell: the cell's own photo.
      for (const [x, y] of [[c.x + 2, c.y + 2], [c.x + c.width - 3, c.y + c.height - 3]]) expect(near(pixel(file, Math.round(x), Math.round(y)), colours[k])).toBe(true);
    });
    const white = [255, 255, 255];
    // The outer gap, the gap between the columns and the gaps between the left cells show the background.
    expect(pixel(file, 10, 10)).toEqual(white);
    expect(pixel(file, Math.round(cells[0].x + cells[0].width + 10), 300)).toEqual(white);
    expect(pixel(file, 100, Math.round(cells[0].y + cells[0].height + 10))).toEqual(white);
    expect(pixel(file, 950, 950)).toEqual(white);
  }, 120000);

  it('the background takes a saved three-stop gradient from the shared fill picker, and the export draws every stop', async () => {
    // A saved gradient comes first in the picker's list; the old two-colour control could hold only two colours.
    await app.driver.executeScript(
      `localStorage.setItem('vq_colorpicker_user_gradients_v2', JSON.stringify([{ gradType: 'linear', angle: 90, stops: [{ pos: 0, color: '#ff0000' }, { pos: 50, color: '#00ff00' }, { pos: 100, color: '#0000ff' }] }]))`,
    );
    // The picker reads its saved list when it is made: the page is made again by leaving it and coming back.
    for (const page of ['添加水印', '拼图拆分'])
      await app.driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes(arguments[0])).click()`, page);
    await waitFor('the collage page again', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.collage-container')`));
    await importPhotos(app.driver, [join(dir, 'p0.png')]);
    await chooseTemplate(app.driver, 'puzzle-2-1');
    await dropThumb(app.driver, 0, '[data-cell-id="layout-cell-0"]');
    await waitFor('the placed photo', () => app.driver.executeScript<boolean>(`return document.querySelectorAll('.collage-image').length === 1`));
    await app.driver.executeScript(`document.querySelector('.collage-bg-editor .fill-trigger').click()`);
    await waitFor('the gradient kind', () => app.driver.executeScript<boolean>(`const k = document.querySelector('.fill-popover .fill-kind[title="渐变"]'); if (!k) return false; k.click(); return true;`));
    await waitFor('the saved gradient', () => app.driver.executeScript<boolean>(`const p = document.querySelector('.fill-popover .ge-preset'); if (!p) return false; p.click(); return true;`));
    const bg = await waitFor('the gradient background', async () => {
      const s = await app.driver.executeScript<{ bgMode: string; bgGradientStops: { offset: number; color: string }[] | null }>(`return window.__VELMORA_TEST__.collage.state()`);
      return s.bgMode === 'gradient' && s.bgGradientStops?.length === 3 && s;
    });
    expect(bg.bgGradientStops?.map((st) => [st.offset, st.color.toLowerCase()])).toEqual([[0, '#ff0000'], [50, '#00ff00'], [100, '#0000ff']]);
    const file = join(dir, 'out-gradient', 'gradient.png');
    scriptDialogs(script, [{ save: file }]);
    await chooseFormat(app.driver, 'png');
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 1 });
    await waitFor('the collage file', () => statSync(file, { throwIfNoEntry: false })?.size);
    // The empty lower cell shows the background: red at the left, green in the middle, blue at the right.
    const [w, h] = sizeOf(file).split('x').map(Number);
    const y = Math.round(h * 0.75);
    const near = (a: number[], b: number[]) => a.every((v, k) => Math.abs(v - b[k]) <= 24);
    expect(near(pixel(file, 2, y), [255, 0, 0]), String(pixel(file, 2, y))).toBe(true);
    expect(near(pixel(file, Math.round(w / 2), y), [0, 255, 0]), String(pixel(file, Math.round(w / 2), y))).toBe(true);
    expect(near(pixel(file, w - 3, y), [0, 0, 255]), String(pixel(file, w - 3, y))).toBe(true);
  }, 120000);

  it('split-3x3 of 4000 × 3000 writes nine 1333 × 1000 tiles, then a chosen stem names them', async () => {
    await importPhotos(app.driver, [join(dir, 'big.jpg')]);
    await chooseTemplate(app.driver, 'split-3x3');
    await dropThumb(app.driver, 0, '.collage-split-drop');
    await waitFor('the split image', () => app.driver.executeScript<boolean>(`return document.querySelectorAll('.collage-split-block').length === 9`), 20000);
    await shot(app.driver, 'split-3x3.png', 9);
    const first = join(dir, 'tiles-a');
    scriptDialogs(script, [{ save: join(first, 'picked.jpg') }]);
    // The dialog's answer folder is used; the stem the user typed names the tiles.
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 9 });
    const names = readdirSync(first).sort();
    expect(names).toEqual(['picked.jpg', ...[2, 3, 4, 5, 6, 7, 8, 9].map((n) => `picked_0${n}.jpg`)]);
    expect(names.map((n) => sizeOf(join(first, n)))).toEqual(Array(9).fill('1333x1000'));

    const trip = join(dir, 'tiles-trip');
    scriptDialogs(script, [{ save: join(trip, 'trip.jpg') }]);
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 9 });
    expect(readdirSync(trip).sort()).toEqual(['trip.jpg', ...[2, 3, 4, 5, 6, 7, 8, 9].map((n) => `trip_0${n}.jpg`)]);

    // With an output folder no dialog asks: the default names carry the tile count and the time.
    const second = join(dir, 'tiles-b');
    await app.driver.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, second + '/');
    const before = new Date();
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 9 });
    const hhmm = (d: Date) => `${String(d.getHours()).padStart(2, '0')}${String(d.getMinutes()).padStart(2, '0')}`;
    const defaults = readdirSync(second).sort();
    const stamp = defaults[0].slice(6, 10);
    expect([hhmm(before), hhmm(new Date())]).toContain(stamp);
    expect(defaults).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => `分图1_9_${stamp}_0${n}.jpg`));
  }, 120000);

  it('WebP chosen for a collage and for split tiles writes real WebP files named .webp', async () => {
    await importPhotos(app.driver, [0, 1].map((i) => join(dir, `p${i}.png`)));
    await chooseTemplate(app.driver, 'puzzle-2-2');
    for (let i = 0; i < 2; i++) await dropThumb(app.driver, i, `[data-cell-id="layout-cell-${i}"]`);
    await waitForPreviews(app.driver, 2);
    await chooseFormat(app.driver, 'webp');
    const out = join(dir, 'out-webp');
    await app.driver.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, out);
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 1 });
    const [collage] = readdirSync(out);
    expect(collage).toMatch(/^拼图_\d{13}\.webp$/);
    expect(webpSize(join(out, collage))).toBe('900x900');
    // Lossy WebP keeps the colours: the left half is the first photo.
    const png = join(dir, 'webp-back.png');
    execFileSync('dwebp', [join(out, collage), '-o', png]);
    expect(pixel(png, 200, 450).every((v, k) => Math.abs(v - [0xc0, 0x39, 0x2b][k]) <= 8)).toBe(true);

    await chooseTemplate(app.driver, 'split-2x2');
    await dropThumb(app.driver, 0, '.collage-split-drop');
    await waitForPreviews(app.driver, 4, 20000);
    // Rounded tiles would switch JPEG to PNG; a WebP choice stays, corners and all.
    await chooseFormat(app.driver, 'webp');
    await setField(app.driver, '圆角半径', '20');
    const tiles = join(dir, 'tiles-webp');
    await app.driver.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, tiles);
    expect(await exportNow(app.driver)).toMatchObject({ ok: true, count: 4 });
    const names = readdirSync(tiles).sort();
    expect(names.map((n) => n.replace(/_\d{4}_/, '_HHMM_'))).toEqual([1, 2, 3, 4].map((n) => `分图1_4_HHMM_0${n}.webp`));
    expect(names.map((n) => webpSize(join(tiles, n)))).toEqual(Array(4).fill('200x150'));
  }, 120000);

  it('on split-free a divider dragged off the canvas leaves one column and an eleventh line is refused', async () => {
    await chooseTemplate(app.driver, 'split-free');
    await waitFor('two columns', () => app.driver.executeScript<boolean>(`return document.querySelectorAll('.collage-divider-vertical').length === 1`));
    const { driver } = app;
    await driver.executeScript(`
      const d = document.querySelector('.collage-divider-vertical');
      const r = d.getBoundingClientRect();
      d.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: r.left + r.width / 2, clientY: r.top + 20, button: 0 }));
      const stage = document.querySelector('.collage-stage').getBoundingClientRect();
      window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: stage.right + 40, clientY: r.top + 20 }));
      window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: stage.right + 40, clientY: r.top + 20 }));`);
    await waitFor('one column', () => driver.executeScript<boolean>(`return window.__VELMORA_TEST__.collage.state().gridCols === 1`));
    // Nine lines in from the left edge make ten columns; the strip then refuses the eleventh.
    for (let i = 0; i < 10; i++) {
      await driver.executeScript(`
        const strip = document.querySelector('.collage-edge-left');
        const stage = document.querySelector('.collage-stage').getBoundingClientRect();
        const s = strip.getBoundingClientRect();
        strip.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: s.left + 2, clientY: s.top + 5, button: 0 }));
        const x = stage.left + stage.width * (0.05 + arguments[0] * 0.09);
        window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: stage.top + 30 }));
        window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: x, clientY: stage.top + 30 }));`, i);
    }
    const cols = await driver.executeScript<number>(`return window.__VELMORA_TEST__.collage.state().gridCols`);
    expect(cols).toBe(10);
    expect(await driver.executeScript<string>(`return document.querySelector('.collage-edge-left').title`)).toBe('已达 10 列上限；把多余竖线拖出画布删除后可再加');
  }, 120000);

  it('relay of a 2 × 3 split puts six 分图_接力_<i>.png into the relay library', async () => {
    await importPhotos(app.driver, [join(dir, 'big.jpg')]);
    await chooseTemplate(app.driver, 'split-2x3');
    await dropThumb(app.driver, 0, '.collage-split-drop');
    await waitFor('six blocks', () => app.driver.executeScript<boolean>(`return document.querySelectorAll('.collage-split-block').length === 6`), 20000);
    const names = await app.driver.executeAsyncScript<string[]>(`const done = arguments[0]; window.__VELMORA_TEST__.collage.relay().then(done, (e) => done([String(e)]));`);
    // Each tile is a PNG of its own size in the library.
    expect(names).toEqual([1, 2, 3, 4, 5, 6].map((i) => `分图_接力_${i}.png`));
  }, 120000);
});
