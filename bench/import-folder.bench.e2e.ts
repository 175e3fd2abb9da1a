// Importing a folder of distinct camera-sized JPEGs (6000×4000, textured
// with grain, 8–12 MB each, made by bench/make_photos.cpp) into the library
// strip of the real app, round by round interleaved with two references on
// the same files: `djpeg -scale 1/8` (one process per file, as many at once
// as there are usable cores) and the in-process decode floor
// (bench/decode_floor.cpp: the same reduced decode on every usable core in
// one process, nothing started per file). Prints medians and ranges per
// photo with the load average of each round, ratios against references of
// this run, the longest gap between two animation frames while loading,
// and RSS and PSS of every process of the app in the first round. Asserts
// nothing about speed.
//
// Run by hand (release build for the figures, test build works too):
//   VELMORA_BINARY=cmake-build/release/velmora VELMORA_BENCH_IMAGES=500 \
//     npx vitest run --config bench/import-folder.vitest.config.ts
// BENCH_ROUNDS (5) sets the rounds.
// VELMORA_BENCH_PHOTOS=<folder> reuses photos made earlier.
// VELMORA_BENCH_PAGE=<navigation label> (e.g. 拼图拆分) imports on that page
// instead of the first one, whose preview also draws the photo the import
// selects: the difference is what that page adds to the frame gaps.
import { execFileSync, execSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, sleep, waitFor, type AppSession } from '../tests/e2e/harness';
import { header, loadAverage, megabytes, ratio, realisticPhotos, Series, usableCores } from './common';
import { ANSWER_FOLDER_DIALOG } from './folderDialog';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 100);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-import-'));
const folder = process.env.VELMORA_BENCH_PHOTOS ?? join(dir, 'photos');
const page = process.env.VELMORA_BENCH_PAGE;
let app: AppSession;
let photos: string[];
let floorTool: string;

beforeAll(async () => {
  photos = realisticPhotos(folder, COUNT);
  floorTool = join(dir, 'decode_floor');
  execFileSync('g++', ['-std=c++20', '-O2', '-o', floorTool, new URL('./decode_floor.cpp', import.meta.url).pathname, '-lturbojpeg', '-pthread']);
  app = await launchApp();
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 1_800_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

/** RSS and PSS (MiB) of every process of this app's display, by command name. */
function memoryOf(display: string): { rss: number; pss: number; detail: string } {
  let rss = 0;
  let pss = 0;
  const detail: string[] = [];
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8');
      if (!env.includes(`DISPLAY=${display}\0`)) continue;
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (!/^(velmora|WebKit)/.test(comm)) continue;
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const r = Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0) / 1024;
      const p = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0) / 1024;
      rss += r;
      pss += p;
      detail.push(`${comm} ${Math.round(r)}/${Math.round(p)}`);
    } catch {
      // processes come and go while we look
    }
  }
  return { rss: Math.round(rss), pss: Math.round(pss), detail: detail.join(', ') };
}

type ImportFigures = { first: number; all: number; maxGap: number; frames: number; over50: number; maxPoll: number; worst: string[]; steps: string };

/** One import of the folder through the "选择文件夹" button, timed in the page. */
async function importOnce(): Promise<ImportFigures> {
  const driver = app.driver;
  return driver.executeAsyncScript<ImportFigures>(
      `const [folder, expected, done] = arguments;
       ${ANSWER_FOLDER_DIALOG}
       let maxGap = 0, frames = 0, over50 = 0, last = 0, running = true;
       const gaps = [];
       performance.clearMeasures();
       const tick = (now) => {
         if (last) { const gap = now - last; if (gap > maxGap) maxGap = gap; if (gap > 50) { over50++; gaps.push([last, now]); } }
         last = now; frames++;
         if (running) requestAnimationFrame(tick);
       };
       requestAnimationFrame(tick);
       const button = [...document.querySelectorAll('.shared-library button')].find((b) => b.textContent.trim() === '选择文件夹');
       const start = performance.now();
       let first = 0;
       button.click();
       // The longest a 25 ms timer waited: how long the page's thread was busy at a stretch.
       let lastPoll = performance.now(), maxPoll = 0;
       const poll = () => {
         const nowP = performance.now(); maxPoll = Math.max(maxPoll, nowP - lastPoll); lastPoll = nowP;
         // Done when every photo has its size and thumbnail and every cell
         // the strip shows has drawn it (the strip may show only the cells
         // in and near view).
         const images = window.__VELMORA_TEST__.library.images();
         const cells = document.querySelectorAll('.shared-image-thumb');
         const n = document.querySelectorAll('.shared-image-thumb.loaded').length;
         if (n > 0 && !first) first = performance.now() - start;
         if (images.length >= expected && images.every((i) => i.objectUrl) && cells.length > 0 && n === cells.length) {
           running = false;
           // A gap still open at the end counts too (no frame may have come since).
           const tail = performance.now() - last;
           if (tail > maxGap) maxGap = tail;
           if (tail > 50) { over50++; gaps.push([last, performance.now()]); }
           t.setTransport(null);
           // What ran on the page's thread within each long gap (ms per step; the rest ran no measured step).
           const measures = performance.getEntriesByType('measure');
           const worst = gaps.sort((a, b) => (b[1] - b[0]) - (a[1] - a[0])).slice(0, 8).map(([from, to]) => {
             const steps = {};
             for (const m of measures) {
               const s0 = Math.max(from, m.startTime), s1 = Math.min(to, m.startTime + m.duration);
               if (s1 > s0) steps[m.name] = (steps[m.name] ?? 0) + (s1 - s0);
             }
             const named = Object.entries(steps).map(([k, v]) => k + ' ' + v.toFixed(1)).join(', ');
             const busy = Object.values(steps).reduce((a, b) => a + b, 0);
             return Math.round(to - from) + ' ms at ' + Math.round(from - start) + ' ms (epoch ' + (performance.timeOrigin + from).toFixed(0) + '): ' + (named || 'no step') + '; unaccounted ' + Math.round(to - from - busy);
           });
           const totals = {};
           for (const m of measures) { const e = (totals[m.name] ??= { n: 0, sum: 0, max: 0 }); e.n++; e.sum += m.duration; e.max = Math.max(e.max, m.duration); }
           const steps = Object.entries(totals).map(([k, e]) => k + ' ×' + e.n + ' total ' + Math.round(e.sum) + ' ms, longest ' + e.max.toFixed(1) + ' ms').join('; ');
           done({ first, all: performance.now() - start, maxGap, frames, over50, maxPoll, worst, steps });
         } else setTimeout(poll, 25);
       };
       poll();`,
      folder,
      COUNT,
    );
}

