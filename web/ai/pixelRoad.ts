// Where the AI engines' pixel work runs. The model runs go through the
// runtime on the page (the host's plug-in is reached from the page only);
// everything per pixel around them (mask scan, crop, letterbox, tensors,
// composite, matte, refinement) runs on the pixel worker, so the page's
// thread only hands pictures over and takes results back. Node tests and a
// web view without workers use the same steps on the calling thread.
import { context2d, createCanvas, sizeOf, type EngineCanvas, type EnginePixels } from '../imaging/canvas';
import { WorkerClient, type WorkerLike } from '../framework/workers';
import { finishInpaint, isAlphaPlane, planInpaint, type AlphaPlane, type InpaintPlan } from './inpaint/steps';
import { finishMatting, planMatting, refineMattePixels, type RefineOptions, type RefineParams } from './matting/steps';
import { defaultScaler, releaseCanvas, type Scaler } from './scaler';
import type { Tensor } from './runtime';
import { cornersFromHeatMaps, type DocCorners } from './cornerMaps';
import { Cutout, type CutoutState } from './matting/cutout';
import type { Rect } from './scaler';

/** A picture an engine takes: RGBA rows, or anything a canvas can draw. */
export type PictureInput = EnginePixels | CanvasImageSource;

/** A mask the inpainting engine takes: a picture (its alpha), or one alpha byte a pixel. */
export type MaskInput = PictureInput | AlphaPlane;

export const isPixels = (p: unknown): p is EnginePixels =>
  !!p && typeof p === 'object' && 'data' in p && (p as EnginePixels).data instanceof Uint8ClampedArray && typeof (p as EnginePixels).width === 'number';

/** How long each step last took on this side (ms), for the benches' breakdown. */
export const stepTimes: Record<string, number> = {};
function timed<T>(step: string, work: () => T): T {
  const t0 = performance.now();
  try {
    return work();
  } finally {
    stepTimes[step] = (stepTimes[step] ?? 0) + performance.now() - t0;
  }
}

/** Buffers read for one job alone: the engine may write its result into them. */
const owned = new WeakSet<EnginePixels>();

/**
 * The caller gives the engine these RGBA rows for one job: their buffer
 * moves to the pixel worker instead of being copied, and the result comes
 * back in it. The caller must not read them after the call.
 */
export function handOver(pixels: EnginePixels): EnginePixels {
  owned.add(pixels);
  return pixels;
}

/** Reads a drawable picture's pixels through a canvas made for it (released after). */
export function readPicture(source: PictureInput): EnginePixels {
  if (isPixels(source)) return source;
  const { width, height } = sizeOf(source);
  const canvas = createCanvas(width, height);
  try {
    const ctx = context2d(canvas, true);
    if (!ctx) throw new Error('无法创建 canvas 2D 上下文');
    ctx.drawImage(source, 0, 0);
    const img = ctx.getImageData(0, 0, width, height);
    const pixels = { width, height, data: img.data };
    owned.add(pixels);
    return pixels;
  } finally {
    releaseCanvas(canvas);
  }
}

export interface RefineRequestMasks {
  regionRect?: RefineOptions['regionRect'];
  eraseMask?: PictureInput | null;
  restoreMask?: PictureInput | null;
}

export interface PixelRoad {
  inpaintPlan(job: number, image: PictureInput, mask: MaskInput, feather: number): Promise<{ image: Tensor; mask: Tensor }>;
  inpaintFinish(job: number, output: Tensor): Promise<EnginePixels>;
  mattePlan(job: number, image: PictureInput, inputDims: number[] | undefined): Promise<Tensor>;
  matteFinish(job: number, output: Tensor): Promise<{ pixels: EnginePixels; matte: EnginePixels }>;
  refine(source: PictureInput, matte: PictureInput, params: RefineParams, masks: RefineRequestMasks): Promise<EnginePixels>;
  /** The document corners from the corner model's heat maps, for a picture of width × height. */
  corners(heat: Float32Array, width: number, height: number): Promise<DocCorners | null>;
  /** Lets go of a job's pictures (after a failure or a cancel). */
  drop(job: number): void;
  /** Keeps a cut-out's source and matte under `key` for the calls below, until `cutoutDrop`. */
  cutoutHold(key: number, source: PictureInput, matte: EnginePixels, region: Rect | null): Promise<void>;
  /** The held cut-out in `state`, at the size it is shown at: a bitmap from the worker, RGBA rows elsewhere. */
  cutoutShow(key: number, state: CutoutState, width: number, height: number): Promise<ImageBitmap | EnginePixels>;
  /** The held cut-out in `state` at full size, in a buffer of its own. */
  cutoutTake(key: number, state: CutoutState): Promise<EnginePixels>;
  cutoutDrop(key: number): void;
}

