// @vitest-environment node
// The model upscaler over the stand-in models through the runtime's
// interface over onnxruntime-node: a nearest ×4 model (so the exact
// result is known), a model that answers zeros, and the size checks.
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { modelFixtures } from '../../../tests/models/fixtures';
import { modelRegistry, type ModelEntry } from '../registry';
import { getSession, InferenceCancelled, setInferenceBackend } from '../runtime';
import { nodeBackend } from '../testing/nodeBackend';
import { UPSCALE_TEXTS } from './config';
import { runUpscaleTile, upscalePixelsWithModel, type ModelUpscaleJob, type TileRunner } from './modelEngine';
import type { Rgba } from './tiles';

const general = modelRegistry.find((e) => e.id === 'realesr_general_x4v3')!;
const nearestEntry: ModelEntry = { ...general, id: 'test_nearest4' };
const zeroEntry: ModelEntry = { ...general, id: 'test_zero' };

beforeAll(() => {
  const dir = modelFixtures();
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  setInferenceBackend(nodeBackend((e) => join(dir, e.id === 'test_zero' ? 'upscale_zero.onnx' : 'upscale_nearest4.onnx'), 4));
});
afterAll(() => setInferenceBackend(null));

/** A runner over a session that records the dimensions of every input. */
async function runner(entry: ModelEntry, seen: number[][] = []): Promise<TileRunner> {
  const session = await getSession(entry, '[aiUpscaler]');
  return async (input, dims) => {
    seen.push(dims);
    const out = await session.run({ [session.inputNames[0]]: { data: input, dims } });
    return out[session.outputNames[0]];
  };
}

function noise(width: number, height: number, seed = 5, level = 255): Rgba {
  const data = new Uint8ClampedArray(width * height * 4);
  let s = seed;
  for (let i = 0; i < data.length; i++) {
    s = (s * 1103515245 + 12345) >>> 0;
    data[i] = i % 4 === 3 ? 255 : ((s >>> 24) * level) / 255;
  }
  return { data, width, height };
}

function nearest(p: Rgba, k: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(p.width * k * p.height * k * 4);
  const src = new Uint32Array(p.data.buffer);
  const dst = new Uint32Array(out.buffer);
  const w = p.width * k;
  for (let y = 0; y < p.height * k; y++) {
    const s = Math.floor(y / k) * p.width;
    for (let x = 0; x < w; x++) dst[y * w + x] = src[s + Math.floor(x / k)];
  }
  return out;
}

const job = async (picture: Rgba, extra: Partial<ModelUpscaleJob> = {}, entry = nearestEntry, seen?: number[][]): Promise<ModelUpscaleJob> => ({
  picture,
  scale: 4,
  nativeScale: 4,
  tile: 512,
  run: await runner(entry, seen),
  ...extra,
});

