// The model upscaler over pixels: tiles cut and padded, run one by one
// through a `TileRunner` (the inference runtime, reached from the worker
// through the page), blended and composed in bands. No canvas is needed
// but for the final redraw when the requested scale differs from the
// model's, which the caller supplies.
import { throwIfCancelled } from '../runtime';
import { BandedCompositor } from './compose';
import { checkOutputSize, UPSCALE_TEXTS } from './config';
import {
  needsTiling,
  padTileEdges,
  placeTile,
  tensorMaximum,
  tensorToRgba,
  tileMaximum,
  tilePositions,
  tileTensor,
  type Rgba,
} from './tiles';

export interface TileOutput {
  data: Float32Array;
  dims: number[];
  /** The input buffer handed back for reuse (a runner that transferred it). */
  input?: Float32Array;
}

/** Runs the model on one tile tensor [1, 3, H, W]. */
export type TileRunner = (input: Float32Array, dims: number[]) => Promise<TileOutput>;

export type UpscaleProgress = (fraction: number, tilesDone: number, tilesTotal: number) => void;

export interface ModelUpscaleJob {
  picture: Rgba;
  /** The scale the page asked for. */
  scale: number;
  /** The model's own factor (the registry's `targetScale`). */
  nativeScale: number;
  tile: number;
  run: TileRunner;
  onProgress?: UpscaleProgress;
  signal?: AbortSignal;
  /** Redraws the model's output at the requested size (high-quality smoothing). */
  resize?: (pixels: Rgba, width: number, height: number) => Rgba | Promise<Rgba>;
  /**
   * Rows [top, end) of the final picture are done: told in order, each row
   * once, while the next tiles run (all at the end when the model's output is
   * redrawn at another size).
   */
  onRows?: (picture: Rgba, top: number, end: number) => void;
  /** Keep accumulators for the whole output instead of the open rows (tests compare both). */
  wholeOutput?: boolean;
}

export interface ModelUpscaleResult {
  pixels: Rgba;
  tiled: boolean;
  tileCount: number;
  /** Largest buffer the engine held at once, in bytes (accumulators and output). */
  peakBytes: number;
}

/** Tiles whose own pixels are this dark may come back black: a night sky is not a failed run. */
const DARK_INPUT = 2 / 255;
const BLACK_OUTPUT = 0.0001;
/** Tiles are never skipped: this is a fault of the tiling, not of the picture. */
export const uncoveredText = (count: number) => `放大结果有 ${count} 个像素未被任何分块覆盖`;

function checkDims(out: TileOutput): { width: number; height: number } {
  const d = out.dims;
  if (d.length !== 4 || d[0] !== 1 || d[1] !== 3 || d[2] < 1 || d[3] < 1 || out.data.length < 3 * d[2] * d[3]) {
    throw new Error(`模型输出形状异常：[${d.join(', ')}]`);
  }
  return { width: d[3], height: d[2] };
}

export interface Buffers {
  padded?: Uint8ClampedArray;
  tensor?: Float32Array;
  output?: Uint8ClampedArray;
}

/**
 * One tile through the model: BGR / 255 in, the output's plane 2 as red;
 * an all-black output of a tile that was not itself dark fails.
 */
export async function runUpscaleTile(tile: Rgba, job: Pick<ModelUpscaleJob, 'run'>, buffers: Buffers = {}): Promise<Rgba> {
  const tensor = tileTensor(tile, buffers.tensor);
  const out = await job.run(tensor, [1, 3, tile.height, tile.width]);
  // Kept for the next tile (a runner that moved the buffer away hands it back).
  const kept = out.input ?? tensor;
  if (kept.buffer.byteLength > 0) buffers.tensor = new Float32Array(kept.buffer);
  const { width, height } = checkDims(out);
  if (tensorMaximum(out.data) <= BLACK_OUTPUT && tileMaximum(tile) > DARK_INPUT) throw new Error(UPSCALE_TEXTS.blackOutput);
  const rgba = tensorToRgba(out.data, width, height, buffers.output);
  if (!buffers.output || buffers.output.length < rgba.data.length) buffers.output = rgba.data;
  return rgba;
}

