// Selecting a 24-megapixel photo on the watermark page: the longest gap
// between two animation frames from the click until the preview is painted,
// the longest busy stretch of the page's thread, and how long that took. Beside it, in the same run: `djpeg -scale 1/4` of
// the same file (the command-line decode to about the preview's size).
// Prints medians and ranges; asserts nothing about speed.
//
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/watermark-preview.bench.e2e.ts
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { ANSWER_FOLDER_DIALOG } from './folderDialog';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 6);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-preview-'));
const folder = join(dir, 'photos');
let app: AppSession;

beforeAll(async () => {
  mkdirSync(folder, { recursive: true });
  const maker = join(dir, 'make_photos');
  execFileSync('g++', ['-std=c++20', '-O2', '-o', maker, new URL('./make_photos.cpp', import.meta.url).pathname, '-lturbojpeg']);
  execFileSync(maker, [folder, String(COUNT)]);
  app = await launchApp();
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 600_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs: number[]) => `${Math.round(Math.min(...xs))}–${Math.round(Math.max(...xs))}`;

it('selects 24 MP photos on the watermark page', async () => {
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 120_000 });
  await driver.executeAsyncScript(
    `const [folder, expected, done] = arguments;
     ${ANSWER_FOLDER_DIALOG}
     [...document.querySelectorAll('.shared-library button')].find((b) => b.textContent.trim() === '选择文件夹').click();
     const poll = () => {
       if (document.querySelectorAll('.shared-image-thumb.loaded').length >= expected) { t.setTransport(null); done(); }
       else setTimeout(poll, 50);
     };
     poll();`,
    folder,
    COUNT,
  );
  const gaps: number[] = [];
  const times: number[] = [];
  const busy: number[] = [];
  // The first photo is selected by the import; each other one is selected once.
  for (let i = 1; i < COUNT; i++) {
    const r = await driver.executeAsyncScript<{ maxGap: number; ms: number; maxPoll: number }>(
      `const [index, done] = arguments;
       (async () => {
       const painted = () => {
         const p = document.querySelector('.preview-picture');
         if (!p) return false;
         return p instanceof HTMLImageElement ? p.complete && p.naturalWidth > 0 : p.width > 0;
       };
       // The previous photo's preview leaves first: wait for it to go, then for the new one.
       let gone = false, maxGap = 0, last = 0, running = true;
       // Frames are timed by the clock, not by the frame's own time stamp: the first
       // frame after an idle stretch is stamped with the time of the last frame.
       const tick = () => { const now = performance.now(); if (last) maxGap = Math.max(maxGap, now - last); last = now; if (running) requestAnimationFrame(tick); };
       // The click comes once frames run.
       await new Promise((r) => requestAnimationFrame(() => { tick(); r(); }));
       const start = performance.now();
       document.querySelectorAll('.shared-image-thumb')[index].click();
       // The longest a 10 ms timer waited: how long the page's thread was busy at a stretch.
       let lastPoll = performance.now(), maxPoll = 0;
       const poll = () => {
         const nowP = performance.now(); maxPoll = Math.max(maxPoll, nowP - lastPoll); lastPoll = nowP;
         if (!gone) gone = !painted();
         if (gone && painted()) {
           running = false;
           maxGap = Math.max(maxGap, performance.now() - last);
           done({ maxGap, ms: performance.now() - start, maxPoll });
         } else setTimeout(poll, 10);
       };
       poll();
       })();`,
      i,
    );
    gaps.push(r.maxGap);
    times.push(r.ms);
    busy.push(r.maxPoll);
  }
  const files = readdirSync(folder).filter((f) => f.endsWith('.JPG'));
  const djpeg = files.slice(1).map((f) => {
    const t = process.hrtime.bigint();
    execFileSync('djpeg', ['-scale', '1/4', '-outfile', '/dev/null', join(folder, f)]);
    return Number(process.hrtime.bigint() - t) / 1e6;
  });
  console.log(
    [
      `selecting a 6000×4000 JPEG on the watermark page, ${gaps.length} photos:`,
      `  longest gap between animation frames: median ${Math.round(median(gaps))} ms (range ${range(gaps)})`,
      `  longest busy stretch of the page's thread: median ${Math.round(median(busy))} ms (range ${range(busy)})`,
      `  click to painted preview: median ${Math.round(median(times))} ms (range ${range(times)})`,
      `  reference, djpeg -scale 1/4 of the same files: median ${Math.round(median(djpeg))} ms (range ${range(djpeg)})`,
    ].join('\n'),
  );
}, 600_000);