describe('upscaleWithModel over the nearest ×4 stand-in', () => {
  it.each([
    ['600 × 400, two tiles', 600, 400, 2],
    ['250 × 230 in tiles of 128, overlapping both ways', 250, 230, 9, 128],
    ['7 × 9, tiled though one side is under 8', 7, 9, 1],
    ['600 × 5, tiled though one side is under 8', 600, 5, 2],
    ['7 × 8, untiled', 7, 8, 1],
  ])('%s equals nearest upscaling', async (_, w, h, tiles, tile = 512) => {
    const picture = noise(w, h, w + h);
    const r = await upscalePixelsWithModel(await job(picture, { tile }));
    expect(r.tileCount).toBe(tiles);
    expect([r.pixels.width, r.pixels.height]).toEqual([w * 4, h * 4]);
    expect(Buffer.from(r.pixels.data).equals(Buffer.from(nearest(picture, 4)))).toBe(true);
  });

  it.each([
    ['7 × 8 runs unpadded, untiled', 7, 8, false, [[1, 3, 8, 7]]],
    ['512 × 512 runs one padded tile', 512, 512, true, [[1, 3, 544, 544]]],
    ['600 × 5 pads both tiles to 37 rows', 600, 5, true, [[1, 3, 37, 544], [1, 3, 37, 544]]],
  ])('%s', async (_, w, h, tiled, dims) => {
    const seen: number[][] = [];
    const r = await upscalePixelsWithModel(await job(noise(w, h), {}, nearestEntry, seen));
    expect(r.tiled).toBe(tiled);
    expect(seen).toEqual(dims);
  });

  it('composes the same bytes with open rows only as with the whole output', async () => {
    const picture = noise(175, 325, 9);
    const banded = await upscalePixelsWithModel(await job(picture, { tile: 128 }));
    const whole = await upscalePixelsWithModel(await job(picture, { tile: 128, wholeOutput: true }));
    expect(Buffer.from(banded.pixels.data).equals(Buffer.from(whole.pixels.data))).toBe(true);
    expect(banded.peakBytes).toBeLessThan(whole.peakBytes);
  });

  it('reports each tile and ends at 1', async () => {
    const calls: number[][] = [];
    await upscalePixelsWithModel(await job(noise(250, 150), { tile: 128, onProgress: (f, d, t) => calls.push([f, d, t]) }));
    expect(calls).toEqual([1, 2, 3, 4, 5, 6].map((d) => [d / 6, d, 6]));
  });

  it('redraws to the requested scale when it differs from the model’s', async () => {
    const resize = vi.fn((_p: Rgba, width: number, height: number): Rgba => ({ data: new Uint8ClampedArray(width * height * 4), width, height }));
    const r = await upscalePixelsWithModel(await job(noise(300, 200), { scale: 2, resize }));
    expect(resize).toHaveBeenCalledTimes(1);
    expect([resize.mock.calls[0][0].width, resize.mock.calls[0][1], resize.mock.calls[0][2]]).toEqual([1200, 600, 400]);
    expect([r.pixels.width, r.pixels.height]).toEqual([600, 400]);
  });

  it.each([
    ['tiled in rows of tiles', 250, 230, 4, 128, true],
    ['untiled', 7, 8, 4, 512, false],
    ['redrawn at ×2', 300, 200, 2, 128, false],
  ])('tells the finished rows of the final picture in order, each once (%s)', async (_what, w, h, scale, tile, early) => {
    // The bytes of each told range are copied when told: later tiles must not change them.
    const told: { top: number; end: number; bytes: Uint8ClampedArray }[] = [];
    const events: string[] = [];
    const resize = (_p: Rgba, width: number, height: number): Rgba => ({ data: noise(width, height, 1).data, width, height });
    const r = await upscalePixelsWithModel(
      await job(noise(w, h, 4), {
        scale,
        tile,
        resize,
        onProgress: (_f, d, t) => events.push(`tile ${d}/${t}`),
        onRows: (p, top, end) => {
          expect([p.width, p.height]).toEqual([Math.round(w * scale), Math.round(h * scale)]);
          events.push('rows');
          told.push({ top, end, bytes: p.data.slice(top * p.width * 4, end * p.width * 4) });
        },
      }),
    );
    const row = r.pixels.width * 4;
    expect(told.map((t) => t.top)).toEqual([0, ...told.slice(0, -1).map((t) => t.end)]);
    expect(told[told.length - 1].end).toBe(r.pixels.height);
    for (const t of told) expect(Buffer.from(t.bytes).equals(Buffer.from(r.pixels.data.subarray(t.top * row, t.end * row)))).toBe(true);
    // While tiles are still to run, rows are already told.
    expect(events.indexOf('rows') < events.length - 2).toBe(early);
  });

  it('stops before the next tile when cancelled, with the runtime’s cancellation', async () => {
    const abort = new AbortController();
    const seen: number[][] = [];
    const run = job(noise(1000, 1000), { signal: abort.signal, onProgress: (_, done) => done === 2 && abort.abort() }, nearestEntry, seen);
    await expect(upscalePixelsWithModel(await run)).rejects.toBeInstanceOf(InferenceCancelled);
    expect(seen).toHaveLength(2);
  });
});

describe('upscaleWithModel failures', () => {
  it.each([
    ['a bright picture', 255, UPSCALE_TEXTS.blackOutput],
    ['a black picture (a night sky is not a failure)', 0, null],
    ['a picture no brighter than 2/255', 2, null],
  ])('an all-zero model output on %s', async (_, level, text) => {
    const run = upscalePixelsWithModel(await job(noise(600, 300, 3, level), {}, zeroEntry));
    if (text) await expect(run).rejects.toThrow(text);
    else expect((await run).pixels.data.every((v, i) => v === (i % 4 === 3 ? 255 : 0))).toBe(true);
  });

  it.each([
    ['a 5000 × 4000 photo (320 MP at ×4)', 5000, 4000, '目标尺寸过大 (20000× 16000)，请缩小或换 AI 分块模式'],
    ['4097 pixels wide', 4097, 1, '目标尺寸过大 (16388× 4)，请缩小或换 AI 分块模式'],
  ])('%s fails with the size text before any run', async (_, width, height, text) => {
    const seen: number[][] = [];
    // No pixels: the check must come before anything reads them.
    const picture = { data: new Uint8ClampedArray(0), width, height };
    await expect(upscalePixelsWithModel(await job(picture, {}, nearestEntry, seen))).rejects.toThrow(text);
    expect(seen).toEqual([]);
  });

  it('makes 16,384 pixels wide', async () => {
    const r = await upscalePixelsWithModel(await job(noise(4096, 2)));
    expect([r.pixels.width, r.pixels.height]).toEqual([16_384, 8]);
  });

  it('feeds the model blue, green, red planes over 255 and reads red from plane 2', async () => {
    const tile = { data: new Uint8ClampedArray([10, 20, 30, 7]), width: 1, height: 1 };
    const fed: number[] = [];
    const run: TileRunner = async (input) => {
      fed.push(...input);
      return { data: new Float32Array([0.1, 0.2, 0.3]), dims: [1, 3, 1, 1] };
    };
    const out = await runUpscaleTile(tile, { run });
    expect(fed.map((v) => Math.round(v * 255))).toEqual([30, 20, 10]);
    expect([...out.data]).toEqual([77, 51, 26, 255]);
  });

  it('fails an output of the wrong shape', async () => {
    const run: TileRunner = async () => ({ data: new Float32Array(12), dims: [1, 4, 1, 3] });
    await expect(upscalePixelsWithModel({ picture: noise(100, 100), scale: 4, nativeScale: 4, tile: 512, run })).rejects.toThrow('模型输出形状异常');
  });
});
