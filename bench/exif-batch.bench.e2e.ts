// Writing one EXIF edit into a batch of camera-sized JPEGs (6000×4000 with
// sensor-like noise, 10–16 MB each) in the real app, beside `exiftool -overwrite_original` on
// copies of the same files in the same run. Prints both times; asserts
// nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/exif-batch.bench.e2e.ts
// VELMORA_BENCH_IMAGES sets the number of photos (200 by default).
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';

const COUNT = Number(process.env.VELMORA_BENCH_IMAGES ?? 200);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-exif-'));
const folder = join(dir, 'photos');
const copies = join(dir, 'copies');
const out = join(dir, 'out');
const script = join(dir, 'dialogs.json');
let app: AppSession;

beforeAll(async () => {
  for (const d of [folder, copies, out]) mkdirSync(d);
  const base = join(dir, 'base.jpg');
  // Noise keeps the JPEG at a camera-like size (a flat colour would be a few KB).
  execFileSync('convert', ['-size', '6000x4000', 'gradient:#a05030-#3070c0', '-attenuate', '0.3', '+noise', 'Gaussian', '-quality', '95', base]);
  execFileSync('exiftool', ['-q', '-overwrite_original', '-Make=BenchCam', '-DateTimeOriginal=2024:05:06 07:08:09', '-GPSLatitude=31.2', '-GPSLatitudeRef=N', base]);
  for (let i = 1; i <= COUNT; i++) {
    const name = `IMG_${String(i).padStart(4, '0')}.JPG`;
    copyFileSync(base, join(folder, name));
    copyFileSync(base, join(copies, name));
  }
  scriptDialogs(script, []);
  app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
  await waitFor('the strip', async () => app.driver.executeScript('return !!document.querySelector(".shared-library")'));
}, 900_000);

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

it(`writes one edit into ${COUNT} 24-megapixel JPEGs`, async () => {
  const driver = app.driver;
  await driver.manage().setTimeouts({ script: 1_800_000 });
  const mb = Math.round(statSync(join(folder, 'IMG_0001.JPG')).size / 1e5) / 10;

  scriptDialogs(script, [{ open: [folder] }]);
  expect(await click('.shared-library', '选择文件夹')).toBe(true);
  // The strip draws only the cells near view: the library itself counts the photos.
  await waitFor('every image imported', () => driver.executeScript<boolean>(`return window.__VELMORA_TEST__.library.images().length === ${COUNT};`), 1_200_000);
  await driver.executeScript(`[...document.querySelectorAll('.nav-button')].find((b) => b.textContent.trim() === '图片调整').click();`);
  expect(await waitFor('the EXIF tab', () => click('.modify-tabs', 'EXIF 编辑'))).toBe(true);
  scriptDialogs(script, [{ open: [out] }]);
  expect(await waitFor('the folder button', () => click('.exif-right', '选择导出位置'))).toBe(true);
  await waitFor('the output folder', () => driver.executeScript<boolean>(`return !!document.querySelector('.export-folder-button[title="${out}"]');`));

  const app_ = await driver.executeAsyncScript<{ ms: number; result: { success: number; failed: number } } | string>(
    `const done = arguments[arguments.length - 1];
     const probe = window.__VELMORA_TEST__.exif;
     probe.editAll({ artist: 'Bench Artist 张三' });
     setTimeout(() => {
       const t0 = performance.now();
       probe.startBatch().then((result) => done({ ms: performance.now() - t0, result }), (e) => done(String(e)));
     }, 500);`,
  );
  if (typeof app_ === 'string') throw new Error(app_);
  expect(app_.result).toMatchObject({ success: COUNT, failed: 0 });
  expect(readdirSync(out)).toHaveLength(COUNT);

  const t0 = performance.now();
  const r = spawnSync('exiftool', ['-q', '-overwrite_original', '-Artist=Bench Artist 张三', copies], { encoding: 'utf8' });
  const exiftoolMs = performance.now() - t0;
  expect(r.status).toBe(0);

  const check = JSON.parse(execFileSync('exiftool', ['-j', '-Artist', '-Make', join(out, 'IMG_0001_exif.jpg')], { encoding: 'utf8' }))[0];
  expect(check).toMatchObject({ Artist: 'Bench Artist 张三', Make: 'BenchCam' });

  console.log(
    `EXIF batch of ${COUNT} × ${mb} MB JPEG: Velmora ${(app_.ms / 1000).toFixed(1)} s (${(app_.ms / COUNT).toFixed(0)} ms each); ` +
      `exiftool -overwrite_original ${(exiftoolMs / 1000).toFixed(1)} s (${(exiftoolMs / COUNT).toFixed(0)} ms each)`,
  );
});
