// The AI erase and background-removal pages in the real app with the
// stand-in models:
// - a slider of the cut-out at 12 MP, from the input event to the new pixels
//   on screen, beside one putImageData and draw of the same picture in the
//   same page, with the longest frame gap while it runs;
// - a batch of 10 erases of 24 MP photos: images per minute beside the
//   engine's own time for one of them, and the web process's memory when the
//   first and the last file are written.
// Prints figures; asserts nothing about speed.
//   npx vitest run --config vitest.bench.config.ts bench/aiPages.bench.e2e.ts
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { appProcess, launchApp, processMemoryMb, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';
import { standInModels } from '../tests/e2e/modelStandIns';
import { importPhotos } from '../tests/e2e/processingRoad';
import { clickNav, waitForShell } from '../tests/e2e/shellHelpers';
import { header, interleave, loadAverage, ratio, realisticPhotos, Series } from './common';

const work = mkdtempSync(join(tmpdir(), 'velmora-aipages-bench-'));
const home = join(work, 'home');
const script = join(work, 'dialogs.json');
let app: AppSession;

beforeAll(async () => {
  mkdirSync(home);
  scriptDialogs(script, []);
  const env = standInModels(home, {
    lama_remove: { file: 'inpainting_lama_2025jan.onnx', source: 'inpaint.onnx' },
    birefnet_general_lite: { file: 'birefnet_general_lite.onnx', source: 'matting.onnx' },
  });
  app = await launchApp({ home, env: { ...env, VELMORA_TEST_DIALOGS: script } });
  await waitForShell(app.driver);
  await app.driver.manage().setTimeouts({ script: 280_000 });
}, 120_000);

afterAll(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

const clickPage = (driver: WebDriver, label: string) =>
  waitFor(
    `page button ${label}`,
    () =>
      driver.executeScript<boolean>(
        `const b = [...document.querySelectorAll('.aipage button')].find((x) => x.textContent.trim() === arguments[0]);
         if (!b || b.disabled) return false; b.click(); return true;`,
        label,
      ),
    240_000,
  );

/**
 * Moves a slider of the side panel and waits for the shown picture to change
 * (a 32 × 32 reduction of the canvas on screen, whatever kind of canvas it
 * is): milliseconds and the longest frame gap.
 */
const moveSlider = (driver: WebDriver, label: string, value: number) =>
  driver.executeAsyncScript<{ ms: number; gap: number }>(
    `const [label, value, done] = arguments;
     const shown = document.querySelector('.aipage-picture canvas');
     const probe = document.createElement('canvas'); probe.width = 32; probe.height = 32;
     const g = probe.getContext('2d', { willReadFrequently: true });
     const look = () => { g.clearRect(0, 0, 32, 32); if (shown.width > 0) g.drawImage(shown, 0, 0, 32, 32); return g.getImageData(0, 0, 32, 32).data.join(); };
     const before = look();
     const input = [...document.querySelectorAll('.aipage-slider')].find((l) => l.firstChild.textContent === label).querySelector('input');
     let last = performance.now(), gap = 0;
     const t0 = performance.now();
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, String(value));
     input.dispatchEvent(new Event('input', { bubbles: true }));
     const tick = (now) => {
       gap = Math.max(gap, now - last); last = now;
       if (look() !== before) return done({ ms: performance.now() - t0, gap });
       if (performance.now() - t0 > 60000) return done({ ms: NaN, gap });
       requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
    label,
    value,
  );

/** putImageData of the whole picture plus its draw onto a canvas of the same size: the floor of any re-render on the page. */
const putAndDraw = (driver: WebDriver) =>
  driver.executeScript<number>(
    `const pic = document.querySelector('.aipage-picture');
     const w = Number(pic.dataset.pictureWidth), h = Number(pic.dataset.pictureHeight);
     const data = new ImageData(w, h);
     for (let i = 0; i < data.data.length; i += 4) { data.data[i] = i & 255; data.data[i + 3] = (i >> 2) & 255; }
     const a = document.createElement('canvas'); a.width = w; a.height = h;
     const b = document.createElement('canvas'); b.width = w; b.height = h;
     const t0 = performance.now();
     a.getContext('2d').putImageData(data, 0, 0);
     b.getContext('2d').drawImage(a, 0, 0);
     b.getContext('2d').getImageData(0, 0, 1, 1);
     const ms = performance.now() - t0;
     a.width = 0; b.width = 0;
     return ms;`,
  );

it('slider re-render of a 12 MP cut-out', async () => {
  const { driver } = app;
  const [photo] = realisticPhotos(join(work, 'p12'), 1, 4000, 3000);
  await importPhotos(app, script, [photo]);
  await clickNav(driver, '智能抠图');
  await waitFor('the picture', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '4000';`), 120_000);
  await clickPage(driver, '一键抠图');
  // A failed run ends the wait with the page's own text.
  const outcome = await waitFor(
    'the cut-out',
    () =>
      driver.executeScript<string | null>(
        `if (!!document.querySelector('.aipage-slider') && [...document.querySelectorAll('.aipage button')].some((b) => b.textContent.trim() === '清除结果' && !b.disabled)) return 'ok';
         return document.querySelector('[data-role="run-error"]')?.textContent ?? null;`,
      ),
    600_000,
  );
  if (outcome !== 'ok') throw new Error(`the cut-out failed: ${outcome}`);
  const sliders: [string, number, number][] = [
    ['边缘锐度', 3, 1],
    ['边缘收缩', 20, 0],
    ['边缘羽化', 10, 0],
  ];
  const app12 = new Series('slider to pixels on screen');
  const ref = new Series('putImageData + draw, 12 MP');
  let gap = 0;
  let flip = 0;
  const loads = await interleave(5, [
    {
      series: app12,
      run: async () => {
        const [label, a, b] = sliders[flip % sliders.length];
        const r = await moveSlider(driver, label, flip++ % 2 ? b : a);
        gap = Math.max(gap, r.gap);
        return r.ms / 1000;
      },
    },
    { series: ref, run: async () => (await putAndDraw(driver)) / 1000 },
  ]);
  const out = [
    header('AI pages: a cut-out slider at 12 MP (4000 × 3000)'),
    app12.describe('ms', (s) => s * 1000, 0),
    ref.describe('ms', (s) => s * 1000, 0),
    ratio(app12, ref),
    `longest frame gap while the sliders moved: ${gap.toFixed(0)} ms`,
    `load averages per round: ${loads.join(' | ')}`,
  ].join('\n');
  console.log(out);
  writeFileSync(join(tmpdir(), 'velmora-aipages-slider.txt'), out);
}, 900_000);

