// @vitest-environment node
// The inpainting engine with the stand-in model (out = 255 · (image · (1 −
// mask) + 0.5 · mask): the marked area turns grey 128) over onnxruntime-node.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { EnginePixels } from '../../imaging/canvas';
import { handOver, localRoad, setPixelRoad } from '../pixelRoad';
import { modelRegistry } from '../registry';
import { InferenceCancelled, setInferenceBackend } from '../runtime';
import { codeScaler } from '../scaler';
import { standInBackend, type BackendLog } from '../testing/standIns';
import { inpaintWithLama, runInpaint } from './engine';
import { INPAINT_TEXTS } from './steps';

const lama = modelRegistry.find((e) => e.id === 'lama_remove')!;
const files: Record<string, string> = { lama_remove: 'inpaint.onnx' };
const log: BackendLog = { events: [], inputs: [] };
const failRuns = { count: 0 };
const quick = { wait: async () => undefined };

function picture(w: number, h: number, alpha = 255): EnginePixels {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) data.set([(x * 7) % 256, (y * 5) % 256, (x + y) % 256, alpha], (y * w + x) * 4);
  return { width: w, height: h, data };
}

function maskOf(w: number, h: number, marked: (x: number, y: number) => boolean): EnginePixels {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) if (marked(x, y)) data[(y * w + x) * 4 + 3] = 255;
  return { width: w, height: h, data };
}

const px = (p: EnginePixels, x: number, y: number) => [...p.data.subarray((y * p.width + x) * 4, (y * p.width + x) * 4 + 4)];

beforeAll(() => {
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  setPixelRoad(localRoad(codeScaler));
});
beforeEach(() => {
  files.lama_remove = 'inpaint.onnx';
  log.events = [];
  log.inputs = [];
  failRuns.count = 0;
  setInferenceBackend(standInBackend(files, log, failRuns));
});
afterAll(() => {
  setInferenceBackend(null);
  setPixelRoad(null);
});

