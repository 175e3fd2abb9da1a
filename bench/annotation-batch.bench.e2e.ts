// A batch of annotated 24 MP photos (distinct 6000 × 4000 JPEGs made by
// bench/make_photos.cpp), each with 50 marks, legend right, leaders on,
// exported as JPEG q90 through the page's batch export in the real app.
// Prints images per minute, the web process's memory at the first and the
// last image (target: within 10 %) and its peak (target: below 1.5 GB), and
// the page's longest gap between two animation frames (target: ≤ 50 ms),
// with the load average. Asserts only that every image was written.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/annotation-batch.bench.e2e.ts
// BENCH_PHOTOS (50) changes the run.
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { annotateAll, describeGaps, gapStats, openAnnotationPage, startGaps, stopGaps, type AnnotationBench } from './annotationApp';
import { header, loadAverage, megabytes, realisticPhotos } from './common';

const COUNT = Number(process.env.BENCH_PHOTOS ?? 50);
let bench: AnnotationBench;
let photos: string[];

beforeAll(async () => {
  photos = realisticPhotos(process.env.VELMORA_BENCH_PHOTOS ?? join('/tmp', 'velmora-annotation-photos'), COUNT);
  bench = await openAnnotationPage(photos);
}, 1_800_000);

afterAll(async () => {
  await bench?.app.stop();
  if (bench?.dir) rmSync(bench.dir, { recursive: true, force: true });
});

/** RSS and its peak (MiB) of the app's web process: the WebKitWebProcess of this session's display. */
function webProcess(display: string): { rss: number; peak: number } {
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim() !== 'WebKitWebProces') continue;
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').includes(`DISPLAY=${display}\0`)) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const kb = (k: string) => Number(new RegExp(`^${k}:\\s+(\\d+)`, 'm').exec(status)?.[1] ?? 0);
      return { rss: Math.round(kb('VmRSS') / 1024), peak: Math.round(kb('VmHWM') / 1024) };
    } catch {
      // Gone while we looked.
    }
  }
  return { rss: NaN, peak: NaN };
}

it(`${COUNT} annotated 24 MP photos, 50 marks each, leaders on, JPEG q90`, async () => {
  const { app, dir } = bench;
  const out = join(dir, 'out');
  await annotateAll(app, out, 'jpeg');
  const before = webProcess(app.display);
  // Memory sampled at each image's progress report: the page counts them, the bench reads the process.
  const samples: { done: number; rss: number }[] = [];
  let peak = before.peak;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      const done = await app.driver.executeScript<number>('return window.__batchDone ?? 0');
      const m = webProcess(app.display);
      if (!samples.length || samples[samples.length - 1].done !== done) samples.push({ done, rss: m.rss });
      peak = Math.max(peak, m.peak);
      await new Promise((r) => setTimeout(r, 200));
    }
  })();
  await startGaps(app);
  const t0 = performance.now();
  const result = await app.driver.executeAsyncScript<{ total: number; success: number; failed: number }>(
    `const done = arguments[arguments.length - 1]; window.__batchDone = 0;
     window.__VELMORA_TEST__.annotation.handleExportAll((n) => { window.__batchDone = n; }).then(done, (e) => done({ error: String(e) }));`,
  );
  const seconds = (performance.now() - t0) / 1000;
  const rawGaps = await stopGaps(app);
  const gaps = gapStats(rawGaps);
  const long = rawGaps.filter((g) => g > 50).map((g) => Math.round(g));
  sampling = false;
  await sampler;
  const after = webProcess(app.display);
  peak = Math.max(peak, after.peak);
  expect(result).toMatchObject({ total: COUNT, success: COUNT, failed: 0 });
  expect(readdirSync(out).filter((f) => f.endsWith('.jpg')).length).toBe(COUNT);
  const first = samples.find((s) => s.done >= 1);
  const last = samples[samples.length - 1];
  console.log(
    [
      header(`annotation batch of ${COUNT} distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average), 50 marks each, legend right, leaders on, JPEG q90`),
      `${(COUNT / (seconds / 60)).toFixed(1)} images per minute (${seconds.toFixed(1)} s in all)`,
      `web process RSS (MiB): before the batch ${before.rss} (peak so far ${before.peak}), after the first image ${first?.rss}, after the last ${last?.rss} (${first && last ? (((last.rss - first.rss) / first.rss) * 100).toFixed(1) : '?'} %; target within 10 %), peak ${peak} (target < 1536)`,
      `RSS samples (image: MiB): ${samples.map((s) => `${s.done}:${s.rss}`).join(' ')}`,
      `page frames during the batch: ${describeGaps(gaps)} (target: longest ≤ 50 ms); ${long.length} gaps over 50 ms: ${long.slice(0, 20).join(', ')}${long.length > 20 ? ' …' : ''}`,
      `load average at the end ${loadAverage()}`,
    ].join('\n'),
  );
}, 3_600_000);
