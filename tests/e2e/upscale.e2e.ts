// The upscaling engines in the real web view: the model upscaler through
// the host's runtime with stand-in models under the general and anime
// models' names (nearest ×4 and an all-zero output), the canvas's
// high-quality resize and the workers' Lanczos beside a reference, and the
// WebP export through the app's encoder.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from './harness';
import { standInModels } from './modelStandIns';

let app: AppSession;
const home = mkdtempSync(join(tmpdir(), 'velmora-upscale-e2e-'));

beforeAll(async () => {
  const env = standInModels(home, {
    realesr_general_x4v3: { file: 'realesr_general_x4v3.onnx', source: 'upscale_nearest4.onnx' },
    realesr_anime_6b_x4: { file: 'realesr_anime_6b_x4.onnx', source: 'upscale_zero.onnx' },
  });
  app = await launchApp({ windowManager: false, home, env });
  await app.driver.manage().setTimeouts({ script: 300_000 });
  await waitFor('the upscale probe', () => app.driver.executeScript('return !!window.__VELMORA_TEST__?.upscale'));
});

afterAll(async () => {
  await app?.stop();
  rmSync(home, { recursive: true, force: true });
});

/** Runs `body` (an async function body with `U` = the upscale probe) in the page. */
async function inPage<T>(body: string, ...args: unknown[]): Promise<T> {
  const r = await app.driver.executeAsyncScript<{ ok: boolean; value?: T; error?: string }>(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     const U = window.__VELMORA_TEST__.upscale;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
    ...args,
  );
  if (!r.ok) throw new Error(r.error);
  return r.value as T;
}

interface ModelRun {
  longGaps: number[][];
  width: number;
  height: number;
  tiled: boolean;
  tileCount: number;
  provider: string;
  progress: number[][];
  mismatches: number;
  longestFrameGapMs: number;
  peakBytes: number;
}

describe('the model upscaler in the app', () => {
  it('makes 2400 × 1600 of a 600 × 400 picture, equal to nearest upscaling', async () => {
    const r = await inPage<ModelRun>('return U.model("realesr_general_x4v3", 600, 400, 4, true);');
    expect([r.width, r.height, r.tiled, r.tileCount, r.mismatches]).toEqual([2400, 1600, true, 2, 0]);
    expect(r.progress).toEqual([[0.5, 1, 2], [1, 2, 2]]);
  });

  it('upscales a 2000 × 1500 picture in 20 tiles with accumulators only for the open rows', async () => {
    const r = await inPage<ModelRun>('return U.model("realesr_general_x4v3", 2000, 1500, 4, true);');
    expect([r.width, r.height, r.tileCount, r.mismatches]).toEqual([8000, 6000, 20, 0]);
    // Output bytes plus about 2,050 rows of four floats; the page's frame
    // gaps during this run are the upscale bench's to measure.
    expect(r.peakBytes).toBeLessThan(8000 * 6000 * 4 + 8000 * 2100 * 16);
  });

  it('redraws a ×4 result at ×2 with smoothing', async () => {
    const r = await inPage<ModelRun>('return U.model("realesr_general_x4v3", 300, 200, 2, false);');
    expect([r.width, r.height]).toEqual([600, 400]);
  });

  it.each([
    ['a black output for a bright picture', 'realesr_anime_6b_x4', 400, 300, 4, 'AI 推理返回全黑（显存不足导致 GPU 计算中断）。请改用较小的放大倍率，或切换到「插值」模式。'],
    ['a 5000 × 4000 photo at ×4', 'realesr_general_x4v3', 5000, 4000, 4, '目标尺寸过大 (20000× 16000)，请缩小或换 AI 分块模式'],
  ])('fails %s with its text', async (_, id, w, h, scale, text) => {
    expect(await inPage<string | null>('return U.modelError(...args);', id, w, h, scale)).toBe(text);
  });

  it('stops at the next tile when cancelled, with the runtime’s cancellation', async () => {
    const r = await inPage<{ error: string | null; seen: number }>('return U.cancelAfter("realesr_general_x4v3", 1200, 1200, 2);');
    expect(r).toEqual({ error: 'InferenceCancelled: 已取消', seen: 2 });
    // The worker and the session serve the next call.
    const next = await inPage<ModelRun>('return U.model("realesr_general_x4v3", 100, 80, 4, true);');
    expect(next.mismatches).toBe(0);
  });
});

describe('interpolation in the app', () => {
  it('draws the high-quality resize near a reference resampling, and the workers’ Lanczos exactly', async () => {
    const r = await inPage<{ highQuality: { mean: number; max: number }; lanczos: { mean: number; max: number } }>('return U.resamplers(300, 200, 750, 500);');
    expect(r.lanczos).toEqual({ mean: 0, max: 0 });
    expect(r.highQuality.mean).toBeLessThan(1.5);
    expect(r.highQuality.max).toBeLessThan(40);
  });

  it.each([
    [{ method: 'lanczos3', scale: 4 }, 4096, 2, { width: 16_384, height: 8, error: null }],
    [{ method: 'high-quality', scale: 4 }, 4097, 2, { error: '目标尺寸过大 (16388× 8)，请缩小或换 AI 分块模式' }],
    [{ method: 'high-quality', targetWidth: 900, targetHeight: 0, sharpen: 50 }, 300, 200, { width: 900, height: 600, error: null }],
  ])('upscale %j of %i × %i', async (config, w, h, expected) => {
    const r = await inPage<Record<string, unknown>>('return U.interpolate(...args);', w, h, config);
    expect(r).toMatchObject(expected);
    if (r.error === null) expect(r.canvas).toEqual([r.width, r.height]);
  });

  it('sharpens a canvas in place', async () => {
    const r = await inPage<{ mean: number; max: number }>('return U.sharpen(200, 100, 1);');
    expect(r.max).toBeGreaterThan(0);
  });

  it.each([
    ['webp', 'image/webp', /^RIFF....WEBP/],
    ['png', 'image/png', /^.PNG/],
    ['jpeg', 'image/jpeg', /^\.\.\./],
  ])('exports %s as the encoder’s bytes', async (format, type, head) => {
    const r = await inPage<{ type: string; head: string }>('return U.exportHead(...args);', format);
    expect(r.type).toBe(type);
    expect(r.head).toMatch(head);
  });
});
