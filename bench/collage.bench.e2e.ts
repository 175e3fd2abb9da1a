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
import { chooseFormat, chooseTemplate, dropThumb, exportNow, importPhotos, setField, waitForPreviews } from '../tests/e2e/collageHelpers';
import { launchApp, scriptDialogs, sleep, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav } from '../tests/e2e/shellHelpers';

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

it('exports a 9-photo 3600 × 3600 collage and a 3 × 3 split of a 24 MP photo', async () => {
  const d = app.driver;
  await d.manage().setTimeouts({ script: 600_000 });
  await importPhotos(d, [1, 2, 3, 4, 5, 6, 7, 8, 9].map((i) => join(dir, `IMG_${i}.jpg`)));
  await clickNav(d, '拼图拆分');
  await waitFor('page', () => d.executeScript(`return !!document.querySelector('.collage-container')`));
  await chooseTemplate(d, 'puzzle-9-1');
  await setField(d, '宽度', '3600');
  await chooseFormat(d, 'jpg');
  for (let i = 0; i < 9; i++) await dropThumb(d, i, `[data-cell-id="layout-cell-${i}"]`);
  await waitFor('9 placed', () => d.executeScript(`return document.querySelectorAll('.collage-image').length === 9`));
  await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, join(dir, 'out'));
  await waitForPreviews(d, 9, 300_000);
  // Let the web view drop what the preview's decodes left behind, so the export's own share shows.
  await sleep(5000);
  console.log(`web process with 9 photos placed and shown: ${webRss(app.display)} MiB`);
  const collage = await measure(() => exportNow(d));
  console.log(`collage 3600×3600 from 9 × 24 MP: ${collage.seconds.toFixed(2)} s, web process ${collage.before} → peak ${collage.peakMiB} MiB`, collage.result);

  await chooseTemplate(d, 'split-3x3');
  await dropThumb(d, 0, '.collage-split-drop');
  await waitFor('split', () => d.executeScript(`return document.querySelectorAll('.collage-split-block').length === 9`), 60_000);
  await waitForPreviews(d, 9, 300_000);
  await sleep(5000);
  console.log(`web process with the split shown: ${webRss(app.display)} MiB`);
  await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, join(dir, 'tiles'));
  const split = await measure(() => exportNow(d));
  console.log(`split 3×3 of 24 MP as JPEG: ${split.seconds.toFixed(2)} s, web process ${split.before} → peak ${split.peakMiB} MiB`, split.result);
});