/** The error text of a call on a cut-out the road no longer holds (its worker was restarted). */
export const CUTOUT_GONE = '抠图数据已不在处理线程中';

interface InpaintJob {
  kind: 'inpaint';
  image: EnginePixels;
  plan: InpaintPlan;
}
interface MatteJob {
  kind: 'matte';
  image: EnginePixels;
}

/** The steps on the calling thread, with `scale` for the drawing steps. */
export function localRoad(scale: Scaler = defaultScaler()): PixelRoad & { readonly peakBytes: number; cutoutShown(key: number, state: CutoutState, width: number, height: number): EnginePixels } {
  const jobs = new Map<number, InpaintJob | MatteJob>();
  const cutouts = new Map<number, Cutout>();
  const cutout = (key: number) => {
    const c = cutouts.get(key);
    if (!c) throw new Error(CUTOUT_GONE);
    return c;
  };
  let peakBytes = 0;
  const note = (...bufs: (ArrayBufferView | null | undefined)[]) => {
    peakBytes = Math.max(
      peakBytes,
      bufs.reduce((n, b) => n + (b?.byteLength ?? 0), 0),
    );
  };
  const take = <K extends 'inpaint' | 'matte'>(job: number, kind: K) => {
    const j = jobs.get(job);
    jobs.delete(job);
    if (!j || j.kind !== kind) throw new Error('AI 处理任务已失效');
    return j as K extends 'inpaint' ? InpaintJob : MatteJob;
  };
  return {
    get peakBytes() {
      return peakBytes;
    },
    async inpaintPlan(job, image, mask, feather) {
      const img = readPicture(image);
      const m = isAlphaPlane(mask) ? mask : readPicture(mask);
      if (m.width !== img.width || m.height !== img.height) throw new Error(`标记尺寸 ${m.width} × ${m.height} 与原图 ${img.width} × ${img.height} 不一致`);
      // The mask is only read: its canvas goes before the image's crop is drawn.
      if (!isAlphaPlane(m)) releaseDrawn(m);
      const plan = timed('inpaint plan', () => planInpaint(img, m, feather, scale));
      releaseDrawn(img);
      note(img.data, isAlphaPlane(m) ? m.alpha : m.data, plan.soft, plan.image.data, plan.mask.data);
      jobs.set(job, { kind: 'inpaint', image: img, plan: { ...plan, image: { data: new Float32Array(0), dims: [] }, mask: { data: new Float32Array(0), dims: [] } } });
      return { image: plan.image, mask: plan.mask };
    },
    async inpaintFinish(job, output) {
      const j = take(job, 'inpaint');
      const out = timed('inpaint finish', () => finishInpaint(j.image, j.plan, output, scale, owned.has(j.image)));
      note(j.image.data, out.data, j.plan.soft, output.data);
      return out;
    },
    async mattePlan(job, image, inputDims) {
      const img = readPicture(image);
      const t = timed('matte plan', () => planMatting(img, inputDims, scale));
      releaseDrawn(img);
      note(img.data, t.data);
      jobs.set(job, { kind: 'matte', image: img });
      return t;
    },
    async matteFinish(job, output) {
      const j = take(job, 'matte');
      const r = timed('matte finish', () => finishMatting(j.image, output, scale, owned.has(j.image)));
      note(j.image.data, r.pixels.data, r.matte.data, output.data);
      return r;
    },
    async refine(source, matte, params, masks) {
      const s = readPicture(source);
      const m = readPicture(matte);
      const erase = masks.eraseMask ? readPicture(masks.eraseMask) : null;
      const restore = masks.restoreMask ? readPicture(masks.restoreMask) : null;
      for (const p of [s, m, erase, restore]) if (p) releaseDrawn(p);
      const out = timed('refine', () => refineMattePixels(s, m, params, { regionRect: masks.regionRect, eraseMask: erase, restoreMask: restore }, owned.has(s)));
      // The feathered plane is a float per pixel beside the byte planes.
      note(s.data, m.data, erase?.data, restore?.data, out.data, params.feather > 0.05 ? new Float32Array(s.width * s.height) : null);
      return out;
    },
    async corners(heat, width, height) {
      return timed('corners', () => cornersFromHeatMaps(heat, width, height));
    },
    drop(job) {
      jobs.delete(job);
    },
    async cutoutHold(key, source, matte, region) {
      const s = readPicture(source);
      releaseDrawn(s);
      cutouts.set(key, timed('cutout hold', () => new Cutout(s, matte, region)));
    },
    cutoutShown(key, state, width, height) {
      return timed('cutout show', () => cutout(key).shown(state, width, height));
    },
    async cutoutShow(key, state, width, height) {
      const p = this.cutoutShown(key, state, width, height);
      return { width: p.width, height: p.height, data: new Uint8ClampedArray(p.data) };
    },
    async cutoutTake(key, state) {
      return timed('cutout take', () => cutout(key).render(state));
    },
    cutoutDrop(key) {
      cutouts.delete(key);
    },
  };
}

