// Where the AI engines' pixel work runs. The model runs go through the
// runtime on the page (the host's plug-in is reached from the page only);
// everything per pixel around them (mask scan, crop, letterbox, tensors,
// composite, matte, refinement) runs on the pixel worker, so the page's
// thread only hands pictures over and takes results back. Node tests and a
// web view without workers use the same steps on the calling thread.
import { context2d, createCanvas, sizeOf, type EnginePixels } from '../imaging/canvas';
import { WorkerClient, type WorkerLike } from '../framework/workers';
import { finishInpaint, planInpaint, type InpaintPlan } from './inpaint/steps';
import { finishMatting, planMatting, refineMattePixels, type RefineOptions, type RefineParams } from './matting/steps';
import { defaultScaler, releaseCanvas, type Scaler } from './scaler';
import type { Tensor } from './runtime';

/** A picture an engine takes: RGBA rows, or anything a canvas can draw. */
export type PictureInput = EnginePixels | CanvasImageSource;

export const isPixels = (p: unknown): p is EnginePixels =>
  !!p && typeof p === 'object' && 'data' in p && (p as EnginePixels).data instanceof Uint8ClampedArray && typeof (p as EnginePixels).width === 'number';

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
    return { width, height, data: img.data };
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
  inpaintPlan(job: number, image: PictureInput, mask: PictureInput, feather: number): Promise<{ image: Tensor; mask: Tensor }>;
  inpaintFinish(job: number, output: Tensor): Promise<EnginePixels>;
  mattePlan(job: number, image: PictureInput, inputDims: number[] | undefined): Promise<Tensor>;
  matteFinish(job: number, output: Tensor): Promise<{ pixels: EnginePixels; matte: EnginePixels }>;
  refine(source: PictureInput, matte: PictureInput, params: RefineParams, masks: RefineRequestMasks): Promise<EnginePixels>;
  /** Lets go of a job's pictures (after a failure or a cancel). */
  drop(job: number): void;
}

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
export function localRoad(scale: Scaler = defaultScaler()): PixelRoad & { readonly peakBytes: number } {
  const jobs = new Map<number, InpaintJob | MatteJob>();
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
      const m = readPicture(mask);
      if (m.width !== img.width || m.height !== img.height) throw new Error(`标记尺寸 ${m.width} × ${m.height} 与原图 ${img.width} × ${img.height} 不一致`);
      const plan = planInpaint(img, m, feather, scale);
      note(img.data, m.data, plan.soft, plan.image.data, plan.mask.data);
      jobs.set(job, { kind: 'inpaint', image: img, plan: { ...plan, image: { data: new Float32Array(0), dims: [] }, mask: { data: new Float32Array(0), dims: [] } } });
      return { image: plan.image, mask: plan.mask };
    },
    async inpaintFinish(job, output) {
      const j = take(job, 'inpaint');
      const out = finishInpaint(j.image, j.plan, output, scale);
      note(j.image.data, out.data, j.plan.soft, output.data);
      return out;
    },
    async mattePlan(job, image, inputDims) {
      const img = readPicture(image);
      const t = planMatting(img, inputDims, scale);
      note(img.data, t.data);
      jobs.set(job, { kind: 'matte', image: img });
      return t;
    },
    async matteFinish(job, output) {
      const j = take(job, 'matte');
      const r = finishMatting(j.image, output, scale);
      note(j.image.data, r.pixels.data, r.matte.data, output.data);
      return r;
    },
    async refine(source, matte, params, masks) {
      const s = readPicture(source);
      const m = readPicture(matte);
      const erase = masks.eraseMask ? readPicture(masks.eraseMask) : null;
      const restore = masks.restoreMask ? readPicture(masks.restoreMask) : null;
      const out = refineMattePixels(s, m, params, { regionRect: masks.regionRect, eraseMask: erase, restoreMask: restore });
      // The feathered plane is a float per pixel beside the byte planes.
      note(s.data, m.data, erase?.data, restore?.data, out.data, params.feather > 0.05 ? new Float32Array(s.width * s.height) : null);
      return out;
    },
    drop(job) {
      jobs.delete(job);
    },
  };
}

// --- The worker road -----------------------------------------------------------

/** A picture on its way to the worker: a bitmap (moved) or RGBA rows (copied). */
export type WirePicture = { bitmap: ImageBitmap } | { pixels: EnginePixels } | null;

export type PixelRequest =
  | { kind: 'inpaintPlan'; job: number; image: WirePicture; mask: WirePicture; feather: number }
  | { kind: 'inpaintFinish'; job: number; output: Tensor }
  | { kind: 'mattePlan'; job: number; image: WirePicture; inputDims: number[] | undefined }
  | { kind: 'matteFinish'; job: number; output: Tensor }
  | { kind: 'refine'; source: WirePicture; matte: WirePicture; params: RefineParams; regionRect: RefineOptions['regionRect']; eraseMask: WirePicture; restoreMask: WirePicture }
  | { kind: 'drop'; job: number }
  | { kind: 'peak' };

export type PixelReply = unknown;

async function toWire(p: PictureInput | null | undefined, transfer: Transferable[]): Promise<WirePicture> {
  if (!p) return null;
  if (isPixels(p)) return { pixels: p };
  const bitmap = typeof ImageBitmap !== 'undefined' && p instanceof ImageBitmap ? await createImageBitmap(p) : await createImageBitmap(p as ImageBitmapSource);
  transfer.push(bitmap);
  return { bitmap };
}

/** Back on the worker's side: the wire picture as RGBA rows. */
export function fromWire(w: WirePicture): EnginePixels | null {
  if (!w) return null;
  if ('pixels' in w) return w.pixels;
  try {
    return readPicture(w.bitmap);
  } finally {
    w.bitmap.close();
  }
}

export function workerRoad(spawn: () => WorkerLike): PixelRoad & { peak(): Promise<number>; end(): void } {
  const client = new WorkerClient<PixelRequest, PixelReply>({ spawn, label: 'AI 图像处理线程', idleMs: 15_000 });
  const tensorTransfer = (t: Tensor) => [t.data.buffer];
  return {
    async inpaintPlan(job, image, mask, feather) {
      const transfer: Transferable[] = [];
      const req: PixelRequest = { kind: 'inpaintPlan', job, image: await toWire(image, transfer), mask: await toWire(mask, transfer), feather };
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
    drop(job) {
      if (client.running) client.call({ kind: 'drop', job }).catch(() => undefined);
    },
    async peak() {
      return (await client.call({ kind: 'peak' })) as number;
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
