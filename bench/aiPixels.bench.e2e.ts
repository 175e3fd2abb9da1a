// The inpainting and matting engines' own work in the app (everything but
// the model run: reading the pictures, mask scan, crop, letterbox, tensors,
// composite; the matte and cut-out; the refinement) beside one getImageData
// + putImageData of the same picture on the page, measured in the same run,
// with the page's longest frame gap. Prints a table; asserts nothing about
// speed.
//   npx vitest run --config vitest.bench.config.ts bench/aiPixels.bench.e2e.ts
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { modelFixtures } from '../tests/models/fixtures';
import { launchApp, type AppSession } from '../tests/e2e/harness';

const work = mkdtempSync(join(tmpdir(), 'velmora-aipixels-bench-'));
let app: AppSession;

const MODELS = [
  { id: 'lama_remove', file: 'inpainting_lama_2025jan.onnx', fixture: 'inpaint.onnx' },
  { id: 'birefnet_general_lite', file: 'birefnet_general_lite.onnx', fixture: 'matting.onnx' },
];

beforeAll(async () => {
  const home = mkdtempSync(join(tmpdir(), 'velmora-aipixels-bench-home-'));
  const models = join(home, '.local/share/com.velmora.desk/models');
  mkdirSync(models, { recursive: true });
  const entries = MODELS.map((m) => {
    const from = join(modelFixtures(), m.fixture);
    copyFileSync(from, join(models, m.file));
    const bytes = readFileSync(from);
    return { id: m.id, file: m.file, sizeBytes: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
  });
  writeFileSync(join(work, 'models.json'), JSON.stringify({ models: entries }));
  app = await launchApp({ home, env: { VELMORA_TEST_MODELS: join(work, 'models.json') } });
  await app.driver.manage().setTimeouts({ script: 280_000 });
});

afterAll(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

interface Row {
  referenceMs: number;
  totalMs: number;
  runMs: number;
  ownMs: number;
  longestFrameGapMs: number;
  peakBytes: number | null;
  steps: Record<string, number | string>;
}

it('engines’ own work on big pictures beside getImageData + putImageData', async () => {
  const cases: [string, 'erase' | 'matting' | 'refine', number, number][] = [
    ['erase 600 × 400 mark, 24 MP', 'erase', 6000, 4000],
    ['matting, 24 MP', 'matting', 6000, 4000],
    ['refineMatte feather 10 + both masks, 12 MP', 'refine', 4000, 3000],
  ];
  const rows: string[] = [];
  for (const [label, kind, w, h] of cases) {
    const runs: Row[] = [];
    for (let i = 0; i < 2; i++) {
      const r = await app.driver.executeAsyncScript<Row | { error: string }>(
        `const [kind, w, h, done] = arguments;
         window.__VELMORA_TEST__.aiPixels.bench(kind, w, h).then(done, (e) => done({ error: String(e && e.message || e) }));`,
        kind,
        w,
        h,
      );
      if ('error' in r) throw new Error(r.error);
      runs.push(r);
    }
    const best = runs.reduce((a, b) => (b.ownMs < a.ownMs ? b : a));
    console.log(label, 'steps (ms):', Object.entries(best.steps).map(([k, v]) => `${k} ${typeof v === 'number' ? v.toFixed(0) : v}`).join(', '));
    const load = execFileSync('uptime', { encoding: 'utf8' }).trim().replace(/.*load average: /, '');
    rows.push(
      `| ${label} | ${best.ownMs.toFixed(0)} | ${best.runMs.toFixed(0)} | ${best.referenceMs.toFixed(0)} | ${(best.ownMs / best.referenceMs).toFixed(2)} | ${best.longestFrameGapMs.toFixed(0)} | ${best.peakBytes === null ? '–' : (best.peakBytes / 1e6).toFixed(0)} | ${load} |`,
    );
  }
  console.log(
    ['| case | engine ms | model ms | get+put ms | ratio | longest frame gap ms | worker peak MB | load |', '|---|---|---|---|---|---|---|---|', ...rows].join('\n'),
  );
});
