// The upscaling engines in the real app, beside their references in the
// same run:
// - a 2000 × 1500 picture through the compute stand-in shaped like the
//   general ×4 model (20 padded 544² tiles): the app's whole run, its model
//   time, the engine's own work around it and the page's longest frame gap,
//   beside onnxruntime-node running the same 20 tiles at the same thread
//   count; the web process's peak memory beside the output's RGBA size;
// - Lanczos 3000 × 2000 → 6000 × 4000 and 6000 × 4000 → 1500 × 1000 with one
//   worker and with the pool, beside ImageMagick (one thread) and libvips
//   on the same pixels (PPM and .v files; their times include reading and
//   writing them, the app's its reading and its page canvas).
// Prints a table with `uptime`; asserts nothing about speed.
//   npx vitest run --config vitest.bench.config.ts bench/upscale.bench.e2e.ts
// (prefix with `taskset -c 0,1` for the two-core figures).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as ort from 'onnxruntime-node';
import { afterAll, beforeAll, it } from 'vitest';
import { modelFixtures } from '../tests/models/fixtures';
import { appProcess, launchApp, processMemoryMb, type AppSession } from '../tests/e2e/harness';
import { standInModels } from '../tests/e2e/modelStandIns';
import { inferenceThreads } from '../web/ai/runtime';

const work = mkdtempSync(join(tmpdir(), 'velmora-upscale-bench-'));
let app: AppSession;
let home = '';

const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
const cores = () => Number(execFileSync('nproc', { encoding: 'utf8' }).trim());

beforeAll(async () => {
  home = mkdtempSync(join(tmpdir(), 'velmora-upscale-bench-home-'));
  const env = standInModels(home, { realesr_general_x4v3: { file: 'realesr_general_x4v3.onnx', source: 'upscale_compute.onnx' } });
  app = await launchApp({ home, windowManager: false, env });
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
});

afterAll(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

function inPage<T>(body: string, ...args: unknown[]): Promise<T> {
  return app.driver
    .executeAsyncScript<{ ok: boolean; value?: T; error?: string }>(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       const U = window.__VELMORA_TEST__.upscale;
       (async () => { ${body} })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
      ...args,
    )
    .then((r) => {
      if (!r.ok) throw new Error(r.error);
      return r.value as T;
    });
}

it('model upscaler: 2000 × 1500 through the compute stand-in', async () => {
  const threads = inferenceThreads(cores());
  const r = await inPage<{ elapsedMs: number; modelMs: number; longestFrameGapMs: number; longGaps: number[][]; progressTimes: number[]; tileCount: number; width: number; height: number; peakBytes: number }>(
    'return U.model("realesr_general_x4v3", 2000, 1500, 4, false);',
  );
  const web = appProcess(home, 'WebKitWebProcess');
  const peakMb = web ? processMemoryMb(web, 'VmHWM') : NaN;
  const load1 = uptime();

  const session = await ort.InferenceSession.create(join(modelFixtures(), 'upscale_compute.onnx'), { intraOpNumThreads: threads, interOpNumThreads: 1, executionMode: 'sequential' });
  const input = new ort.Tensor('float32', new Float32Array(3 * 544 * 544).fill(0.5), [1, 3, 544, 544]);
  const t0 = performance.now();
  for (let i = 0; i < r.tileCount; i++) await session.run({ [session.inputNames[0]]: input });
  const nodeMs = performance.now() - t0;
  await session.release();

  const engineMs = r.elapsedMs - r.modelMs;
  console.log(
    [
      `model upscale ${r.width} × ${r.height}, ${r.tileCount} tiles, ${threads} threads (${cores()} cores)`,
      `  app: whole ${r.elapsedMs.toFixed(0)} ms, model ${r.modelMs.toFixed(0)} ms, engine's own work ${engineMs.toFixed(0)} ms (${((100 * engineMs) / r.modelMs).toFixed(1)} % of model time)`,
      `  onnxruntime-node, same tiles and threads: ${nodeMs.toFixed(0)} ms  → app model time / node = ${(r.modelMs / nodeMs).toFixed(2)}`,
      `  longest frame gap ${r.longestFrameGapMs.toFixed(1)} ms; gaps over 40 ms [ends at, ms]: ${JSON.stringify(r.longGaps)}; tiles done at ${JSON.stringify(r.progressTimes)} ms`,
      `  web process peak (VmHWM) ${peakMb.toFixed(0)} MB; output RGBA ${((r.width * r.height * 4) / 1e6).toFixed(0)} MB; engine buffers ${(r.peakBytes / 1e6).toFixed(0)} MB`,
      `  ${load1}`,
      `  ${uptime()}`,
    ].join('\n'),
  );
}, 3_600_000);

/** The probe's smooth picture as a binary PPM (the same formula). */
function writePpm(path: string, width: number, height: number): void {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`);
  const body = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const p = (y * width + x) * 3;
      body[p] = Math.round((255 * x) / width);
      body[p + 1] = Math.round((255 * y) / height);
      body[p + 2] = Math.round(128 + 100 * Math.sin((x + y) / 40));
    }
  }
  writeFileSync(path, Buffer.concat([header, body]));
}

function timed(cmd: string, args: string[]): number {
  const t0 = performance.now();
  execFileSync(cmd, args, { stdio: 'ignore' });
  return performance.now() - t0;
}

it('Lanczos: app beside ImageMagick and libvips', async () => {
  const lines: string[] = [];
  for (const [sw, sh, dw, dh] of [
    [3000, 2000, 6000, 4000],
    [6000, 4000, 1500, 1000],
  ]) {
    const src = join(work, `src-${sw}.ppm`);
    writePpm(src, sw, sh);
    const v = join(work, `src-${sw}.v`);
    execFileSync('vips', ['copy', src, v]);
    const magick = timed('convert', ['-limit', 'thread', '1', src, '-filter', 'Lanczos', '-resize', `${dw}x${dh}!`, join(work, 'out.ppm')]);
    const vips = timed('vips', ['resize', v, join(work, 'out.v'), String(dw / sw), '--kernel', 'lanczos3']);
    const one = await inPage<{ ms: number; longestFrameGapMs: number }>('return U.lanczosTime(...args);', sw, sh, dw, dh, 1);
    const all = await inPage<{ ms: number; longestFrameGapMs: number }>('return U.lanczosTime(...args);', sw, sh, dw, dh, null);
    lines.push(
      `lanczos ${sw}×${sh} → ${dw}×${dh}: app one worker ${one.ms.toFixed(0)} ms (${(one.ms / magick).toFixed(2)}× ImageMagick), all workers ${all.ms.toFixed(0)} ms (${(all.ms / magick).toFixed(2)}×, frame gap ${all.longestFrameGapMs.toFixed(0)} ms); ImageMagick 1 thread ${magick.toFixed(0)} ms; libvips ${vips.toFixed(0)} ms`,
    );
  }
  console.log([...lines, `  ${uptime()}`].join('\n'));
}, 1_800_000);