it(`imports a folder of ${COUNT} 24-megapixel JPEGs, ${ROUNDS} rounds`, async () => {
  const driver = app.driver;
  const cores = usableCores();
  await driver.manage().setTimeouts({ script: 600_000 });
  if (page) {
    await driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes(arguments[0])).click();`, page);
    await waitFor(`the page ${page}`, () =>
      driver.executeScript<boolean>(`return !!document.querySelector('.nav-button.active')?.textContent.includes(arguments[0]);`, page),
    );
  }
  const appSeries = new Series('app import');
  const djpeg = new Series(`djpeg -scale 1/8, ${cores} at once`);
  const floor = new Series(`in-process decode floor, ${cores} threads`);
  const figures: ImportFigures[] = [];
  let memory = '';
  const runApp = async () => {
    // An empty library first: each round imports the whole folder anew.
    await driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
    await waitFor('an empty library', () => driver.executeScript<boolean>('return window.__VELMORA_TEST__.library.images().length === 0'));
    const before = memoryOf(app.display);
    const r = await importOnce();
    figures.push(r);
    if (!memory) {
      const atEnd = memoryOf(app.display);
      // The byte channel gives its pages back after a few idle seconds.
      await sleep(8000);
      const settled = memoryOf(app.display);
      memory = [
        `all processes RSS/PSS (first round): ${before.rss}/${before.pss} MiB before, ${atEnd.rss}/${atEnd.pss} MiB when the last thumbnail showed, ${settled.rss}/${settled.pss} MiB 8 s later`,
        `  before: ${before.detail}`,
        `  at the end: ${atEnd.detail}`,
        `  8 s later: ${settled.detail}`,
      ].join('\n');
    }
    return r.all / 1000;
  };
  const runDjpeg = () => {
    const t = performance.now();
    execSync(`ls ${folder}/IMG_*.JPG | head -n ${COUNT} | xargs -P ${cores} -n 1 djpeg -scale 1/8 -outfile /dev/null`);
    return (performance.now() - t) / 1000;
  };
  const runFloor = () => {
    const [msPerPhoto, checksum] = execFileSync(floorTool, [String(cores), ...photos], { encoding: 'utf8' }).trim().split(' ').map(Number);
    if (!(checksum > 0)) throw new Error('the decode floor decoded nothing');
    return (msPerPhoto * COUNT) / 1000;
  };
  const loads: string[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const steps = [
      { series: appSeries, run: runApp },
      { series: djpeg, run: runDjpeg },
      { series: floor, run: runFloor },
    ];
    for (let i = 0; i < steps.length; i++) {
      const step = steps[(i + round) % steps.length];
      step.series.add(await step.run());
    }
    loads.push(loadAverage());
  }
  const perPhoto = (s: number) => (s / COUNT) * 1000;
  const worstGap = figures.reduce((w, f) => (f.maxGap > w.maxGap ? f : w), figures[0]);
  const sizes = await driver.executeScript<string[]>(
    'return [...document.querySelectorAll(".shared-image-thumb")].slice(0, 1).map((t) => t.title.split("\\n")[1])',
  );
  console.log(
    [
      header(`import of ${COUNT} distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average, first tooltip: ${sizes[0]}) on the page ${page || 'shown first'}`),
      appSeries.describe('ms per photo', perPhoto, 1),
      djpeg.describe('ms per photo', perPhoto, 1),
      floor.describe('ms per photo', perPhoto, 1),
      ratio(appSeries, djpeg, 'app / djpeg -scale 1/8'),
      ratio(appSeries, floor, 'app / in-process decode floor'),
      `first thumbnail shown per round (ms): ${figures.map((f) => Math.round(f.first)).join(', ')}`,
      `longest gap between animation frames per round (ms): ${figures.map((f) => Math.round(f.maxGap)).join(', ')}; gaps over 50 ms: ${figures.map((f) => f.over50).join(', ')}; longest busy stretch of the page's thread: ${figures.map((f) => Math.round(f.maxPoll)).join(', ')}`,
      `page-thread steps (round with the longest gap): ${worstGap.steps || 'none recorded'}`,
      `longest gaps of that round: ${worstGap.worst.length ? '\n    ' + worstGap.worst.join('\n    ') : 'none over 50 ms'}`,
      memory,
      `load average after each round: ${loads.join(' | ')}; at the end ${loadAverage()}`,
    ].join('\n'),
  );
}, 3_600_000);
