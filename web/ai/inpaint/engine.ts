// The inpainting engine: the marked area of a picture removed by the LaMa
// model. The pixel steps run on the pixel worker; the model runs through
// the runtime; the page gets progress and the finished RGBA rows.
import type { EnginePixels } from '../../imaging/canvas';
import { yieldFrames } from '../../library/pacing';
import { LAMA_MODEL_ID, type ModelEntry } from '../registry';
import { getSession, isCancelled, releaseSession, throwIfCancelled, type InferenceSession, type Tensor } from '../runtime';
import { newJob, pixelRoad, type MaskInput, type PictureInput } from '../pixelRoad';
import { matchInputs, pickOutput } from './steps';

const TAG = '[inpaintEngine]';

/** Session keys handed out ("<model id>::<providers>"); the runtime keeps the sessions themselves. */
const kept = new Set<string>();

const reasonOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * The inpainting session under the key "<model id>::<providers>". Every
 * model runs on the runtime's one provider here (no WebGPU in this web
 * view); `provider` reports the runtime's.
 */
export async function getInpaintSession(entry: ModelEntry, providers: string[] = ['webgpu', 'wasm']): Promise<{ session: InferenceSession; provider: string }> {
  kept.add(`${entry.id}::${providers.join(',')}`);
  const session = await getSession(entry, TAG);
  return { session, provider: session.provider };
}

/**
 * Forgets every kept session of a model, releasing it in the runtime
 * first: a session only forgotten would keep its memory (some 90 MB for
 * LaMa) for the rest of the run.
 */
async function dropSessions(modelId: string): Promise<void> {
  for (const key of [...kept]) if (key === modelId || key.startsWith(`${modelId}::`)) kept.delete(key);
  await releaseSession(modelId);
}

export interface InpaintOptions {
  /** Fractions 0.05, 0.2, 0.35, 0.8 and 1. */
  onProgress?: (fraction: number) => void;
  /** Soft-mask radius in pixels (at least 2 is used). */
  feather?: number;
  /** Checked before the model run; aborting during it cancels the run. */
  signal?: AbortSignal;
  /** The pause that lets the page paint after each report (tests pass a quicker one). */
  wait?: (ms: number) => Promise<void>;
}

export interface InpaintResult {
  /** The picture with the marked area filled in, RGBA rows of the source's size. */
  pixels: EnginePixels;
  elapsedMs: number;
  provider: string;
  runMs: number;
}

/**
 * Removes the marked area of `image`. `mask` has the image's size; a pixel
 * with alpha above 127 is marked. RGBA rows given with `handOver` move to
 * the pixel worker and come back as the result. Fails with "还没有标记要去掉的区域" before
 * any model work when nothing is marked.
 */
export async function inpaintWithLama(entry: ModelEntry, image: PictureInput, mask: MaskInput, options: InpaintOptions = {}): Promise<InpaintResult> {
  const t0 = performance.now();
  const { signal } = options;
  const wait = options.wait ?? ((ms: number) => yieldFrames(ms));
  const report = async (f: number, ms = 0) => {
    options.onProgress?.(f);
    await wait(ms);
  };
  const road = pixelRoad();
  const job = newJob();
  let finished = false;
  try {
    await report(0.05);
    throwIfCancelled(signal);
    const tensors = await road.inpaintPlan(job, image, mask, options.feather ?? 0);
    let session: InferenceSession;
    try {
      session = (await getInpaintSession(entry, ['wasm'])).session;
    } catch (e) {
      console.warn(TAG, '⚠️ LaMa wasm session 创建失败：', reasonOf(e));
      throw e;
    }
    await report(0.2);
    await report(0.35, 60);
    throwIfCancelled(signal);
    const feedsFor = (s: InferenceSession): Record<string, Tensor> => {
      const names = matchInputs(s.inputNames);
      return { [names.image]: tensors.image, [names.mask]: tensors.mask };
    };
    const tRun = performance.now();
    let outputs: Record<string, Tensor>;
    try {
      outputs = await session.run(feedsFor(session), { signal });
    } catch (e) {
      if (isCancelled(e)) throw e;
      console.warn(TAG, '⚠️ LaMa 推理失败，重建会话后重试：', reasonOf(e));
      await dropSessions(entry.id);
      session = (await getInpaintSession(entry, ['wasm'])).session;
      throwIfCancelled(signal);
      outputs = await session.run(feedsFor(session), { signal });
    }
    const runMs = performance.now() - tRun;
    await report(0.8);
    const output = pickOutput(outputs, session.outputNames);
    const pixels = await road.inpaintFinish(job, output);
    finished = true;
    options.onProgress?.(1);
    return { pixels, elapsedMs: performance.now() - t0, provider: session.provider, runMs };
  } finally {
    if (!finished) road.drop(job);
  }
}

/** The erase page's entry point: every model takes the LaMa road. */
export function runInpaint(entry: ModelEntry, image: PictureInput, mask: MaskInput, options: InpaintOptions = {}): Promise<InpaintResult> {
  if (entry.id !== LAMA_MODEL_ID) console.warn(`${TAG} ⚠️ 未知消除模型`, entry.id, '→ 按 LaMa 路径处理');
  return inpaintWithLama(entry, image, mask, options);
}
