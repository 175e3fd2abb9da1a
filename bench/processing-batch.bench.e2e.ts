// Batch export of distinct 24-megapixel photos (textured, with grain, 8–12 MB
// each, made by bench/make_photos.cpp) with one text layer as JPEG q90 in the
// real app, beside three references measured in the same rounds, their
// order rotated from round to round: `djpeg | cjpeg -quality 90` on one core,
// the same on every usable core at once (the codec floor), and libvips
// (`vips copy … [Q=90]`) on every usable core. Every program writes real
// files into a folder of the same file system. Prints medians and ranges in
// photos per second with the load average of each round, ratios only
// against references of this run, the web process's memory and the longest
// gap between two animation frames; checks a sample of every program's
// outputs against their sources at known places. Asserts nothing about speed.
//
// Run by hand (bench/setup.sh installs vips; again under `taskset -c 0,1` for two cores):
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/processing-batch.bench.e2e.ts
// BENCH_PHOTOS (20), BENCH_ROUNDS (5), BENCH_WORKERS and BENCH_DEPTH (the app's own choice) change the run;
// BENCH_WHOLE=1 keeps the road that draws every photo on the page (the road before the host composited).
import { execSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import { waitFor } from '../tests/e2e/harness';
import { importPhotos, runBatch, TEXT_LAYER } from '../tests/e2e/processingRoad';
import { batchBenchApp } from './batchApp';
import { comparePixels, header, interleave, loadAverage, megabytes, ratio, rssOfDisplay, seconds, Series, usableCores } from './common';

const COUNT = Number(process.env.BENCH_PHOTOS ?? 20);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const W = 6000;
const H = 4000;
const bench = batchBenchApp('batch', COUNT, W, H);

const list = (paths: string[]) => paths.map((p) => `'${p}'`).join(' ');

it(`${COUNT} distinct 24 MP photos, one text layer, JPEG q90, ${ROUNDS} rounds`, async () => {
  const { app, dir, script, photos } = bench;
  const cores = usableCores();
  const firstCore = execSync('taskset -pc $$', { encoding: 'utf8', shell: '/bin/bash' }).split(':')[1].trim().split(/[,-]/)[0];
  await importPhotos(app, script, photos);
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
  // The library lays out the imported photos first: wait until the page draws steadily.
  await waitFor('steady frames', () =>
    app.driver.executeAsyncScript<boolean>(
      `const done = arguments[0]; let last = performance.now(), n = 0, worst = 0;
       const tick = (t) => { worst = Math.max(worst, t - last); last = t; if (++n < 30) requestAnimationFrame(tick); else done(worst < 50); };
       requestAnimationFrame(tick);`,
    ),
  );

  const appSeries = new Series('app batch');
  const one = new Series('djpeg|cjpeg one core');
  const all = new Series(`djpeg|cjpeg ${cores} cores`);
  const vips = new Series(`vips ${cores} cores`);
  const failures: string[] = [];
  const gaps: number[] = [];
  const memory: number[] = [];
  let round = 0;
  const folder = (name: string) => {
    const f = join(dir, 'out', `${name}-${round}`);
    mkdirSync(f, { recursive: true });
    return f;
  };
  const outputs: Record<string, string> = {};

  const runApp = async () => {
    const out = folder('app');
    outputs.app = out;
    await app.driver.executeScript(
      `window.__gap = { max: 0, last: performance.now(), on: true };
       const tick = (t) => { const g = window.__gap; if (!g.on) return; g.max = Math.max(g.max, t - g.last); g.last = t; requestAnimationFrame(tick); };
       requestAnimationFrame(tick);`,
    );
    const start = performance.now();
    const state = await runBatch(app.driver, {
      layers: [TEXT_LAYER],
      processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false },
      outputFolder: out,
      workers: Number(process.env.BENCH_WORKERS ?? 0) || (undefined as unknown as number),
      depth: Number(process.env.BENCH_DEPTH ?? 0) || (undefined as unknown as number),
      wholePhotos: process.env.BENCH_WHOLE === '1',
    });
    const s = (performance.now() - start) / 1000;
    gaps.push(await app.driver.executeScript<number>('window.__gap.on = false; return Math.round(window.__gap.max);'));
    memory.push(rssOfDisplay(app.display));
    failures.push(...state.failures.map((f) => `${f.name}: ${f.error}`));
    await waitFor('all outputs', () => readdirSync(out).filter((f) => f.endsWith('.jpg')).length === COUNT);
    return s;
  };
  const runOne = () => {
    const out = folder('one');
    outputs.one = out;
    return seconds(() => {
      for (const p of photos) execSync(`taskset -c ${firstCore} sh -c 'djpeg "${p}" | cjpeg -quality 90 > "${join(out, p.split('/').pop()!)}"'`);
    });
  };
  const runAll = () => {
    const out = folder('all');
    outputs.all = out;
    return seconds(() =>
      execSync(`printf '%s\\n' ${list(photos)} | xargs -P ${cores} -I{} sh -c 'djpeg "{}" | cjpeg -quality 90 > "${out}/$(basename "{}")"'`),
    );
  };
  const runVips = () => {
    const out = folder('vips');
    outputs.vips = out;
    return seconds(() => execSync(`printf '%s\\n' ${list(photos)} | xargs -P ${cores} -I{} sh -c 'vips copy "{}" "${out}/$(basename "{}")[Q=90]"'`));
  };

  const loads: string[] = [];
  for (round = 0; round < ROUNDS; round++) {
    loads.push(
      ...(await interleave(1, [
        { series: appSeries, run: runApp },
        { series: one, run: runOne },
        { series: all, run: runAll },
        { series: vips, run: runVips },
      ].map((s, i, a) => a[(i + round) % a.length]))),
    );
    // Every program did the work: three of its outputs match their sources at known places.
    for (const [name, out] of Object.entries(outputs)) {
      const files = readdirSync(out).filter((f) => /\.jpe?g$/i.test(f)).sort();
      expect(files.length, name).toBe(COUNT);
      const sample = [0, Math.floor(COUNT / 2), COUNT - 1].map((i) => [photos[i], join(out, files[i])] as [string, string]);
      expect(comparePixels(sample, W, H, 6), name).toEqual([]);
    }
    rmSync(join(dir, 'out'), { recursive: true, force: true });
  }

  const rate = (s: number) => COUNT / s;
  console.log(
    [
      header(`batch export of ${COUNT} distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average), one text layer, JPEG q90`),
      appSeries.describe('photos/s', rate),
      one.describe('photos/s', rate),
      all.describe('photos/s', rate),
      vips.describe('photos/s', rate),
      ratio(appSeries, one, 'app / djpeg|cjpeg one core'),
      ratio(appSeries, all, `app / djpeg|cjpeg ${cores} cores (the codec floor)`),
      ratio(appSeries, vips, `app / vips ${cores} cores`),
      `app failures: ${failures.length}${failures.length ? ' ' + JSON.stringify(failures.slice(0, 3)) : ''}`,
      `longest frame gap per round (ms): ${gaps.join(', ')}`,
      `app processes RSS after each round (MiB): ${memory.join(', ')}`,
      `load average after each round: ${loads.join(' | ')}; at the end ${loadAverage()}`,
      'outputs checked: 3 per program per round, 8×8 means at 4 places within 6 of the source',
    ].join('\n'),
  );
}, 3_600_000);
