// A 9-photo collage at 3600 × 3600 from 24-megapixel photos, and a 3 × 3
// split of one such photo as JPEG, in the real app. Prints the seconds of
// each export and the web process's peak resident memory while it runs
// (sampled every 50 ms). Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/collage.bench.e2e.ts
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';

const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-collage-'));
const script = join(dir, 'dialogs.json');
let app: AppSession;

function webRss(display: string): number {
  let kb = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!/^WebKitWebProces/.test(readFileSync(`/proc/${pid}/comm`, 'utf8').trim())) continue;
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').includes(`DISPLAY=${display}\0`)) continue;
      const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch {
      // processes come and go while we look
    }
  }
  return Math.round(kb / 1024);
}

async function measure<T>(run: () => Promise<T>): Promise<{ seconds: number; peakMiB: number; before: number; result: T }> {
  const before = webRss(app.display);
  let peak = before;
  const timer = setInterval(() => (peak = Math.max(peak, webRss(app.display))), 50);
  const t0 = performance.now();
  try {
    const result = await run();
    return { seconds: (performance.now() - t0) / 1000, peakMiB: peak, before, result };
  } finally {
    clearInterval(timer);
  }
}

beforeAll(async () => {
  scriptDialogs(script, []);
  const base = join(dir, 'base.jpg');
  execFileSync('convert', ['-size', '6000x4000', 'gradient:#a05030-#3070c0', '-attenuate', '0.3', '+noise', 'Gaussian', '-quality', '90', base]);
  for (let i = 1; i <= 9; i++) copyFileSync(base, join(dir, `IMG_${i}.jpg`));
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 300_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

async function importAll(paths: string[]) {
  const d = app.driver;
  await d.executeAsyncScript(
    `const [paths, done] = arguments;
     Promise.all(paths.map((p) => window.__velmoraTest.invoke('read_file_binary', { filePath: p }).then((b) => new File([b], p.split('/').pop(), { type: 'image/jpeg' }))))
       .then((list) => { const dt = new DataTransfer(); list.forEach((f) => dt.items.add(f));
         const t = document.querySelector('.library-drop-zone') || document.querySelector('.library-row');
         for (const type of ['dragenter', 'dragover', 'drop']) t.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
         done(true); });`,
    paths,
  );
  await waitFor('thumbnails', async () => d.executeScript(`const t = [...document.querySelectorAll('.shared-image-thumb')]; return t.length === arguments[0] && t.every((x) => x.classList.contains('loaded'))`, paths.length), 300_000);
}

async function choose(id: string, count?: string) {
  const d = app.driver;
  await d.executeScript(`document.querySelector('.collage-dropdown-button').click()`);
  if (count) await d.executeScript(`[...document.querySelectorAll('.collage-submenu')].find((s) => s.textContent.startsWith(arguments[0])).dispatchEvent(new MouseEvent('mouseover', { bubbles: true }))`, count);
  await waitFor(id, () => d.executeScript(`const b = document.querySelector('[data-template="${id}"]'); if (!b) return false; b.click(); return true;`));
}

async function drop(index: number, selector: string) {
  await app.driver.executeScript(
    `const thumb = [...document.querySelectorAll('.shared-image-thumb')][arguments[0]]; const target = document.querySelector(arguments[1]);
     const dt = new DataTransfer(); thumb.dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: dt }));
     for (const type of ['dragenter', 'dragover', 'drop']) target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));`,
    index,
    selector,
  );
}

const exportNow = () =>
  app.driver.executeAsyncScript<{ ok: boolean; count: number }>(`const done = arguments[0]; window.__VELMORA_TEST__.collage.handleDownload().then(done, (e) => done({ ok: false, error: String(e) }));`);

it('exports a 9-photo 3600 × 3600 collage and a 3 × 3 split of a 24 MP photo', async () => {
  const d = app.driver;
  await d.manage().setTimeouts({ script: 600_000 });
  await importAll([1, 2, 3, 4, 5, 6, 7, 8, 9].map((i) => join(dir, `IMG_${i}.jpg`)));
  await d.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes('拼图拆分')).click()`);
  await waitFor('page', () => d.executeScript(`return !!document.querySelector('.collage-container')`));
  await choose('puzzle-9-1', '9');
  await d.executeScript(`const i = document.querySelector('.collage-settings input[aria-label="宽度"]'); const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set; i.focus(); set.call(i, '3600'); i.dispatchEvent(new Event('input', { bubbles: true })); i.blur();`);
  for (let i = 0; i < 9; i++) await drop(i, `[data-cell-id="layout-cell-${i}"]`);
  await waitFor('9 placed', () => d.executeScript(`return document.querySelectorAll('.collage-image').length === 9`));
  await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, join(dir, 'out'));
  const collage = await measure(exportNow);
  console.log(`collage 3600×3600 from 9 × 24 MP: ${collage.seconds.toFixed(2)} s, web process ${collage.before} → peak ${collage.peakMiB} MiB`, collage.result);

  await choose('split-3x3');
  await drop(0, '.collage-split-drop');
  await waitFor('split', () => d.executeScript(`return document.querySelectorAll('.collage-split-block').length === 9`), 60_000);
  await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, join(dir, 'tiles'));
  const split = await measure(exportNow);
  console.log(`split 3×3 of 24 MP as JPEG: ${split.seconds.toFixed(2)} s, web process ${split.before} → peak ${split.peakMiB} MiB`, split.result);
});
