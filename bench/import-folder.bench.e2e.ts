// Importing a folder of 100 camera-sized JPEGs (6000×4000, ~7 MB each) into
// the library strip of the real app. Prints: time until the first and until
// every thumbnail shows, the longest gap between two animation frames while
// they load (the longest main-thread stall), and the memory of the web
// process before and after. Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config bench/import-folder.vitest.config.ts
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, sleep, waitFor, type AppSession } from '../tests/e2e/harness';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 100);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-import-'));
const folder = join(dir, 'photos');
let app: AppSession;

beforeAll(async () => {
  mkdirSync(folder);
  const base = join(dir, 'base.jpg');
  // Noise keeps the JPEG at a camera-like size (a flat colour would be a few KB).
  execFileSync('convert', ['-size', '6000x4000', 'gradient:#a05030-#3070c0', '-attenuate', '0.3', '+noise', 'Gaussian', '-quality', '90', base]);
  execFileSync('exiftool', ['-q', '-overwrite_original', '-DateTimeOriginal=2024:05:06 07:08:09', '-GPSLatitude=31.2', '-GPSLatitudeRef=N', '-GPSLongitude=121.5', '-GPSLongitudeRef=E', base]);
  for (let i = 1; i <= COUNT; i++) copyFileSync(base, join(folder, `IMG_${String(i).padStart(4, '0')}.JPG`));
  app = await launchApp();
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 180_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

/** Resident memory (MiB) of the processes of this app's display whose command name matches. */
function rssOf(display: string, name: RegExp): number {
  let kb = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (!name.test(comm)) continue;
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8');
      if (!env.includes(`DISPLAY=${display}\0`)) continue;
      const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch {
      // processes come and go while we look
    }
  }
  return Math.round(kb / 1024);
}

it(`imports a folder of ${COUNT} 24-megapixel JPEGs`, async () => {
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 600_000 });
  const before = { web: rssOf(app.display, /^WebKitWebProces/), ui: rssOf(app.display, /^velmora$/) };

  // The folder dialog is answered in the page: the bench measures the import,
  // not a person choosing a folder. Every other command goes to the host.
  const r = await driver.executeAsyncScript<{ first: number; all: number; maxGap: number; frames: number; over50: number }>(
    `const [folder, expected, done] = arguments;
     const t = window.__velmoraTest;
     const answering = { invoke(command, args) {
       if (command === 'plugin:dialog|open') return Promise.resolve(folder);
       t.setTransport(null);
       try { return t.invoke(command, args); } finally { t.setTransport(answering); }
     } };
     t.setTransport(answering);
     let maxGap = 0, frames = 0, over50 = 0, last = 0, running = true;
     const tick = (now) => {
       if (last) { const gap = now - last; if (gap > maxGap) maxGap = gap; if (gap > 50) over50++; }
       last = now; frames++;
       if (running) requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);
     const button = [...document.querySelectorAll('.shared-library button')].find((b) => b.textContent.trim() === '选择文件夹');
     const start = performance.now();
     let first = 0;
     button.click();
     const poll = () => {
       const n = document.querySelectorAll('.shared-image-thumb.loaded').length;
       if (n > 0 && !first) first = performance.now() - start;
       if (n >= expected) {
         running = false;
         t.setTransport(null);
         done({ first, all: performance.now() - start, maxGap, frames, over50 });
       } else setTimeout(poll, 25);
     };
     poll();`,
    folder,
    COUNT,
  );
  await sleep(3000);
  const after = { web: rssOf(app.display, /^WebKitWebProces/), ui: rssOf(app.display, /^velmora$/) };
  const sizes = await driver.executeScript<string[]>(
    'return [...document.querySelectorAll(".shared-image-thumb")].slice(0, 1).map((t) => t.title.split("\\n")[1])',
  );
  console.log(
    [
      `images: ${COUNT} × 6000×4000 JPEG (first tooltip: ${sizes[0]})`,
      `first thumbnail shown: ${Math.round(r.first)} ms`,
      `every thumbnail shown: ${Math.round(r.all)} ms (${(r.all / COUNT).toFixed(0)} ms per image)`,
      `longest gap between animation frames while loading: ${Math.round(r.maxGap)} ms (${r.over50} gaps over 50 ms, ${r.frames} frames)`,
      `web process memory: ${before.web} MiB before, ${after.web} MiB after`,
      `app (UI) process memory: ${before.ui} MiB before, ${after.ui} MiB after`,
    ].join('\n'),
  );
}, 900_000);