describe('inpaintWithLama', () => {
  it('greys the marked area, blends its rim and leaves the rest of the picture byte for byte', async () => {
    const image = picture(400, 300);
    const mask = maskOf(400, 300, (x, y) => x >= 200 && x < 240 && y >= 100 && y < 130);
    const progress: number[] = [];
    const r = await inpaintWithLama(lama, image, mask, { ...quick, onProgress: (f) => progress.push(f) });
    expect(progress).toEqual([0.05, 0.2, 0.35, 0.8, 1]);
    expect(r.provider).toBe('cpu');
    expect(r.pixels.width).toBe(400);
    for (const [x, y] of [
      [205, 105],
      [220, 115],
      [234, 124],
    ])
      expect(px(r.pixels, x, y)).toEqual([128, 128, 128, 255]);
    // Crop: margin round(0.25 · 39) + 32 = 42 → x 158..281, y 58..171.
    let changedOutside = 0;
    for (let y = 0; y < 300; y++)
      for (let x = 0; x < 400; x++) {
        const inCrop = x >= 158 && x <= 281 && y >= 58 && y <= 171;
        if (!inCrop && px(r.pixels, x, y).some((v, i) => v !== image.data[(y * 400 + x) * 4 + i])) changedOutside++;
      }
    expect(changedOutside).toBe(0);
  });

  it('blends two pixels beyond the mark at feather 0 and keeps a transparent picture transparent beyond that', async () => {
    const image = picture(120, 90, 0);
    const mask = maskOf(120, 90, (x, y) => x >= 50 && x < 60 && y >= 40 && y < 50);
    const r = await inpaintWithLama(lama, image, mask, quick);
    expect(px(r.pixels, 55, 45)).toEqual([128, 128, 128, 255]);
    // The blend sets alpha 255 where it reaches: radius 2 around the mark.
    expect(px(r.pixels, 48, 45)[3]).toBe(255);
    expect(px(r.pixels, 61, 45)[3]).toBe(255);
    expect(px(r.pixels, 47, 45)[3]).toBe(0);
    expect(px(r.pixels, 62, 45)[3]).toBe(0);
    expect(px(r.pixels, 10, 10)[3]).toBe(0);
  });

  it.each([
    ['handed over: the result is written into its buffer', true],
    ['lent: the picture stays as it was', false],
  ])('takes an alpha-plane mask and RGBA rows %s', async (_, given) => {
    const marked = (x: number, y: number) => x >= 30 && x < 40 && y >= 20 && y < 30;
    const reference = await inpaintWithLama(lama, picture(80, 60), maskOf(80, 60, marked), quick);
    const plane = { width: 80, height: 60, alpha: Uint8Array.from({ length: 80 * 60 }, (_, i) => (marked(i % 80, Math.floor(i / 80)) ? 255 : 0)) };
    const image = picture(80, 60);
    const before = image.data.slice();
    const r = await inpaintWithLama(lama, given ? handOver(image) : image, plane, quick);
    expect(r.pixels.data).toEqual(reference.pixels.data);
    expect(r.pixels.data.buffer === image.data.buffer).toBe(given);
    if (!given) expect(image.data).toEqual(before);
  });

  it('erases a 4-px stroke across a 2000-px crop', async () => {
    const w = 2100;
    const h = 300;
    const image: EnginePixels = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
    for (let i = 0; i < w * h; i++) image.data.set([200, 40, 90, 255], i * 4);
    const mask = maskOf(w, h, (x, y) => x >= 50 && x < 2050 && y >= 150 && y < 154);
    const r = await inpaintWithLama(lama, image, mask, quick);
    let kept = 0;
    for (let x = 50; x < 2050; x++) for (let y = 150; y < 154; y++) if (px(r.pixels, x, y)[0] > 190) kept++;
    expect(kept).toBe(0);
  });

  it.each([
    ['inputs in swapped order', 'inpaint_swapped.onnx'],
    ['a mask input not named "mask"', 'inpaint_unnamed.onnx'],
  ])('finds the inputs with %s', async (_, file) => {
    files.lama_remove = file;
    const mask = maskOf(80, 60, (x, y) => x >= 30 && x < 40 && y >= 20 && y < 30);
    const r = await inpaintWithLama(lama, picture(80, 60), mask, quick);
    expect(px(r.pixels, 35, 25)).toEqual([128, 128, 128, 255]);
  });

  it('names the missing mask input', async () => {
    files.lama_remove = 'inpaint_single.onnx';
    const mask = maskOf(80, 60, (x, y) => x === 30 && y === 20);
    await expect(inpaintWithLama(lama, picture(80, 60), mask, quick)).rejects.toThrow('模型输入 mask 未找到（inputs: image）');
  });

  it('refuses an empty mask before opening the model', async () => {
    const mask = maskOf(80, 60, () => false);
    mask.data[3] = 127;
    await expect(inpaintWithLama(lama, picture(80, 60), mask, quick)).rejects.toThrow(INPAINT_TEXTS.noMark);
    expect(log.events).toEqual([]);
  });

  it('releases the failed session before opening a new one, then runs once more', async () => {
    failRuns.count = 1;
    const mask = maskOf(80, 60, (x, y) => x >= 30 && x < 40 && y >= 20 && y < 30);
    const r = await inpaintWithLama(lama, picture(80, 60), mask, quick);
    expect(log.events).toEqual(['open inpaint.onnx', 'run failed', 'release inpaint.onnx', 'open inpaint.onnx', 'run']);
    expect(px(r.pixels, 35, 25)).toEqual([128, 128, 128, 255]);
  });

  it('passes a second failure on', async () => {
    failRuns.count = 2;
    const mask = maskOf(80, 60, (x, y) => x === 30 && y === 20);
    await expect(inpaintWithLama(lama, picture(80, 60), mask, quick)).rejects.toThrow('simulated run failure');
  });

  it('stops before the model run when cancelled', async () => {
    const controller = new AbortController();
    const mask = maskOf(80, 60, (x, y) => x === 30 && y === 20);
    const p = inpaintWithLama(lama, picture(80, 60), mask, {
      onProgress: (f) => f === 0.35 && controller.abort(),
      signal: controller.signal,
      wait: async () => undefined,
    });
    await expect(p).rejects.toBeInstanceOf(InferenceCancelled);
    expect(log.events.filter((e) => e.startsWith('run'))).toEqual([]);
  });

  it('warns about another model and takes the LaMa road', async () => {
    const warn = vi.mocked(console.warn);
    warn.mockClear();
    const other = { ...lama, id: 'other_eraser' };
    files.other_eraser = 'inpaint.onnx';
    const mask = maskOf(80, 60, (x, y) => x === 30 && y === 20);
    await runInpaint(other, picture(80, 60), mask, quick);
    expect(warn).toHaveBeenCalledWith('[inpaintEngine] ⚠️ 未知消除模型', 'other_eraser', '→ 按 LaMa 路径处理');
  });
});
