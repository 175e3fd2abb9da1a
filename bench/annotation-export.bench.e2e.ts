// Export of one 24 MP photo (6000 × 4000 JPEG, made by bench/make_photos.cpp)
// with 50 marks, legend right and leaders on, as JPEG q90 and as PNG, in the
// real app: seconds per step (decode, draw in the worker, encode and write)
// beside the host's own decode of the photo and encode of pixels of the
// output size, measured in the same rounds. Target: the export within 1.5×
// of that reference. Prints medians and ranges with the load average;
// asserts only that every export was written at the planned size.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/annotation-export.bench.e2e.ts
// BENCH_ROUNDS (3) changes the run.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { waitFor } from '../tests/e2e/harness';
import { annotateAll, openAnnotationPage, setFormat, type AnnotationBench } from './annotationApp';
import { filesIn, header, loadAverage, ratio, realisticPhotos, Series } from './common';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
let bench: AnnotationBench;
let photo: string;

beforeAll(async () => {
  const made = join(process.env.VELMORA_BENCH_PHOTOS ?? join('/tmp', 'velmora-annotation-photos'));
  [photo] = realisticPhotos(made, 1);
  bench = await openAnnotationPage([photo]);
}, 600_000);

afterAll(async () => {
  await bench?.app.stop();
  if (bench?.dir) rmSync(bench.dir, { recursive: true, force: true });
});

interface Steps {
  decode: number;
  draw: number;
  encodeWrite: number;
}

it('24 MP photo with 50 marks, legend right, leaders on: JPEG and PNG beside the host decode and encode', async () => {
  const { app, dir } = bench;
  const out = join(dir, 'out');
  await annotateAll(app, out, 'jpeg');
  const lines: string[] = [header('annotation export of one 6000×4000 JPEG with 50 marks, legend right, leaders on')];
  for (const format of ['jpeg', 'png'] as const) {
    const ext = format === 'jpeg' ? 'jpg' : 'png';
    let file = '';
    const total = new Series(`app export ${format}`);
    const steps = { decode: new Series('decode'), draw: new Series('draw'), encodeWrite: new Series('encode+write') };
    const ref = { decode: new Series('host decode'), encode: new Series('host encode'), encodeWrite: new Series('host encode+write') };
    const reference = new Series(`host decode + encode+write ${format}`);
    let size = '';
    let written = '';
    const loads: string[] = [];
    for (let r = 0; r < ROUNDS; r++) {
      const runApp = async () => {
        rmSync(out, { recursive: true, force: true });
        await setFormat(app, out, format);
        const t0 = performance.now();
        const result = await app.driver.executeAsyncScript<{ ok: boolean; error?: string }>(
          `const done = arguments[arguments.length - 1]; window.__VELMORA_TEST__.annotation.handleExport().then(done, (e) => done({ ok: false, error: String(e) }));`,
        );
        total.add((performance.now() - t0) / 1000);
        expect(result, JSON.stringify(result)).toMatchObject({ ok: true });
        const s = await app.driver.executeScript<Steps>('return window.__VELMORA_TEST__.annotation.lastStepSeconds()');
        steps.decode.add(s.decode);
        steps.draw.add(s.draw);
        steps.encodeWrite.add(s.encodeWrite);
        await waitFor('the export', () => filesIn(out, /\.(jpe?g|png)$/i).length === 1);
        file = join(out, filesIn(out, /\.(jpe?g|png)$/i)[0]);
        expect(file.endsWith(format === 'jpeg' ? '.jpg' : '.png') || file.endsWith('.jpeg'), file).toBe(true);
        size = execFileSync('identify', ['-format', '%wx%h', file]).toString();
        written = file.split('/').pop() ?? '';
      };
      const runRef = async () => {
        const [w, h] = (size || '7560x4000').split('x').map(Number);
        const s = await app.driver.executeAsyncScript<{ decode: number; encode: number; encodeWrite: number; error?: string }>(
          `const [path, w, h, type, out] = arguments; const done = arguments[arguments.length - 1];
           window.__VELMORA_TEST__.annotation.hostReference(path, w, h, type, 0.9, out).then(done, (e) => done({ error: String(e) }));`,
          photo,
          w,
          h,
          `image/${format}`,
          join(dir, `reference.${ext}`),
        );
        if (s.error) throw new Error(`host reference: ${s.error}`);
        ref.decode.add(s.decode);
        ref.encode.add(s.encode);
        ref.encodeWrite.add(s.encodeWrite);
        reference.add(s.decode + s.encodeWrite);
      };
      // The app first in the first round: the reference encodes pixels of the size the app wrote.
      for (const run of r % 2 ? [runRef, runApp] : [runApp, runRef]) await run();
      loads.push(loadAverage());
    }
    // 50 legend rows may run taller than the photo: the output grows to hold them.
    expect(Number(size.split('x')[0])).toBeGreaterThan(6000);
    lines.push(
      `${format.toUpperCase()} output ${written} ${size}:`,
      `  ${total.describe('s')}`,
      `  steps: ${steps.decode.describe('s')}; ${steps.draw.describe('s')}; ${steps.encodeWrite.describe('s')}`,
      `  ${reference.describe('s')}`,
      `  reference steps: ${ref.decode.describe('s')}; ${ref.encode.describe('s')}; ${ref.encodeWrite.describe('s')}`,
      `  ${ratio(total, reference, `app / host decode + encode+write (${format})`)} (target ≤ 1.5×)`,
      `  load average after each round: ${loads.join(' | ')}`,
    );
  }
  console.log(lines.join('\n'));
}, 3_600_000);
