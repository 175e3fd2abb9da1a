// Writing one EXIF edit into a batch of distinct camera-sized JPEGs
// (6000×4000, textured with grain, 8–12 MB each, made by
// bench/make_photos.cpp, with camera tags) in the real app, beside exiftool
// writing the same edit into new files (`-o`), the two interleaved round by
// round. The batch starts only once the import has read every photo.
// Prints medians and ranges with the load average of each round and the
// ratio against exiftool of this run; checks a sample of both programs'
// files. Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/exif-batch.bench.e2e.ts
// VELMORA_BENCH_IMAGES (200) and BENCH_ROUNDS (5) change the run.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';
import { header, interleave, loadAverage, megabytes, ratio, realisticPhotos, Series } from './common';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 200);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
const ARTIST = 'Bench Artist 张三';
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-exif-'));
const folder = join(dir, 'photos');
const script = join(dir, 'dialogs.json');
let app: AppSession;
let photos: string[];

beforeAll(async () => {
  photos = realisticPhotos(folder, COUNT);
  execFileSync('exiftool', ['-q', '-overwrite_original', '-Make=BenchCam', '-DateTimeOriginal=2024:05:06 07:08:09', '-GPSLatitude=31.2', '-GPSLatitudeRef=N', folder]);
  scriptDialogs(script, []);
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 1_800_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

const click = (scope: string, text: string) =>
  app.driver.executeScript<boolean>(
    `const b = [...document.querySelectorAll(arguments[0] + ' button')].find((x) => x.textContent.trim() === arguments[1]); if (b) b.click(); return !!b;`,
    scope,
    text,
  );

/** Artist and Make of three of a folder's files, as exiftool reads them. */
function sample(out: string): { Artist?: string; Make?: string }[] {
  const files = readdirSync(out).sort();
  const picks = [0, Math.floor(files.length / 2), files.length - 1].map((i) => join(out, files[i]));
  return JSON.parse(execFileSync('exiftool', ['-j', '-Artist', '-Make', ...picks], { encoding: 'utf8' })) as { Artist?: string; Make?: string }[];
}

it(`writes one edit into ${COUNT} 24-megapixel JPEGs`, async () => {
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 1_800_000 });

  scriptDialogs(script, [{ open: [folder] }]);
  expect(await click('.shared-library', '选择文件夹')).toBe(true);
  // Started only when the import has read every photo (its address and size are known).
  await waitFor(
    'every image read',
    () => driver.executeScript<boolean>(`const i = window.__VELMORA_TEST__.library.images(); return i.length === ${COUNT} && i.every((x) => x.objectUrl && x.width > 0);`),
    1_200_000,
  );
  await driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.trim() === '图片调整').click();`);
  expect(await waitFor('the EXIF tab', () => click('.modify-tabs', 'EXIF 编辑'))).toBe(true);
  await driver.executeScript(`window.__VELMORA_TEST__.exif.editAll({ artist: arguments[0] });`, ARTIST);

  const appSeries = new Series('Velmora');
  const exiftool = new Series('exiftool -o');
  let round = 0;
  const runApp = async () => {
    const out = join(dir, `app-${round}`);
    mkdirSync(out);
    scriptDialogs(script, [{ open: [out] }]);
    // The folder button shows the chosen folder after the first round.
    expect(
      await waitFor('the folder button', () =>
        driver.executeScript<boolean>(`const b = document.querySelector('.exif-right .export-folder-button'); if (b) b.click(); return !!b;`),
      ),
    ).toBe(true);
    await waitFor('the output folder', () => driver.executeScript<boolean>(`return !!document.querySelector('.export-folder-button[title="${out}"]');`));
    const r = await driver.executeAsyncScript<{ ms: number; result: { success: number; failed: number } } | string>(
      `const done = arguments[arguments.length - 1];
       const t0 = performance.now();
       window.__VELMORA_TEST__.exif.startBatch().then((result) => done({ ms: performance.now() - t0, result }), (e) => done(String(e)));`,
    );
    if (typeof r === 'string') throw new Error(r);
    expect(r.result).toMatchObject({ success: COUNT, failed: 0 });
    expect(readdirSync(out)).toHaveLength(COUNT);
    expect(sample(out)).toEqual(Array(3).fill({ SourceFile: expect.any(String), Artist: ARTIST, Make: 'BenchCam' }));
    return r.ms / 1000;
  };
  const runExiftool = () => {
    const out = join(dir, `exiftool-${round}`);
    mkdirSync(out);
    const t0 = performance.now();
    const r = spawnSync('exiftool', ['-q', `-Artist=${ARTIST}`, '-o', `${out}/%f_exif.%e`, folder], { encoding: 'utf8' });
    const s = (performance.now() - t0) / 1000;
    expect(r.status).toBe(0);
    expect(sample(out)).toEqual(Array(3).fill({ SourceFile: expect.any(String), Artist: ARTIST, Make: 'BenchCam' }));
    return s;
  };
  const loads: string[] = [];
  for (round = 0; round < ROUNDS; round++) {
    const steps = [
      { series: appSeries, run: runApp },
      { series: exiftool, run: runExiftool },
    ];
    loads.push(...(await interleave(1, round % 2 ? steps.reverse() : steps)));
    for (const d of readdirSync(dir).filter((d) => /^(app|exiftool)-\d+$/.test(d))) rmSync(join(dir, d), { recursive: true, force: true });
  }
  const each = (s: number) => (s / COUNT) * 1000;
  console.log(
    [
      header(`EXIF batch: one edit into ${COUNT} distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average), new files`),
      appSeries.describe('ms per photo', each, 1),
      exiftool.describe('ms per photo', each, 1),
      ratio(appSeries, exiftool, 'Velmora / exiftool'),
      `load average after each round: ${loads.join(' | ')}; at the end ${loadAverage()}`,
      'outputs checked: Artist and Make of 3 files per program per round',
    ].join('\n'),
  );
}, 3_600_000);