export async function upscalePixelsWithModel(job: ModelUpscaleJob): Promise<ModelUpscaleResult> {
  const { picture, scale, nativeScale, tile, signal } = job;
  const { width: w, height: h } = picture;
  if (w < 1 || h < 1) throw new Error(UPSCALE_TEXTS.sourceEmpty);
  const targetWidth = Math.round(w * scale);
  const targetHeight = Math.round(h * scale);
  // Before any run: a model output or a final picture past the canvas
  // limit would be made but left blank by the web view.
  checkOutputSize(w * nativeScale, h * nativeScale);
  checkOutputSize(targetWidth, targetHeight);
  const buffers: Buffers = {};
  const report = job.onProgress ?? (() => undefined);
  let result: Rgba;
  const tiled = needsTiling(w, h, nativeScale, tile);
  let tileCount = 1;
  let peakBytes: number;
  // Rows are told as they close only when the tiles' output is the final picture.
  let direct = false;
  if (!tiled) {
    throwIfCancelled(signal);
    result = await runUpscaleTile(picture, job, buffers);
    report(1, 0, 0);
    peakBytes = result.data.byteLength;
  } else {
    const xs = tilePositions(w, tile);
    const ys = tilePositions(h, tile);
    tileCount = xs.length * ys.length;
    let compositor: BandedCompositor | null = null;
    let told = 0;
    const tell = (c: BandedCompositor) => {
      if (!direct || c.closedRows <= told) return;
      job.onRows?.({ data: c.out, width: c.width, height: c.height }, told, c.closedRows);
      told = c.closedRows;
    };
    let gx = 0;
    let gy = 0;
    let done = 0;
    for (const y of ys) {
      const th = Math.min(tile, h - y);
      for (const x of xs) {
        const tw = Math.min(tile, w - x);
        throwIfCancelled(signal);
        const padded = padTileEdges(picture, x, y, tw, th, buffers.padded);
        buffers.padded = padded.data.length === padded.data.buffer.byteLength ? padded.data : buffers.padded;
        const out = await runUpscaleTile(padded, job, buffers);
        if (!compositor) {
          // The first tile fixes the model's real factor and the output size.
          gx = out.width / padded.width;
          gy = out.height / padded.height;
          const ow = Math.max(1, Math.round(w * gx));
          const oh = Math.max(1, Math.round(h * gy));
          checkOutputSize(ow, oh);
          compositor = new BandedCompositor(ow, oh, job.wholeOutput ? oh : Math.ceil(tile * gy) + 2);
          direct = ow === targetWidth && oh === targetHeight;
        }
        // Later tiles start at or below this row: everything above it is final.
        if (x === xs[0]) {
          compositor.closeAbove(Math.round(y * gy));
          tell(compositor);
        }
        compositor.add(out, placeTile(x, y, tw, th, gx, gy, compositor.width, compositor.height, out));
        done++;
        report(Math.min(1, done / tileCount), done, tileCount);
      }
    }
    const c = compositor!;
    result = c.finish();
    peakBytes = c.accumulatorBytes + c.out.byteLength;
    if (c.uncovered > 0) {
      console.warn('[aiUpscaler]', `⚠️ 有 ${c.uncovered} 像素未被任何块覆盖`);
      throw new Error(uncoveredText(c.uncovered));
    }
    tell(c);
  }
  if (result.width !== targetWidth || result.height !== targetHeight) {
    if (!job.resize) throw new Error('缺少缩放步骤');
    result = await job.resize(result, targetWidth, targetHeight);
  }
  if (!direct) job.onRows?.(result, 0, result.height);
  return { pixels: result, tiled, tileCount, peakBytes };
}
