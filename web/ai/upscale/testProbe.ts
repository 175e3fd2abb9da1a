// Under WebDriver only: end-to-end tests and benchmarks run the upscaling
// engines in the real web view, on pictures made here, and time them beside
// the page's frame gaps.
import { exposeForAutomation, withFrameGaps } from '../../framework';
import { context2d, createCanvas, type EngineCanvas } from '../../imaging/canvas';
import { modelRegistry } from '../registry';
import { lanczosResizePixels } from './lanczos';
import { applyUnsharpMask, exportCanvas, highQualityResize, lanczosResize, setLanczosWorkers, upscale, upscaleJobTimes, upscaleModelMs, upscalePeakBytes, upscaleWithModel, upscaleWithModelPixels } from './upscaler';
import type { UpscaleConfig } from './config';

/** Frame gaps over 40 ms: [when it ended, how long], ms from the run's start. */
let longGaps: number[][] = [];
let runStart = 0;

/** The page's frame gaps while `work` runs, the long ones kept with their times. */
function timedRun<T>(work: () => Promise<T>): Promise<{ value: T; longestFrameGapMs: number }> {
  runStart = performance.now();
  longGaps = [];
  return withFrameGaps(work, (gap, now) => {
    if (gap > 40) longGaps.push([Math.round(now - runStart), Math.round(gap)]);
  });
}

/** Noise (`kind` "noise") or smooth gradients ("smooth"), deterministic, opaque. */
function picture(width: number, height: number, kind: 'noise' | 'smooth' = 'noise'): EngineCanvas {
  const canvas = createCanvas(width, height);
  const data = new Uint8ClampedArray(width * height * 4);
  let s = width * 31 + height;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const p = (y * width + x) * 4;
      if (kind === 'noise') {
        s = (s * 1103515245 + 12345) >>> 0;
        data[p] = s >>> 24;
        data[p + 1] = (s >>> 16) & 255;
        data[p + 2] = (s >>> 8) & 255;
      } else {
        data[p] = (255 * x) / width;
        data[p + 1] = (255 * y) / height;
        data[p + 2] = 128 + 100 * Math.sin((x + y) / 40);
      }
      data[p + 3] = 255;
    }
  }
  context2d(canvas)!.putImageData(new ImageData(data, width, height), 0, 0);
  return canvas;
}

const pixelsOf = (c: EngineCanvas) => context2d(c, true)!.getImageData(0, 0, c.width, c.height).data;

/** How far `a` is from `b`: mean and largest channel difference (alpha included). */
function difference(a: Uint8ClampedArray, b: Uint8ClampedArray) {
  let sum = 0;
  let max = 0;
  for (let i = 0; i < a.length; i++) {
    const d = Math.abs(a[i] - b[i]);
    sum += d;
    if (d > max) max = d;
  }
  return { mean: sum / a.length, max };
}

const entry = (id: string) => {
  const e = modelRegistry.find((m) => m.id === id);
  if (!e) throw new Error(`no model ${id}`);
  return e;
};

