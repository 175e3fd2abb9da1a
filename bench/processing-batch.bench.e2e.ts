// Batch export of 50 photos of 24 megapixels with one text layer as JPEG q90
// in the real app, beside the one-core codec limit (djpeg | cjpeg -quality 90
// of the same files) and ImageMagick's convert -annotate on one thread,
// measured in the same run. Also the web process's memory when the first
// and the last file are written and the longest gap between two animation
// frames during the batch. Prints figures; asserts nothing about speed.
//
// Run by hand (and again under `taskset -c 0,1` for two cores):
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/processing-batch.bench.e2e.ts
import { execSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';
import { importPhotos, makePhoto, runBatch, TEXT_LAYER } from '../tests/e2e/processingRoad';
import { waitForShell } from '../tests/e2e/shellHelpers';

const COUNT = Number(process.env.BENCH_PHOTOS ?? 50);
const IM_COUNT = Math.min(COUNT, 10);
let app: AppSession;
let dir: string;
let script: string;
let photos: string[];

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-batch-bench-'));
  script = join(dir, 'dialogs.json');
  scriptDialogs(script, []);
  mkdirSync(join(dir, 'in'));
  makePhoto(join(dir, 'master.jpg'), 6000, 4000, 7);
  photos = Array.from({ length: COUNT }, (_, i) => {
    const p = join(dir, 'in', `P${String(i).padStart(3, '0')}.jpg`);
    copyFileSync(join(dir, 'master.jpg'), p);
    return p;
  });
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitForShell(app.driver);
}, 600_000);

afterAll(async () => {
  await app?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const seconds = (fn: () => void) => {
  const t = performance.now();
  fn();
  return (performance.now() - t) / 1000;
};

function webProcessRssMb(home: string): number {
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const program = readFileSync(`/proc/${e}/cmdline`).toString().split('\0')[0];
      if (!program.endsWith('WebKitWebProcess')) continue;
      if (!readFileSync(`/proc/${e}/environ`).toString().split('\0').includes(`HOME=${home}`)) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${e}/status`).toString());
      return rss ? Math.round(Number(rss[1]) / 1024) : 0;
    } catch {
      // Not ours, or gone.
    }
  }
  return 0;
}

it(`${COUNT} × 24 MP, one text layer, JPEG q90`, async () => {
  const cores = execSync('nproc').toString().trim();
  const codec = seconds(() => {
    for (const p of photos) execSync(`taskset -c 0 sh -c 'djpeg "${p}" | cjpeg -quality 90 > /dev/null'`);
  });
  const imOut = join(dir, 'im');
  mkdirSync(imOut);
  const magick = seconds(() => {
    for (const p of photos.slice(0, IM_COUNT))
      execSync(`convert -limit thread 1 "${p}" -fill white -pointsize 200 -gravity southeast -annotate +100+100 'Velmora' -quality 90 "${join(imOut, 'x.jpg')}"`);
  });

  await importPhotos(app, script, photos);
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
  const out = join(dir, 'out');
  mkdirSync(out);
  // The library lays out the imported photos first: wait until the page
  // draws steadily, so that work is not counted as the batch's.
  await waitFor('steady frames', () =>
    app.driver.executeAsyncScript<boolean>(
      `const done = arguments[0]; let last = performance.now(), n = 0, worst = 0;
       const tick = (t) => { worst = Math.max(worst, t - last); last = t; if (++n < 30) requestAnimationFrame(tick); else done(worst < 50); };
       requestAnimationFrame(tick);`,
    ),
  );
  // The longest gap between two frames while the batch runs.
  await app.driver.executeScript(
    `window.__gap = { max: 0, last: performance.now(), on: true, start: performance.now(), long: [] };
     const tick = (t) => { const g = window.__gap; if (!g.on) return; const d = t - g.last; g.max = Math.max(g.max, d); if (d > 100) g.long.push([Math.round(g.last - g.start), Math.round(d)]); g.last = t; requestAnimationFrame(tick); };
     requestAnimationFrame(tick);`,
  );
  const memory: { first?: number; last?: number } = {};
  // The RSS at each tenth of the batch: a pool filling up early is no leak.
  const curve: [number, number][] = [];
  const sampler = setInterval(() => {
    const n = readdirSync(out).filter((f) => f.endsWith('.jpg')).length;
    if (n >= 1 && memory.first === undefined) memory.first = webProcessRssMb(app.home);
    if (n >= COUNT - 1) memory.last = webProcessRssMb(app.home);
    const step = Math.max(1, Math.round(COUNT / 10));
    if (n % step === 0 && n > 0 && !curve.some(([at]) => at === n)) curve.push([n, webProcessRssMb(app.home)]);
  }, 100);
  const start = performance.now();
  const state = await runBatch(app.driver, {
    layers: [TEXT_LAYER],
    processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false },
    outputFolder: out,
    workers: Number(process.env.BENCH_WORKERS ?? 0) || (undefined as unknown as number),
    depth: Number(process.env.BENCH_DEPTH ?? 0) || (undefined as unknown as number),
  });
  const app_s = (performance.now() - start) / 1000;
  clearInterval(sampler);
  memory.last = memory.last ?? webProcessRssMb(app.home);
  const webCores = await app.driver.executeScript<number>('return navigator.hardwareConcurrency;');
  const gap = await app.driver.executeScript<number>('window.__gap.on = false; return Math.round(window.__gap.max);');
  // Where in the batch the long gaps fell: [ms after the start, gap ms].
  const longGaps = await app.driver.executeScript<[number, number][]>('return window.__gap.long;');
  if (state.failures.length > 0) console.log('failures:', JSON.stringify(state.failures.slice(0, 3)));
  await waitFor('all outputs', () => readdirSync(out).length === COUNT);
  const rate = (n: number, s: number) => (n / s).toFixed(2);
  console.log(
    [
      `cores available: ${cores} (the web view's navigator.hardwareConcurrency: ${webCores})`,
      `app batch:             ${rate(COUNT, app_s)} photos/s (${app_s.toFixed(1)} s, ${state.failures.length} failed)`,
      `djpeg|cjpeg, one core: ${rate(COUNT, codec)} photos/s`,
      `convert -annotate, 1 thread: ${rate(IM_COUNT, magick)} photos/s`,
      `app / codec limit: ${((COUNT / app_s / (COUNT / codec)) * 100).toFixed(0)} %`,
      `web process RSS: first ${memory.first} MB, last ${memory.last} MB`,
      `web process RSS by files written (files, MB): ${JSON.stringify(curve)}`,
      `longest frame gap: ${gap} ms`,
      `gaps over 100 ms (at ms, length ms): ${JSON.stringify(longGaps)}`,
    ].join('\n'),
  );
}, 1_800_000);
