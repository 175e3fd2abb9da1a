// A 9-photo collage at 3600 × 3600 from 9 distinct 24-megapixel photos
// (textured with grain, made by bench/make_photos.cpp) as JPEG in the real
// app, beside ImageMagick (`convert`: each photo decoded reduced,
// centre-cropped and appended into the 3 × 3 grid) and libvips (`vips
// thumbnail` on every usable core, then `vips arrayjoin`) making the same grid
// from the same files, interleaved round by round; then a 3 × 3 split of one
// photo. Prints medians and ranges with the load average, ratios against the
// references of this run, and the peak memory of every process of each
// program (the app's host and all its web processes, sampled every 50 ms; a
// reference's largest process as the kernel counts it). The three collages
// are compared at every cell's centre. Asserts nothing about speed.
//
// Run by hand (bench/setup.sh installs vips):
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/collage.bench.e2e.ts
// BENCH_ROUNDS (5) changes the run.
import { execSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { chooseFormat, chooseTemplate, dropThumb, exportNow, importPhotos, setField, waitForPreviews } from '../tests/e2e/collageHelpers';
import { launchApp, scriptDialogs, sleep, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav } from '../tests/e2e/shellHelpers';
import { header, interleave, loadAverage, megabytes, pixelAt, ratio, realisticPhotos, rssOfDisplay, Series, usableCores } from './common';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const SIDE = 3600;
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-collage-'));
const script = join(dir, 'dialogs.json');
let app: AppSession;
let photos: string[];

beforeAll(async () => {
  scriptDialogs(script, []);
  photos = realisticPhotos(join(dir, 'in'), 9);
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 600_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

/** Seconds and peak MiB of every process of the app while `run` goes. */
async function measureApp<T>(run: () => Promise<T>): Promise<{ seconds: number; peak: number; result: T }> {
  let peak = rssOfDisplay(app.display);
  const timer = setInterval(() => (peak = Math.max(peak, rssOfDisplay(app.display))), 50);
  const t0 = performance.now();
  try {
    const result = await run();
    return { seconds: (performance.now() - t0) / 1000, peak, result };
  } finally {
    clearInterval(timer);
  }
}

/** Seconds of a shell command, and the peak MiB of its largest process (GNU time's %M). */
function measureCommand(command: string): { seconds: number; peak: number } {
  const mem = join(dir, 'time.txt');
  const t0 = performance.now();
  execSync(`/usr/bin/time -f %M -o ${mem} sh -c '${command.replace(/'/g, `'\\''`)}'`);
  const seconds = (performance.now() - t0) / 1000;
  return { seconds, peak: Math.round(Number(readFileSync(mem, 'utf8').trim().split('\n').pop()) / 1024) };
}

it('a 9-photo 3600 × 3600 collage beside ImageMagick and vips, and a 3 × 3 split', async () => {
  const d = app.driver;
  const cores = usableCores();
  await d.manage().setTimeouts({ script: 600_000 });
  await importPhotos(d, photos);
  await clickNav(d, '拼图拆分');
  await waitFor('page', () => d.executeScript(`return !!document.querySelector('.collage-container')`));
  await chooseTemplate(d, 'puzzle-9-1');
  await setField(d, '宽度', String(SIDE));
  await chooseFormat(d, 'jpg');
  for (let i = 0; i < 9; i++) await dropThumb(d, i, `[data-cell-id="layout-cell-${i}"]`);
  await waitFor('9 placed', () => d.executeScript(`return document.querySelectorAll('.collage-image').length === 9`));
  await waitForPreviews(d, 9, 300_000);
  // Let the web view drop what the preview's decodes left behind, so the export's own share shows.
  await sleep(5000);
  const placed = rssOfDisplay(app.display);

  const appSeries = new Series('app collage');
  const montage = new Series('ImageMagick');
  const vips = new Series(`vips ${cores} cores`);
  const peaks: Record<string, number[]> = { app: [], montage: [], vips: [] };
  let round = 0;
  const cell = Math.floor(SIDE / 3);
  const runApp = async () => {
    const out = join(dir, `app-${round}`);
    await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, out);
    const m = await measureApp(() => exportNow(d));
    expect(m.result).toMatchObject({ ok: true });
    peaks.app.push(m.peak);
    return m.seconds;
  };
  const runMontage = () => {
    const out = join(dir, `montage-${round}.jpg`);
    // ImageMagick's own grid: each photo decoded reduced (as vips thumbnail
    // does), centre-cropped and appended; `montage` itself keeps all nine
    // pictures whole and exceeds Debian's ImageMagick resource policy.
    const fit = `-resize ${cell}x${cell}^ -gravity center -extent ${cell}x${cell}`;
    const row = (r: number) => `\\( ${photos.slice(r * 3, r * 3 + 3).map((p) => `\\( ${p} ${fit} \\)`).join(' ')} +append \\)`;
    const m = measureCommand(`convert -define jpeg:size=${cell * 2}x${cell * 2} ${row(0)} ${row(1)} ${row(2)} -append -quality 90 ${out}`);
    peaks.montage.push(m.peak);
    return m.seconds;
  };
  const runVips = () => {
    const cells = join(dir, `cells-${round}`);
    mkdirSync(cells);
    const out = join(dir, `vips-${round}.jpg`);
    const parts = photos.map((_, i) => join(cells, `${i}.v`));
    const m = measureCommand(
      `printf '%s\\n' ${photos.map((p, i) => `${p}:${i}`).join(' ')} | xargs -P ${cores} -I{} sh -c 'f={}; vips thumbnail "\${f%:*}" ${cells}/\${f##*:}.v ${cell} --height ${cell} --crop centre' && vips arrayjoin "${parts.join(' ')}" ${out}[Q=90] --across 3`,
    );
    peaks.vips.push(m.peak);
    return m.seconds;
  };
  const loads: string[] = [];
  for (round = 0; round < ROUNDS; round++) {
    const steps = [
      { series: appSeries, run: runApp },
      { series: montage, run: runMontage },
      { series: vips, run: runVips },
    ];
    loads.push(...(await interleave(1, steps.map((_, i) => steps[(i + round) % steps.length]))));
  }

  // The three collages agree at every cell's centre (8×8 means).
  const appOut = join(dir, 'app-0', readdirSync(join(dir, 'app-0'))[0]);
  const differences: string[] = [];
  for (let i = 0; i < 9; i++) {
    const x = (i % 3) * cell + cell / 2 - 4;
    const y = Math.floor(i / 3) * cell + cell / 2 - 4;
    const a = pixelAt(appOut, x, y);
    const b = pixelAt(join(dir, 'montage-0.jpg'), x, y);
    const c = pixelAt(join(dir, 'vips-0.jpg'), x, y);
    if (a.some((v, k) => Math.abs(v - b[k]) > 16) || c.some((v, k) => Math.abs(v - b[k]) > 16)) differences.push(`cell ${i}: app ${a} vips ${c} ImageMagick ${b}`);
  }
  expect(differences).toEqual([]);

  await chooseTemplate(d, 'split-3x3');
  await dropThumb(d, 0, '.collage-split-drop');
  await waitFor('split', () => d.executeScript(`return document.querySelectorAll('.collage-split-block').length === 9`), 60_000);
  await waitForPreviews(d, 9, 300_000);
  await sleep(5000);
  await d.executeScript(`window.__VELMORA_TEST__.collage.setFolder(arguments[0])`, join(dir, 'tiles'));
  const split = await measureApp(() => exportNow(d));
  const tiles = readdirSync(join(dir, 'tiles'));
  expect(tiles).toHaveLength(9);

  const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(
    [
      header(`collage ${SIDE}×${SIDE} (3 × 3, JPEG q90) from 9 distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average)`),
      appSeries.describe('s'),
      montage.describe('s'),
      vips.describe('s'),
      ratio(appSeries, montage, 'app / ImageMagick'),
      ratio(appSeries, vips, `app / vips ${cores} cores`),
      `peak memory, median of rounds (MiB): app, every process ${median(peaks.app)} (with the 9 photos placed ${placed}); ImageMagick ${median(peaks.montage)}; vips largest process ${median(peaks.vips)}`,
      `split 3 × 3 of one photo as JPEG: ${split.seconds.toFixed(2)} s, every process of the app peak ${split.peak} MiB, ${tiles.length} tiles`,
      `load average after each round: ${loads.join(' | ')}; at the end ${loadAverage()}`,
      'outputs checked: the app, ImageMagick and vips collages agree within 16 at the 9 cell centres',
    ].join('\n'),
  );
}, 1_800_000);