export const upscaleProbe = {
  /** The model upscaler on a noise picture; `compareNearest` counts pixels that differ from nearest upscaling. */
  async model(id: string, width: number, height: number, scale: number, compareNearest: boolean) {
    const source = picture(width, height);
    const progress: number[][] = [];
    const times: number[] = [];
    const { value, longestFrameGapMs } = await timedRun(() =>
      upscaleWithModel(source, entry(id), null, scale, (f, d, t) => {
        progress.push([f, d, t]);
        times.push(Math.round(performance.now() - runStart));
      }),
    );
    const endMs = Math.round(performance.now() - runStart);
    let mismatches = -1;
    if (compareNearest) {
      const src = pixelsOf(source);
      const out = pixelsOf(value.canvas);
      const k = value.canvas.width / width;
      mismatches = 0;
      for (let y = 0; y < value.canvas.height; y++) {
        for (let x = 0; x < value.canvas.width; x++) {
          const o = (y * value.canvas.width + x) * 4;
          const s = (Math.floor(y / k) * width + Math.floor(x / k)) * 4;
          if (out[o] !== src[s] || out[o + 1] !== src[s + 1] || out[o + 2] !== src[s + 2] || out[o + 3] !== 255) mismatches++;
        }
      }
    }
    return {
      width: value.canvas.width,
      height: value.canvas.height,
      tiled: value.tiled,
      tileCount: value.tileCount,
      provider: value.provider,
      elapsedMs: value.elapsedMs,
      progress,
      mismatches,
      longestFrameGapMs,
      peakBytes: upscalePeakBytes(),
      modelMs: upscaleModelMs(),
      longGaps,
      progressTimes: times,
      endMs,
    };
  },
  /**
   * The model upscaler alone into RGBA rows, as the upscale page runs it but
   * with no display copy: its time, the model's part of it and the page's
   * longest frame gap.
   */
  async modelPixels(id: string, width: number, height: number, scale: number) {
    const source = picture(width, height);
    const t0 = performance.now();
    const { value, longestFrameGapMs } = await timedRun(() => upscaleWithModelPixels(source, entry(id), scale));
    return { ms: performance.now() - t0, t0, end: performance.now(), modelMs: upscaleModelMs(), width: value.pixels.width, height: value.pixels.height, longestFrameGapMs };
  },
  /** Time the last model job (the page's included) spent in the model's runs. */
  lastModelMs: () => upscaleModelMs(),
  /** When the last model job was called, had read its picture, had its last tile back and returned (performance.now()). */
  lastJobTimes: () => upscaleJobTimes(),
  /** Starts a model run and aborts it after `tiles` tiles. */
  async cancelAfter(id: string, width: number, height: number, tiles: number) {
    const abort = new AbortController();
    let seen = 0;
    try {
      await upscaleWithModel(picture(width, height), entry(id), null, 4, (_, done) => {
        seen = done;
        if (done >= tiles) abort.abort();
      }, { signal: abort.signal });
      return { error: null, seen };
    } catch (e) {
      return { error: e instanceof Error ? `${e.name}: ${e.message}` : String(e), seen };
    }
  },
  /** The model upscaler's failure text, or null when it succeeds. */
  async modelError(id: string, width: number, height: number, scale: number) {
    try {
      await upscaleWithModel(picture(width, height), entry(id), null, scale);
      return null;
    } catch (e) {
      return e instanceof Error ? e.message : String(e);
    }
  },
  /** The canvas's high-quality resize and the worker's Lanczos of a smooth picture, against the pure Lanczos. */
  async resamplers(width: number, height: number, toWidth: number, toHeight: number) {
    const source = picture(width, height, 'smooth');
    const reference = lanczosResizePixels(pixelsOf(source), width, height, toWidth, toHeight);
    const smooth = await highQualityResize(source, toWidth, toHeight);
    const lanczos = await lanczosResize(source, width, height, toWidth, toHeight);
    return { highQuality: difference(pixelsOf(smooth), reference), lanczos: difference(pixelsOf(lanczos), reference) };
  },
  /** The interpolation upscaler's size and failure text. */
  async interpolate(width: number, height: number, config: Partial<UpscaleConfig>) {
    try {
      const { value, longestFrameGapMs } = await timedRun(() => upscale(picture(width, height, 'smooth'), config));
      return { width: value.width, height: value.height, canvas: [value.canvas.width, value.canvas.height], elapsedMs: value.elapsedMs, longestFrameGapMs, error: null };
    } catch (e) {
      return { error: e instanceof Error ? e.message : String(e) };
    }
  },
  /** Sharpening a canvas in place changes its colour and keeps its size. */
  async sharpen(width: number, height: number, amount: number) {
    const c = picture(width, height, 'smooth');
    const before = pixelsOf(c);
    await applyUnsharpMask(c, amount);
    return difference(before, pixelsOf(c));
  },
  /** The first 16 bytes of an export, and its type. */
  async exportHead(format: 'png' | 'jpeg' | 'webp') {
    const r = await exportCanvas(picture(64, 48, 'smooth'), format, 0.8);
    return { type: r.type, head: String.fromCharCode(...r.bytes.subarray(0, 16)).replace(/[^\x20-\x7e]/g, '.'), size: r.bytes.length };
  },
  /** Lanczos timing with `workers` in the pool (null: the core budget's), the reading and the page canvas included. */
  async lanczosTime(width: number, height: number, toWidth: number, toHeight: number, workers: number | null) {
    const source = picture(width, height, 'smooth');
    setLanczosWorkers(workers);
    try {
      const t0 = performance.now();
      const { longestFrameGapMs } = await timedRun(() => lanczosResize(source, width, height, toWidth, toHeight));
      return { ms: performance.now() - t0, longestFrameGapMs };
    } finally {
      setLanczosWorkers(null);
    }
  },
};

exposeForAutomation('upscale', upscaleProbe);
