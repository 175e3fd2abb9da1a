// The matting engine: the main subject's alpha matte from the BiRefNet
// model, and its model-free refinement. Pixel steps run on the pixel
// worker, the model through the runtime.
import type { EnginePixels } from '../../imaging/canvas';
import { yieldFramesRaced } from '../../library/pacing';
import type { ModelEntry } from '../registry';
import { getSession, throwIfCancelled, type InferenceSession } from '../runtime';
import { newJob, pixelRoad, type PictureInput, type RefineRequestMasks } from '../pixelRoad';
import { MATTING_TEXTS } from './steps';

/** The matting session, kept per model id by the runtime. */
export const getMattingSession = (entry: ModelEntry): Promise<InferenceSession> => getSession(entry, '[mattingEngine]');

export interface RemoveBackgroundOptions {
  signal?: AbortSignal;
  /** The pause after the matte is made (tests pass a quicker one). */
  wait?: (ms: number) => Promise<void>;
}

export interface RemoveBackgroundResult {
  /** The picture with the matte as alpha. */
  pixels: EnginePixels;
  /** The matte as an opaque grey picture of the picture's size. */
  matte: EnginePixels;
  elapsedMs: number;
  /** The model run alone. */
  runMs: number;
  provider: string;
}

export async function removeBackground(image: PictureInput, entry: ModelEntry, options: RemoveBackgroundOptions = {}): Promise<RemoveBackgroundResult> {
  const t0 = performance.now();
  const road = pixelRoad();
  const job = newJob();
  let finished = false;
  try {
    const session = await getMattingSession(entry);
    const tensor = await road.mattePlan(job, image, session.inputDims[0]);
    throwIfCancelled(options.signal);
    const tRun = performance.now();
    const outputs = await session.run({ [session.inputNames[0]]: tensor }, { signal: options.signal });
    const runMs = performance.now() - tRun;
    const first = outputs[session.outputNames[0]];
    if (!first) throw new Error(MATTING_TEXTS.black);
    const result = await road.matteFinish(job, first);
    finished = true;
    await (options.wait ?? ((ms: number) => yieldFramesRaced(ms)))(0);
    return { ...result, elapsedMs: performance.now() - t0, runMs, provider: session.provider || 'unknown' };
  } finally {
    if (!finished) road.drop(job);
  }
}

export interface RefineMatteOptions extends RefineRequestMasks {
  signal?: AbortSignal;
}

/**
 * The source with a refined alpha from the matte: sharpness 0.5..6 (0 = 1),
 * shrink −20..20 (positive grows the opaque part), feather 0..20 pixels,
 * then the region, erase and restore masks. Colours are untouched.
 */
export async function refineMatte(source: PictureInput, matte: PictureInput, sharpness: number, shrink = 0, feather = 0, options: RefineMatteOptions = {}): Promise<EnginePixels> {
  throwIfCancelled(options.signal);
  const { signal, ...masks } = options;
  const out = await pixelRoad().refine(source, matte, { sharpness, shrink, feather }, masks);
  throwIfCancelled(signal);
  return out;
}