it('a batch of 10 erases of 24 MP photos', async () => {
  const { driver } = app;
  const photos = realisticPhotos(join(work, 'p24'), 10, 6000, 4000);
  const outDir = join(work, 'out');
  mkdirSync(outDir);
  await driver.executeScript(
    `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'jpg', quality: 90, naming: 'default', customSuffix: '', renameBase: '', outputFolder: arguments[0] }))`,
    outDir,
  );
  await importPhotos(app, script, photos);
  await clickNav(driver, '智能抠图');
  await clickNav(driver, 'AI 消除');
  await waitFor('the first photo', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '6000';`), 120_000);
  await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
  const drag = () =>
    driver.executeScript(
      `const stage = document.querySelector('.aipage-stage');
       const pic = stage.querySelector('.aipage-picture').getBoundingClientRect();
       const fire = (type, fx, fy) => stage.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, button: 0, clientX: pic.left + fx * pic.width, clientY: pic.top + fy * pic.height }));
       fire('pointerdown', 0.4, 0.4); fire('pointermove', 0.5, 0.45); fire('pointerup', 0.5, 0.45);`,
    );
  // The engine alone on one photo: the page's "上次结果" carries the engine's own time.
  await drag();
  await clickPage(driver, '开始消除');
  const engineText = await waitFor(
    'the single run',
    () => driver.executeScript<string | null>(`const r = [...document.querySelectorAll('.aipage-info-row')].find((x) => x.firstChild.textContent === '上次结果'); const t = r?.lastChild.textContent; return t && t !== '—' ? t : null;`),
    240_000,
  );
  const engineS = Number(/([\d.]+)s$/.exec(engineText)?.[1] ?? NaN);
  await waitFor('the run over', () => driver.executeScript<boolean>(`return ![...document.querySelectorAll('.aipage button')].some((b) => b.textContent.trim() === '处理中...')`));
  await drag();
  await waitFor('a mask for the batch', () =>
    driver.executeScript<boolean>(`const b = [...document.querySelectorAll('.processing-sidebar button')].find((x) => x.textContent.trim() === '同位置批量处理'); return !!b && !b.disabled;`),
  );
  const webPid = appProcess(app.home, 'WebKitWebProcess');
  const t0 = performance.now();
  await driver.executeScript(`[...document.querySelectorAll('.processing-sidebar button')].find((b) => b.textContent.trim() === '同位置批量处理').click();`);
  await clickPage(driver, '开始批量');
  const names = photos.map((p) => join(outDir, `${p.slice(p.lastIndexOf('/') + 1).replace(/\.JPG$/, '')}_消除.jpg`));
  await waitFor('the first file', () => existsSync(names[0]), 600_000);
  const firstMb = webPid ? processMemoryMb(webPid, 'VmRSS') : NaN;
  await waitFor('the last file', () => existsSync(names[9]), 1_200_000);
  const lastMb = webPid ? processMemoryMb(webPid, 'VmRSS') : NaN;
  const batchS = (performance.now() - t0) / 1000;
  const out = [
    header('AI pages: a batch of 10 erases, 24 MP (6000 × 4000) JPEGs'),
    `batch: ${batchS.toFixed(1)} s, ${((10 / batchS) * 60).toFixed(1)} images per minute (load ${loadAverage()})`,
    `engine alone on one photo (its own time): ${engineS.toFixed(1)} s, ${(60 / engineS).toFixed(1)} images per minute`,
    `batch per image / engine alone: ${(batchS / 10 / engineS).toFixed(2)}×`,
    `web process RSS at the first file ${firstMb.toFixed(0)} MiB, at the last ${lastMb.toFixed(0)} MiB (${(((lastMb - firstMb) / firstMb) * 100).toFixed(1)} %)`,
  ].join('\n');
  console.log(out);
  writeFileSync(join(tmpdir(), 'velmora-aipages-batch.txt'), out);
}, 1_800_000);