// --- The worker road -----------------------------------------------------------

/**
 * A picture on its way to the worker: bitmaps of row bands (moved), or RGBA
 * rows (copied). One bitmap of a whole 24 MP canvas holds the page's thread
 * for 150–230 ms; in bands of two million pixels the first still costs
 * 60–100 ms (the web view snapshots the canvas once), the others a few ms
 * each, with the page's frames between them. Smaller bands did not shorten
 * the first and made the whole slower.
 */
export type WirePicture = { bands: ImageBitmap[]; width: number; height: number } | { pixels: EnginePixels; given?: boolean } | null;

/** A mask on its way to the worker: a picture, or an alpha plane (copied). */
export type WireMask = WirePicture | { plane: AlphaPlane };

const BAND_PIXELS = 2_000_000;
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export type PixelRequest =
  | { kind: 'inpaintPlan'; job: number; image: WirePicture; mask: WireMask; feather: number }
  | { kind: 'inpaintFinish'; job: number; output: Tensor }
  | { kind: 'mattePlan'; job: number; image: WirePicture; inputDims: number[] | undefined }
  | { kind: 'matteFinish'; job: number; output: Tensor }
  | { kind: 'refine'; source: WirePicture; matte: WirePicture; params: RefineParams; regionRect: RefineOptions['regionRect']; eraseMask: WirePicture; restoreMask: WirePicture }
  | { kind: 'drop'; job: number }
  | { kind: 'cutoutHold'; key: number; source: WirePicture; matte: EnginePixels; region: Rect | null }
  | { kind: 'cutoutShow'; key: number; state: CutoutState; width: number; height: number }
  | { kind: 'cutoutTake'; key: number; state: CutoutState }
  | { kind: 'cutoutDrop'; key: number }
  | { kind: 'corners'; heat: Float32Array; width: number; height: number }
  | { kind: 'peak' }
  | { kind: 'times' };

export type PixelReply = unknown;

async function toWire(p: PictureInput | null | undefined, transfer: Transferable[]): Promise<WirePicture> {
  if (!p) return null;
  if (isPixels(p)) {
    if (!owned.has(p)) return { pixels: p };
    // Handed over: the buffer moves, and the worker may write the result into it.
    owned.delete(p);
    transfer.push(p.data.buffer);
    return { pixels: p, given: true };
  }
  const t0 = performance.now();
  const wire = await bandsOf(p, transfer);
  stepTimes['hand over (page, with pauses)'] = (stepTimes['hand over (page, with pauses)'] ?? 0) + performance.now() - t0;
  return wire;
}

async function bandsOf(p: CanvasImageSource, transfer: Transferable[]): Promise<WirePicture> {
  const { width, height } = sizeOf(p);
  const rows = Math.max(1, Math.floor(BAND_PIXELS / Math.max(1, width)));
  const bands: ImageBitmap[] = [];
  try {
    for (let y = 0; y < height; y += rows) {
      const h = Math.min(rows, height - y);
      const tb = performance.now();
      bands.push(await createImageBitmap(p as ImageBitmapSource, 0, y, width, h));
      stepTimes['longest band (page)'] = Math.max(stepTimes['longest band (page)'] ?? 0, performance.now() - tb);
      if (y + h < height) await nextTask();
    }
  } catch (e) {
    for (const b of bands) b.close();
    throw e;
  }
  transfer.push(...bands);
  return { bands, width, height };
}

/** Pictures read from bands keep their full-size canvas until the job's drawing steps are done. */
const drawn = new WeakMap<EnginePixels, EngineCanvas>();

function releaseDrawn(p: EnginePixels): void {
  const c = drawn.get(p);
  if (!c) return;
  drawn.delete(p);
  releaseCanvas(c);
}

/** The canvas a picture was read from, while it is kept: the scaler draws from it instead of putting the pixels back. */
export const drawnCanvasOf = (p: EnginePixels): EngineCanvas | undefined => drawn.get(p);

/** Back on the worker's side: the wire picture as RGBA rows of a buffer of its own. */
export function fromWire(w: WirePicture): EnginePixels | null {
  if (!w) return null;
  if ('pixels' in w) return w.given ? handOver(w.pixels) : w.pixels;
  return timed('read bands', () => readBands(w));
}

/** Back on the worker's side: the wire mask as the engine reads it. */
export function maskFromWire(w: WireMask): EnginePixels | AlphaPlane | null {
  if (w && 'plane' in w) return w.plane;
  return fromWire(w);
}

