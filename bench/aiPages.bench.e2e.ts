// The AI erase and background-removal pages in the real app with the
// stand-in models:
// - a 12 MP cut-out with feather 10 and both fix-up masks: a slider and a
//   lasso close, from the input to the new pixels on screen, beside one
//   putImageData and draw of the same picture in the same page, with the
//   longest frame gap, one change at a time and over a drag; at the fitted
//   zoom and at 100 % (where the cut-out is rendered whole);
// - a batch of 10 erases of 24 MP photos: images per minute beside the
//   engine alone on the same ten, and the web process's memory when the
//   first and the last file are written.
// Prints figures; asserts nothing about speed.
//   npx vitest run --config vitest.bench.config.ts bench/aiPages.bench.e2e.ts
import { execFileSync } from 'node:child_process';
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

const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();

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
 * Runs `action` (a script body; `arguments[0]` is its argument) and waits for
 * the shown picture to change: milliseconds from the action to the new pixels
 * on screen, and the longest frame gap meanwhile. The look is a 32 × 32
 * reduction of the part of the shown canvas inside the stage (whatever kind
 * of canvas it is), so a picture larger than the screen is read where it is
 * seen, not whole.
 */
const timedChange = (driver: WebDriver, action: string, arg: unknown = null) =>
  driver.executeAsyncScript<{ ms: number; gap: number }>(
    `const [arg, done] = arguments;
     const shown = document.querySelector('.aipage-picture canvas');
     const stage = document.querySelector('.aipage-stage').getBoundingClientRect();
     const box = shown.getBoundingClientRect();
     const fx0 = Math.max(0, (stage.left - box.left) / box.width), fx1 = Math.min(1, (stage.right - box.left) / box.width);
     const fy0 = Math.max(0, (stage.top - box.top) / box.height), fy1 = Math.min(1, (stage.bottom - box.top) / box.height);
     const probe = document.createElement('canvas'); probe.width = 32; probe.height = 32;
     const g = probe.getContext('2d', { willReadFrequently: true });
     const look = () => {
       g.clearRect(0, 0, 32, 32);
       const w = shown.width, h = shown.height;
       if (w > 0) g.drawImage(shown, fx0 * w, fy0 * h, Math.max(1, (fx1 - fx0) * w), Math.max(1, (fy1 - fy0) * h), 0, 0, 32, 32);
       return g.getImageData(0, 0, 32, 32).data.join();
     };
     const before = look();
     let last = performance.now(), gap = 0;
     const t0 = performance.now();
     (function () { ${action} }).call(null, arg);
     const tick = (now) => {
       gap = Math.max(gap, now - last); last = now;
       if (look() !== before) return done({ ms: performance.now() - t0, gap });
       if (performance.now() - t0 > 60000) return done({ ms: NaN, gap });
       requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
    arg,
  );

const SET_SLIDER = `const [label, value] = arguments[0];
  const input = [...document.querySelectorAll('.aipage-slider')].find((l) => l.firstChild.textContent === label).querySelector('input');
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, String(value));
  input.dispatchEvent(new Event('input', { bubbles: true }));`;

/** A lasso click at a point of the picture given as fractions of its sides. */
const LASSO_CLICK = `function click(fx, fy) {
  const stage = document.querySelector('.aipage-stage');
  const pic = stage.querySelector('.aipage-picture').getBoundingClientRect();
  const at = { clientX: pic.left + fx * pic.width, clientY: pic.top + fy * pic.height };
  stage.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerId: 1, button: 0, buttons: 1, ...at }));
  stage.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 1, button: 0, buttons: 0, ...at }));
}`;

/** Every corner of a lasso but the closing click, a frame apart so each one renders. */
const openLasso = (driver: WebDriver, corners: [number, number][]) =>
  driver.executeAsyncScript(
    `const [corners, done] = arguments;
     ${LASSO_CLICK}
     (async () => {
       for (const [x, y] of corners) { click(x, y); await new Promise((r) => requestAnimationFrame(r)); }
       done();
     })();`,
    corners,
  );

/** The lasso closed on its first point, timed to the new pixels. */
const closeLasso = (driver: WebDriver, corners: [number, number][]) => timedChange(driver, `${LASSO_CLICK} click(...arguments[0]);`, corners[0]);

const sidebarButton = (label: string) =>
  `[...document.querySelectorAll('.aipage button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled).click();`;

/**
 * A drag of a slider: a new value every frame for `frames` frames, then the
 * wait for the last value's pixels. The longest frame gap over the whole
 * drag, and the time from the last input to its pixels.
 */
const dragSlider = (driver: WebDriver, label: string, values: number[]) =>
  driver.executeAsyncScript<{ settleMs: number; gap: number; frames: number }>(
    `const [label, values, done] = arguments;
     const input = [...document.querySelectorAll('.aipage-slider')].find((l) => l.firstChild.textContent === label).querySelector('input');
     const set = (v) => { Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, String(v)); input.dispatchEvent(new Event('input', { bubbles: true })); };
     const shown = document.querySelector('.aipage-picture canvas');
     // The page swaps the canvas's bitmap on every new picture: count the swaps.
     const proto = ImageBitmapRenderingContext.prototype;
     const transfer = proto.transferFromImageBitmap;
     let swaps = 0, lastSwap = 0;
     proto.transferFromImageBitmap = function (b) { if (this.canvas === shown) { swaps++; lastSwap = performance.now(); } return transfer.call(this, b); };
     let last = performance.now(), gap = 0, i = 0, lastInput = 0, swapsAtEnd = -1;
     const tick = (now) => {
       gap = Math.max(gap, now - last); last = now;
       if (i < values.length) { set(values[i++]); lastInput = performance.now(); if (i === values.length) swapsAtEnd = swaps; }
       else if (swaps > swapsAtEnd && lastSwap > lastInput && performance.now() - lastSwap > 200) {
         proto.transferFromImageBitmap = transfer;
         return done({ settleMs: lastSwap - lastInput, gap, frames: values.length });
       } else if (performance.now() - lastInput > 60000) { proto.transferFromImageBitmap = transfer; return done({ settleMs: NaN, gap, frames: values.length }); }
       requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
    label,
    values,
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

const zoomText = (driver: WebDriver) => driver.executeScript<string>(`return document.querySelector('.aipage-zoom').textContent;`);

it('a 12 MP cut-out: sliders, a lasso close, at the fitted zoom and at 100 %', async () => {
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
  const must = <R extends { ms: number }>(what: string, r: R): R => {
    if (!Number.isFinite(r.ms)) throw new Error(`${what}: the shown picture did not change`);
    return r;
  };

  // The state every figure is taken in: feather 10 and both fix-up masks (an erase lasso and a restore lasso over part of it).
  must('feather 10', await timedChange(driver, SET_SLIDER, ['边缘羽化', 10]));
  const eraseLasso: [number, number][] = [
    [0.3, 0.3],
    [0.5, 0.3],
    [0.5, 0.6],
    [0.3, 0.6],
  ];
  await openLasso(driver, eraseLasso);
  must('the erase lasso', await closeLasso(driver, eraseLasso));
  await driver.executeScript(sidebarButton('恢复'));
  const restoreLasso: [number, number][] = [
    [0.3, 0.45],
    [0.45, 0.45],
    [0.45, 0.7],
    [0.3, 0.7],
  ];
  await openLasso(driver, restoreLasso);
  must('the restore lasso', await closeLasso(driver, restoreLasso));
  await driver.executeScript(sidebarButton('移除'));

  // The lasso timed in each round: by the picture's centre (on screen at any zoom), away from the others, undone after.
  const timedLasso: [number, number][] = [
    [0.5, 0.45],
    [0.58, 0.43],
    [0.57, 0.56],
    [0.51, 0.55],
  ];
  const sliders: Record<string, [number, number]> = { 边缘锐度: [1, 3], 边缘收缩: [0, 20], 边缘羽化: [10, 4] };
  const at: Record<string, number> = { 边缘锐度: 1, 边缘收缩: 0, 边缘羽化: 10 };
  const reference = new Series('putImageData + draw, 12 MP');
  const lines: string[] = [];
  const measure = async (where: string) => {
    const slider = new Series(`slider to pixels on screen, ${where}`);
    const lasso = new Series(`lasso close to pixels on screen, ${where}`);
    let gap = 0;
    let next = 0;
    const names = Object.keys(sliders);
    const loads = await interleave(5, [
      {
        series: slider,
        run: async () => {
          const name = names[next++ % names.length];
          const [a, b] = sliders[name];
          at[name] = at[name] === a ? b : a;
          const r = must(name, await timedChange(driver, SET_SLIDER, [name, at[name]]));
          gap = Math.max(gap, r.gap);
          return r.ms / 1000;
        },
      },
      {
        series: lasso,
        run: async () => {
          await openLasso(driver, timedLasso);
          const r = must('the lasso', await closeLasso(driver, timedLasso));
          gap = Math.max(gap, r.gap);
          must('the undo', await timedChange(driver, sidebarButton('撤销')));
          return r.ms / 1000;
        },
      },
      { series: reference, run: async () => (await putAndDraw(driver)) / 1000 },
    ]);
    // A drag of the shrink slider, a value a frame, back and forth.
    const drag = await dragSlider(driver, '边缘收缩', [...Array.from({ length: 21 }, (_, i) => i - 10), ...Array.from({ length: 21 }, (_, i) => 10 - i)]);
    at['边缘收缩'] = -10;
    lines.push(
      slider.describe('ms', (s) => s * 1000, 0),
      ratio(slider, reference),
      lasso.describe('ms', (s) => s * 1000, 0),
      ratio(lasso, reference),
      `longest frame gap while sliders and lassos changed one at a time: ${gap.toFixed(0)} ms`,
      `drag of 边缘收缩 (${drag.frames} values, one a frame): longest frame gap ${drag.gap.toFixed(0)} ms, last value's pixels ${drag.settleMs.toFixed(0)} ms after its input`,
      `load averages per round: ${loads.join(' | ')}`,
    );
  };

  await measure(`fitted zoom ${await zoomText(driver)}`);
  const fitted = await driver.executeScript<string>(`const c = document.querySelector('.aipage-picture canvas'); return c.width + ' × ' + c.height;`);
  lines.splice(0, 0, `shown canvas at the fitted zoom: ${fitted}`);
  while (Number.parseInt(await zoomText(driver), 10) < 100) await driver.executeScript(`[...document.querySelectorAll('.aipage-toolbar button')].find((b) => b.textContent.trim() === '放大').click();`);
  const zoomed = performance.now();
  await waitFor('the whole cut-out shown', () => driver.executeScript<boolean>(`const c = document.querySelector('.aipage-picture canvas'); return c.width === 4000 && c.height === 3000;`), 600_000);
  lines.push(`shown canvas at ${await zoomText(driver)}: 4000 × 3000, on screen ${((performance.now() - zoomed) / 1000).toFixed(1)} s after the last zoom step`);
  await measure(`zoom ${await zoomText(driver)}`);

  const out = [header('AI pages: a 12 MP (4000 × 3000) cut-out with feather 10 and both fix-up masks'), reference.describe('ms', (s) => s * 1000, 0), ...lines].join('\n');
  console.log(out);
  writeFileSync(join(tmpdir(), 'velmora-aipages-slider.txt'), out);
}, 1_800_000);

