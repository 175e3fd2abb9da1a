// Exporting a 24 MP photo (6000×4000) in the real app: the host encoders
// through encodeImage (pixels read from the canvas, across the byte channel,
// encoded, bytes back) beside the web view's own toBlob of the same canvas,
// and beside cjpeg, cwebp and ImageMagick on the same pixels, all in one
// run. Then four encodes at once. Prints medians and ranges (ms); asserts
// nothing about speed.
//   VELMORA_BENCH_PHOTO=photo.jpg npx vitest run --config vitest.bench.config.ts bench/image_encode
// Without VELMORA_BENCH_PHOTO a noisy 6000×4000 stand-in is made with ImageMagick.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, type AppSession } from '../tests/e2e/harness';

let app: AppSession;
// tmpfs, so the reference tools' reads and writes measure the encoders.
const dir = mkdtempSync(join('/dev/shm', 'velmora-encode-bench-'));
const photo = join(dir, 'photo.jpg');
const pixels = join(dir, 'photo.ppm');

interface Figure {
  median: number;
  min: number;
  max: number;
  bytes: number;
}

function summarise(ms: number[], bytes: number): Figure {
  const s = ms.slice().sort((a, b) => a - b);
  return { median: s[s.length >> 1], min: s[0], max: s[s.length - 1], bytes };
}

function timeTool(runs: number, out: string, cmd: string, args: string[]): Figure {
  const ms: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    execFileSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    ms.push(performance.now() - start);
  }
  return summarise(ms, statSync(out).size);
}

const line = (name: string, f: Figure) =>
  `${name.padEnd(46)} ${f.median.toFixed(0).padStart(7)} ms  (${f.min.toFixed(0)}–${f.max.toFixed(0)})  ${String(f.bytes).padStart(9)} B`;

beforeAll(async () => {
  const given = process.env.VELMORA_BENCH_PHOTO;
  if (given) copyFileSync(given, photo);
  else
    execFileSync('convert', ['-size', '1500x1000', 'plasma:fractal', '-blur', '0x1', '-resize', '6000x4000!',
      '-attenuate', '0.4', '+noise', 'Gaussian', '-quality', '92', photo]);
  execFileSync('convert', [photo, pixels]);
  app = await launchApp();
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
}, 180_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

it('encodes a 24 MP photo', async () => {
  const page = await app.driver.executeAsyncScript<Record<string, Figure>>(
    `const [path, done] = arguments;
     const fw = window.__velmoraTest;
     const summarise = (ms, bytes) => { const s = ms.slice().sort((a, b) => a - b); return { median: s[s.length >> 1], min: s[0], max: s[s.length - 1], bytes }; };
     const time = async (runs, fn) => { const ms = []; let bytes = 0; for (let i = 0; i < runs; i++) { const t = performance.now(); bytes = await fn(); ms.push(performance.now() - t); } return summarise(ms, bytes); };
     (async () => {
       const file = await fw.commands.readFileBinary(path);
       const bitmap = await createImageBitmap(new Blob([file]));
       const canvas = document.createElement('canvas');
       canvas.width = bitmap.width; canvas.height = bitmap.height;
       const ctx = canvas.getContext('2d');
       ctx.drawImage(bitmap, 0, 0);
       const blob = (type, q) => new Promise((r) => canvas.toBlob((b) => r(b.size), type, q));
       const out = {};
       out.getImageData = await time(5, async () => ctx.getImageData(0, 0, canvas.width, canvas.height).data.length);
       out.hostJpeg = await time(5, async () => (await fw.encodeImage(canvas, 'image/jpeg', 0.9)).length);
       out.toBlobJpeg = await time(5, () => blob('image/jpeg', 0.9));
       out.hostPng = await time(3, async () => (await fw.encodeImage(canvas, 'image/png')).length);
       out.toBlobPng = await time(3, () => blob('image/png'));
       out.hostWebp = await time(3, async () => (await fw.encodeImage(canvas, 'image/webp', 0.9)).length);
       // Four photos' pixels, already read: the host encodes them at once.
       const images = [0, 1, 2, 3].map(() => ctx.getImageData(0, 0, canvas.width, canvas.height));
       for (const [name, type] of [['Jpeg', 'image/jpeg'], ['Png', 'image/png']]) {
         out['oneAfterAnother' + name] = await time(3, async () => { let n = 0; for (const im of images) n += (await fw.encodeImage(im, type, 0.9)).length; return n; });
         out['fourAtOnce' + name] = await time(3, async () => (await Promise.all(images.map((im) => fw.encodeImage(im, type, 0.9)))).reduce((n, b) => n + b.length, 0));
       }
       return out;
     })().then(done, (e) => done({ error: String(e) }));`,
    photo,
  );
  if ('error' in page) throw new Error(String(page.error));

  const cjpeg = timeTool(5, join(dir, 'cjpeg.jpg'), 'sh', ['-c', `cjpeg -quality 90 '${pixels}' > '${join(dir, 'cjpeg.jpg')}'`]);
  const cwebp = timeTool(3, join(dir, 'cwebp.webp'), 'cwebp', ['-quiet', '-q', '90', pixels, '-o', join(dir, 'cwebp.webp')]);
  const magickJpeg = timeTool(3, join(dir, 'im.jpg'), 'convert', [pixels, '-quality', '90', join(dir, 'im.jpg')]);
  const magickPng = timeTool(3, join(dir, 'im.png'), 'convert', [pixels, join(dir, 'im.png')]);
  const magickWebp = timeTool(3, join(dir, 'im.webp'), 'convert', [pixels, '-quality', '90', join(dir, 'im.webp')]);

  const ratio = (a: Figure, b: Figure) => (a.median / b.median).toFixed(2);
  console.log(
    [
      `6000×4000 photo ${statSync(photo).size} B; ms, median (range); host rows include getImageData, the channel both ways and the encode`,
      line('getImageData alone', page.getImageData),
      line('host JPEG q0.9 (encodeImage)', page.hostJpeg),
      line('canvas toBlob JPEG 0.9', page.toBlobJpeg),
      line('cjpeg -quality 90 (PPM in)', cjpeg),
      line('ImageMagick JPEG 90', magickJpeg),
      line('host PNG (encodeImage)', page.hostPng),
      line('canvas toBlob PNG', page.toBlobPng),
      line('ImageMagick PNG', magickPng),
      line('host WebP q0.9 (encodeImage)', page.hostWebp),
      line('cwebp -q 90 (PPM in)', cwebp),
      line('ImageMagick WebP 90', magickWebp),
      `JPEG host / cjpeg ${ratio(page.hostJpeg, cjpeg)} (target ≤ 1.5); PNG toBlob / host ${ratio(page.toBlobPng, page.hostPng)} (target ≥ 4); WebP host / cwebp ${ratio(page.hostWebp, cwebp)} (target ≤ 1.5)`,
      'four photos, pixels already read:',
      line('JPEG one after another', page.oneAfterAnotherJpeg),
      line('JPEG four at once', page.fourAtOnceJpeg),
      line('PNG one after another', page.oneAfterAnotherPng),
      line('PNG four at once', page.fourAtOncePng),
      `speed-up four at once: JPEG ${ratio(page.oneAfterAnotherJpeg, page.fourAtOnceJpeg)}×, PNG ${ratio(page.oneAfterAnotherPng, page.fourAtOncePng)}×`,
    ].join('\n'),
  );
}, 1_500_000);