function readBands(w: { bands: ImageBitmap[]; width: number; height: number }): EnginePixels {
  const canvas = createCanvas(w.width, w.height);
  try {
    const ctx = context2d(canvas, true);
    if (!ctx) throw new Error('无法创建 canvas 2D 上下文');
    let y = 0;
    for (const b of w.bands) {
      ctx.drawImage(b, 0, y);
      y += b.height;
      b.close();
    }
    const img = ctx.getImageData(0, 0, w.width, w.height);
    const pixels = { width: w.width, height: w.height, data: img.data };
    owned.add(pixels);
    drawn.set(pixels, canvas);
    return pixels;
  } catch (e) {
    releaseCanvas(canvas);
    throw e;
  }
}

export function workerRoad(spawn: () => WorkerLike): PixelRoad & { peak(): Promise<number>; times(): Promise<Record<string, number>>; end(): void } {
  // A held cut-out keeps the worker (and its pixels) until it is dropped.
  const held = new Set<number>();
  const client = new WorkerClient<PixelRequest, PixelReply>({ spawn, label: 'AI 图像处理线程', idleMs: 15_000, holding: () => held.size > 0 });
  const tensorTransfer = (t: Tensor) => [t.data.buffer];
  return {
    async inpaintPlan(job, image, mask, feather) {
      const transfer: Transferable[] = [];
      const wireMask: WireMask = isAlphaPlane(mask) ? { plane: mask } : await toWire(mask, transfer);
      const req: PixelRequest = { kind: 'inpaintPlan', job, image: await toWire(image, transfer), mask: wireMask, feather };
      return (await client.call(req, { transfer })) as { image: Tensor; mask: Tensor };
    },
    async inpaintFinish(job, output) {
      return (await client.call({ kind: 'inpaintFinish', job, output }, { transfer: tensorTransfer(output) })) as EnginePixels;
    },
    async mattePlan(job, image, inputDims) {
      const transfer: Transferable[] = [];
      const req: PixelRequest = { kind: 'mattePlan', job, image: await toWire(image, transfer), inputDims };
      return (await client.call(req, { transfer })) as Tensor;
    },
    async matteFinish(job, output) {
      return (await client.call({ kind: 'matteFinish', job, output }, { transfer: tensorTransfer(output) })) as { pixels: EnginePixels; matte: EnginePixels };
    },
    async refine(source, matte, params, masks) {
      const transfer: Transferable[] = [];
      const req: PixelRequest = {
        kind: 'refine',
        source: await toWire(source, transfer),
        matte: await toWire(matte, transfer),
        params,
        regionRect: masks.regionRect ?? null,
        eraseMask: await toWire(masks.eraseMask, transfer),
        restoreMask: await toWire(masks.restoreMask, transfer),
      };
      return (await client.call(req, { transfer })) as EnginePixels;
    },
    async corners(heat, width, height) {
      return (await client.call({ kind: 'corners', heat, width, height }, { transfer: [heat.buffer] })) as DocCorners | null;
    },
    drop(job) {
      if (client.running) client.call({ kind: 'drop', job }).catch(() => undefined);
    },
    async cutoutHold(key, source, matte, region) {
      const transfer: Transferable[] = [];
      const req: PixelRequest = { kind: 'cutoutHold', key, source: await toWire(source, transfer), matte, region };
      held.add(key);
      try {
        await client.call(req, { transfer });
      } catch (e) {
        held.delete(key);
        throw e;
      }
    },
    async cutoutShow(key, state, width, height) {
      return (await client.call({ kind: 'cutoutShow', key, state, width, height })) as ImageBitmap;
    },
    async cutoutTake(key, state) {
      return (await client.call({ kind: 'cutoutTake', key, state })) as EnginePixels;
    },
    cutoutDrop(key) {
      held.delete(key);
      if (client.running) client.call({ kind: 'cutoutDrop', key }).catch(() => undefined);
    },
    async peak() {
      return (await client.call({ kind: 'peak' })) as number;
    },
    async times() {
      const inWorker = (await client.call({ kind: 'times' })) as Record<string, number>;
      const all = { ...stepTimes, ...inWorker };
      for (const k of Object.keys(stepTimes)) delete stepTimes[k];
      return all;
    },
    end() {
      client.terminate();
    },
  };
}

let road: PixelRoad | null = null;
let nextJob = 1;

/** Tests and benches choose the road; the app's default is the pixel worker. */
export function setPixelRoad(next: PixelRoad | null): void {
  road = next;
}

export function pixelRoad(): PixelRoad {
  if (!road) {
    road =
      typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined'
        ? workerRoad(() => new Worker(new URL('./pixels.worker.ts', import.meta.url), { type: 'module', name: 'velmora-ai-pixels' }))
        : localRoad();
  }
  return road;
}

export const newJob = () => nextJob++;