interface Watched {
  longest: number;
  over50: number;
  over100: number;
  updates: number;
  records: number;
}

/** Starts counting the page's frame gaps and its DOM's changes (each batch of changes is a render that touched it). */
const watchPage = (driver: WebDriver) =>
  driver.executeScript(
    `const w = (window.__pageWatch = { longest: 0, over50: 0, over100: 0, updates: 0, records: 0, stop: false });
     let last = performance.now();
     const tick = (now) => { const g = now - last; last = now; w.longest = Math.max(w.longest, g); if (g > 50) w.over50++; if (g > 100) w.over100++; if (!w.stop) requestAnimationFrame(tick); };
     requestAnimationFrame(tick);
     w.observer = new MutationObserver((list) => { w.updates++; w.records += list.length; });
     w.observer.observe(document.querySelector('.aipage'), { subtree: true, childList: true, attributes: true, characterData: true });`,
  );

const pageWatched = (driver: WebDriver) =>
  driver.executeScript<Watched>(
    `const w = window.__pageWatch; w.stop = true; w.observer.disconnect(); return { longest: w.longest, over50: w.over50, over100: w.over100, updates: w.updates, records: w.records };`,
  );

it('a batch of 10 erases of 24 MP photos', async () => {
  const { driver } = app;
  const photos = realisticPhotos(join(work, 'p24'), 10, 6000, 4000);
  const outDir = join(work, 'out');
  mkdirSync(outDir);
  await importPhotos(app, script, photos);
  await clickNav(driver, '智能抠图');
  // The background-removal page holds the shared settings to PNG or WebP when it shows; the erase page reads them when it shows.
  await driver.executeScript(
    `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'jpg', quality: 90, naming: 'default', customSuffix: '', renameBase: '', outputFolder: arguments[0] }))`,
    outDir,
  );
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
  // One erase on the page first: the model's session is open before the batch, as it is for the engine alone after it.
  await drag();
  await clickPage(driver, '开始消除');
  const engineText = await waitFor(
    'the single run',
    () => driver.executeScript<string | null>(`const r = [...document.querySelectorAll('.aipage-info-row')].find((x) => x.firstChild.textContent === '上次结果'); const t = r?.lastChild.textContent; return t && t !== '—' ? t : null;`),
    240_000,
  );
  const singleS = Number(/([\d.]+)s$/.exec(engineText)?.[1] ?? NaN);
  await waitFor('the run over', () => driver.executeScript<boolean>(`return ![...document.querySelectorAll('.aipage button')].some((b) => b.textContent.trim() === '处理中...')`));
  await drag();
  await waitFor('a mask for the batch', () =>
    driver.executeScript<boolean>(`const b = [...document.querySelectorAll('.processing-sidebar button')].find((x) => x.textContent.trim() === '同位置批量处理'); return !!b && !b.disabled;`),
  );
  const webPid = appProcess(app.home, 'WebKitWebProcess');
  const rss = () => (webPid ? processMemoryMb(webPid, 'VmRSS') : NaN);
  // The web process's resident memory sampled through the batch, for its peak.
  let peakMb = 0;
  const sampler = setInterval(() => (peakMb = Math.max(peakMb, rss())), 100);
  // What the page's thread does meanwhile: its frame gaps, and how often the page's DOM changes (each batch of changes is a render that touched it).
  await watchPage(driver);
  const t0 = performance.now();
  await driver.executeScript(`[...document.querySelectorAll('.processing-sidebar button')].find((b) => b.textContent.trim() === '同位置批量处理').click();`);
  await clickPage(driver, '开始批量');
  const names = photos.map((p) => join(outDir, `${p.slice(p.lastIndexOf('/') + 1).replace(/\.JPG$/, '')}_消除.jpg`));
  // Each file is renamed into place whole: its appearance is the moment that image is done.
  const doneAt: number[] = [];
  const mbAt: number[] = [];
  for (const name of names) {
    await waitFor(`the file ${name}`, () => existsSync(name), 1_200_000);
    doneAt.push((performance.now() - t0) / 1000);
    mbAt.push(rss());
  }
  const batchS = (performance.now() - t0) / 1000;
  clearInterval(sampler);
  const batchLoad = loadAverage();
  const batchUptime = uptime();
  const watch = await pageWatched(driver);
  const pools = await driver.executeScript<Record<string, { peakBytes: number; takes: number; misses: number }> | null>(`return window.__VELMORA_TEST__.bufferPools?.() ?? null;`);
  const [firstMb, lastMb] = [mbAt[0], mbAt[mbAt.length - 1]];

  // The engine alone on the same ten files and the same mark (the rectangle drawn above, on 6000 × 4000), one after another.
  const engine = new Series('engine alone');
  const decode = new Series('read + decode');
  await watchPage(driver);
  for (const p of photos) {
    const r = await driver.executeAsyncScript<{ decodeMs: number; engineMs: number; runMs: number } | { error: string }>(
      `const [path, mark, done] = arguments;
       window.__VELMORA_TEST__.aiPixels.eraseFile(path, mark).then(done, (e) => done({ error: String(e && e.message || e) }));`,
      p,
      [2400, 1600, 3000, 1800],
    );
    if ('error' in r) throw new Error(r.error);
    engine.add(r.engineMs / 1000);
    decode.add(r.decodeMs / 1000);
  }
  const engineWatch = await pageWatched(driver);
  const sum = (x: Series) => x.times.reduce((a, b) => a + b, 0);
  const engineS = sum(engine);
  const perMinute = (secs: number) => ((10 / secs) * 60).toFixed(1);
  const gaps = (w: Watched) => `longest frame gap ${w.longest.toFixed(0)} ms, ${w.over50} gaps over 50 ms and ${w.over100} over 100 ms`;
  const perImage = doneAt.map((t, i) => (t - (i > 0 ? doneAt[i - 1] : 0)).toFixed(1));
  const pool = (name: string) => (pools?.[name] ? `${name} peak ${(pools[name].peakBytes / 2 ** 20).toFixed(0)} MiB, ${pools[name].takes - pools[name].misses}/${pools[name].takes} reused` : `${name} unused`);
  const out = [
    header('AI pages: a batch of 10 erases, 24 MP (6000 × 4000) JPEGs'),
    `uptime during the batch: ${batchUptime}`,
    `batch: ${batchS.toFixed(1)} s, ${perMinute(batchS)} images per minute (load ${batchLoad})`,
    `  seconds per image, as each file appeared: ${perImage.join(' ')}`,
    `  page thread: ${gaps(watch)}; the page's DOM changed ${watch.updates} times (${(watch.updates / 10).toFixed(1)} per image, ${watch.records} records)`,
    `  buffers: ${pool('erase-transit')}; ${pool('erase-staging')}`,
    `engine alone on the same ten: ${engineS.toFixed(1)} s, ${perMinute(engineS)} images per minute (load ${loadAverage()}); ${engine.describe('s', (x) => x, 2)}`,
    `  page thread meanwhile (the load's share of the gaps): ${gaps(engineWatch)}`,
    `  the same ten read and decoded in the page besides: ${sum(decode).toFixed(1)} s; engine + decode ${perMinute(engineS + sum(decode))} images per minute`,
    `  one photo on the page ("上次结果", the first run of the session): ${singleS.toFixed(1)} s`,
    `batch / engine alone: ${(batchS / engineS).toFixed(2)}× of the time`,
    `web process RSS at the first file ${firstMb.toFixed(0)} MiB, at the last ${lastMb.toFixed(0)} MiB (${(((lastMb - firstMb) / firstMb) * 100).toFixed(1)} %), peak during the batch ${peakMb.toFixed(0)} MiB`,
    `  at each file: ${mbAt.map((m) => m.toFixed(0)).join(' ')} MiB`,
    `uptime after the engine alone: ${uptime()}`,
  ].join('\n');
  console.log(out);
  writeFileSync(join(tmpdir(), 'velmora-aipages-batch.txt'), out);
}, 1_800_000);
