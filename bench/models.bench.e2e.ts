// Model figures of the real app beside onnxruntime-node on the same model,
// input and thread count: session creation and one run of the corner
// stand-in (256²) and the upscaler-shaped stand-in (544²), with the page's
// longest frame gap. Prints a table; asserts nothing about speed.
//   npx vitest run --config vitest.bench.config.ts bench/models.bench.e2e.ts
// (prefix with `taskset -c 0,1` for the two-core figures).
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as ort from 'onnxruntime-node';
import { afterAll, beforeAll, it } from 'vitest';
import { modelFixtures } from '../tests/models/fixtures';
import { launchApp, type AppSession } from '../tests/e2e/harness';
import { inferenceThreads } from '../web/ai/runtime';

const work = mkdtempSync(join(tmpdir(), 'velmora-models-bench-'));
let app: AppSession;

const CASES = [
  { id: 'docalign_lcnet100', file: 'lcnet100_h_e_bifpn_256_fp32.onnx', fixture: 'corners.onnx', dims: [1, 3, 256, 256] },
  { id: 'realesr_general_x4v3', file: 'realesr_general_x4v3.onnx', fixture: 'upscaler.onnx', dims: [1, 3, 544, 544] },
];

function cores(): number {
  return Number(execFileSync('nproc', { encoding: 'utf8' }).trim());
}

beforeAll(async () => {
  const dir = modelFixtures();
  const home = mkdtempSync(join(tmpdir(), 'velmora-models-bench-home-'));
  const models = join(home, '.local/share/com.velmora.desk/models');
  mkdirSync(models, { recursive: true });
  const entries = CASES.map((c) => {
    const bytes = readFileSync(join(dir, c.fixture));
    copyFileSync(join(dir, c.fixture), join(models, c.file));
    return { id: c.id, file: c.file, sizeBytes: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
  });
  writeFileSync(join(work, 'models.json'), JSON.stringify({ models: entries }));
  app = await launchApp({ home, env: { VELMORA_TEST_MODELS: join(work, 'models.json') } });
  // A 544² run takes seconds on a loaded machine.
  await app.driver.manage().setTimeouts({ script: 280_000 });
});

afterAll(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

it('session creation and runs: app beside onnxruntime-node', async () => {
  const threads = inferenceThreads(cores());
  const rows: string[] = [];
  for (const c of CASES) {
    for (const t of [threads, 1]) {
      const inApp = await app.driver.executeAsyncScript<{ value: { openMs: number; runMs: number[] }; longestFrameGapMs: number }>(
        `const [id, threads, dims, done] = arguments;
         window.__VELMORA_TEST__.ai.openAndRun(id, threads, dims, 3).then(done, (e) => done({ error: String(e) }));`,
        c.id,
        t,
        c.dims,
      );
      const t0 = performance.now();
      const session = await ort.InferenceSession.create(join(modelFixtures(), c.fixture), { intraOpNumThreads: t, interOpNumThreads: 1, executionMode: 'sequential', graphOptimizationLevel: 'all' });
      const nodeOpen = performance.now() - t0;
      const input = new ort.Tensor('float32', new Float32Array(c.dims.reduce((n, d) => n * d, 1)), c.dims);
      const nodeRuns: number[] = [];
      for (let i = 0; i < 3; i++) {
        const s = performance.now();
        await session.run({ [session.inputNames[0]]: input });
        nodeRuns.push(performance.now() - s);
      }
      await session.release();
      const appRun = median(inApp.value.runMs);
      const nodeRun = median(nodeRuns);
      rows.push(
        `| ${c.fixture} ${c.dims.slice(2).join('×')} | ${t} | ${inApp.value.openMs.toFixed(0)} / ${nodeOpen.toFixed(0)} | ${appRun.toFixed(0)} / ${nodeRun.toFixed(0)} | ${(appRun / nodeRun).toFixed(2)} | ${inApp.longestFrameGapMs.toFixed(0)} |`,
      );
    }
  }
  console.log(
    [`load: ${execFileSync('uptime', { encoding: 'utf8' }).trim()}`, '| model | threads | create ms app / node | run ms app / node (median of 3) | run ratio | longest frame gap ms |', '|---|---|---|---|---|---|', ...rows].join('\n'),
  );
});
