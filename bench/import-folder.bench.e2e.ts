// Importing a folder of distinct camera-sized JPEGs (6000×4000, ~5 MB each,
// made by bench/make_photos.cpp) into the library strip of the real app.
// Prints: time per photo beside `djpeg -scale 1/8` of the same files on the
// same number of cores (run just before, in the same run), the longest gap
// between two animation frames while they load, and RSS and PSS of every
// process of the app before and after. Asserts nothing about speed.
//
// Run by hand (release build for the figures, test build works too):
//   VELMORA_BINARY=cmake-build/release/velmora VELMORA_BENCH_IMAGES=500 \
//     npx vitest run --config bench/import-folder.vitest.config.ts
// VELMORA_BENCH_PHOTOS=<folder> reuses photos made earlier.
// VELMORA_BENCH_PAGE=<navigation label> (e.g. 拼图拆分) imports on that page
// instead of the first one, whose preview also draws the photo the import
// selects: the difference is what that page adds to the frame gaps.
import { execFileSync, execSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, sleep, waitFor, type AppSession } from '../tests/e2e/harness';
import { ANSWER_FOLDER_DIALOG } from './folderDialog';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 100);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-import-'));
const folder = process.env.VELMORA_BENCH_PHOTOS ?? join(dir, 'photos');
const page = process.env.VELMORA_BENCH_PAGE;
let app: AppSession;
let djpegMsPerPhoto = 0;

beforeAll(async () => {
  const have = existsSync(folder) ? readdirSync(folder).filter((f) => f.endsWith('.JPG')).length : 0;
  if (have !== COUNT) {
    mkdirSync(folder, { recursive: true });
    const maker = join(dir, 'make_photos');
    execFileSync('g++', ['-std=c++20', '-O2', '-o', maker, new URL('./make_photos.cpp', import.meta.url).pathname, '-lturbojpeg']);
    execFileSync(maker, [folder, String(COUNT)]);
  }
  // The reference: the same reduced decode by libjpeg-turbo's own tool, one
  // process per file, as many at once as the app has workers (one per core).
  const started = Date.now();
  execSync(`ls ${folder}/*.JPG | xargs -P ${cpus().length} -n 1 djpeg -scale 1/8 -outfile /dev/null`);
  djpegMsPerPhoto = (Date.now() - started) / COUNT;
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

it(`imports a folder of ${COUNT} 24-megapixel JPEGs`, async () => {
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 600_000 });
  if (page) {
    await driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.includes(arguments[0])).click();`, page);
    await waitFor(`the page ${page}`, () =>
      driver.executeScript<boolean>(`return !!document.querySelector('.nav-button.active')?.textContent.includes(arguments[0]);`, page),
    );
  }
  const before = memoryOf(app.display);

  const r = await driver.executeAsyncScript<{ first: number; all: number; maxGap: number; frames: number; over50: number; maxPoll: number; worst: string[]; steps: string }>(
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
  const atEnd = memoryOf(app.display);
  // The byte channel gives its pages back after a few idle seconds.
  await sleep(8000);
  const settled = memoryOf(app.display);
  const sizes = await driver.executeScript<string[]>(
    'return [...document.querySelectorAll(".shared-image-thumb")].slice(0, 1).map((t) => t.title.split("\\n")[1])',
  );
  console.log(
    [
      `images: ${COUNT} distinct 6000×4000 JPEGs in ${folder} (first tooltip: ${sizes[0]}) on the page ${page || 'shown first'}; ${cpus().length} cores, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`,
      `first thumbnail shown: ${Math.round(r.first)} ms`,
      `every thumbnail shown: ${Math.round(r.all)} ms (${(r.all / COUNT).toFixed(1)} ms per photo; djpeg -scale 1/8 on ${cpus().length} cores: ${djpegMsPerPhoto.toFixed(1)} ms per photo, ratio ${(r.all / COUNT / djpegMsPerPhoto).toFixed(2)})`,
      `longest gap between animation frames while loading: ${Math.round(r.maxGap)} ms (${r.over50} gaps over 50 ms, ${r.frames} frames); longest busy stretch of the page's thread: ${Math.round(r.maxPoll)} ms`,
      `page-thread steps: ${r.steps || 'none recorded'}`,
      `longest gaps: ${r.worst.length ? '\n    ' + r.worst.join('\n    ') : 'none over 50 ms'}`,
      `all processes RSS/PSS: ${before.rss}/${before.pss} MiB before, ${atEnd.rss}/${atEnd.pss} MiB when the last thumbnail showed, ${settled.rss}/${settled.pss} MiB 8 s later`,
      `  before: ${before.detail}`,
      `  at the end: ${atEnd.detail}`,
      `  8 s later: ${settled.detail}`,
    ].join('\n'),
  );
}, 900_000);
