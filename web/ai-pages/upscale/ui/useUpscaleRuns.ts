// The page's runs: "开始放大", the single export, the batch, the relay and
// the stash. Their state lives in the provider, so a run started here goes
// on (and its result is kept) when the page is left.
import { useCallback, useRef } from 'react';
import type { BatchProgress, BatchResult, BatchStats } from '../../../common/pageTypes';
import type { SharedImage } from '../../../library';
import { useSharedImageContext, useSharedImageSelection } from '../../../library';
import { createFlowHost, showAlert } from '../browserHost';
import { exportCurrent, relayUpscaled, runBatch, stashUpscaled, type EngineProgress, type ResultHost, type UpscaledPicture } from '../flows';
import { upscaleResultKey } from '../model';
import { isCancelled } from '../engineApi';
import { RunProgress } from '../progress';
import { upscaleImage, type RunChoice } from '../runner';
import { RESULT_PREVIEW, useUpscaleContext, type BatchView } from './UpscaleProvider';

const messageOf = (err: unknown) => (err instanceof Error ? err.message : String(err));
export const RUNNING_DROP_MS = 300;

export interface RunCallbacks {
  /** A finished preview run turns the comparison on. */
  onResultShown: () => void;
  /** A failed preview run goes back to the source at 100 %. */
  onFailed: () => void;
}

export function useUpscaleRuns(image: SharedImage | null, images: readonly SharedImage[], onImagesProcessed: (s: BatchStats) => void, callbacks: RunCallbacks) {
  const ctx = useUpscaleContext();
  const { upsertRelayImages, addImagesToFront, replaceImageAsset } = useSharedImageContext();
  const { setSelectedImageId } = useSharedImageSelection();
  const { config, ai, modelId, busy, result, setResult, setSingle, setBatch, setPreviewUrl, setPreviewCached, signal } = ctx;
  const choice: RunChoice = { config, ai, modelId };
  const key = upscaleResultKey(config, ai, modelId);
  // Callbacks run after awaits: they read the latest render's values.
  const latest = useRef({ image, images, choice, key, callbacks, onImagesProcessed });
  latest.current = { image, images, choice, key, callbacks, onImagesProcessed };

  /** Step 2: one upscale with the single run's bar. */
  const runWithProgress = useCallback(
    async (img: SharedImage, run: RunChoice): Promise<UpscaledPicture> => {
      busy.current.single = true;
      const tracker = new RunProgress('single', (v) => setSingle({ running: true, ...v }));
      tracker.begin();
      try {
        return await upscaleImage(img, run, (f, d, t) => tracker.report(f, d, t), signal(), true);
      } finally {
        tracker.end();
        setTimeout(() => {
          busy.current.single = false;
          setSingle((s) => ({ ...s, running: false }));
        }, RUNNING_DROP_MS);
      }
    },
    [busy, setSingle, signal],
  );

  /** Keeps a result when it still belongs to the selected image and the current settings. */
  const keep = useCallback(
    (imageId: string, runKey: string, picture: UpscaledPicture): boolean => {
      const now = latest.current;
      if (now.image?.id !== imageId || now.key !== runKey) {
        picture.release();
        return false;
      }
      setResult({ imageId, key: runKey, picture });
      setPreviewCached(true);
      return true;
    },
    [setResult, setPreviewCached],
  );

  /** "开始放大". */
  const runPreview = useCallback(async () => {
    const { image: img, choice: run, key: runKey, callbacks: cb } = latest.current;
    if (!img || busy.current.single || busy.current.batch) return;
    try {
      const picture = await runWithProgress(img, run);
      if (keep(img.id, runKey, picture)) {
        setPreviewUrl(RESULT_PREVIEW + img.id);
        cb.onResultShown();
      }
    } catch (err) {
      // A run stopped by a reset says nothing.
      if (isCancelled(err)) return;
      console.error('[Upscale] 处理失败:', err);
      setPreviewUrl(img.objectUrl);
      latest.current.callbacks.onFailed();
      showAlert(`放大失败：${messageOf(err)}`);
    }
  }, [busy, runWithProgress, keep, setPreviewUrl]);

  const host = useCallback(
    (up: (img: SharedImage, p?: EngineProgress, s?: AbortSignal) => Promise<UpscaledPicture>) => {
      const s = signal();
      return createFlowHost((img, p) => up(img, p, s), (stats) => latest.current.onImagesProcessed(stats));
    },
    [signal],
  );

  const resultHost = useCallback(
    (run: RunChoice): ResultHost => {
      const h = host((i, p, s) => upscaleImage(i, run, p, s));
      return { upscale: h.upscale, encode: h.encode, now: h.now, toUrl: (b) => URL.createObjectURL(b) };
    },
    [host],
  );

  const exportCurrentImage = useCallback(async (): Promise<boolean> => {
    const { image: img, choice: run, key: runKey } = latest.current;
    const cachedResult = () => {
      const c = result.current;
      return c && img && c.imageId === img.id && c.key === runKey ? c : null;
    };
    // The cached result stays with the page: the export must not let it go.
    const lent = (p: UpscaledPicture): UpscaledPicture => ({ ...p, release: () => undefined });
    const obtain = async () => {
      const hit = cachedResult();
      if (hit) return lent(hit.picture);
      const picture = await runWithProgress(img as SharedImage, run);
      return keep((img as SharedImage).id, runKey, picture) ? lent(picture) : picture;
    };
    return exportCurrent(img, obtain, host((i, p, s) => upscaleImage(i, run, p, s)), showAlert);
  }, [result, runWithProgress, keep, host]);

  /** Per-image bar, tile counter and remaining time of a batch or relay run. */
  const batchHooks = useCallback((scope: BatchView['scope']) => {
    const durations: number[] = [];
    let tracker: RunProgress | null = null;
    const imageStart = (i: number, n: number, name: string) => {
      tracker?.halt();
      tracker = new RunProgress('batch', (v) => setBatch((b) => (b ? { ...b, p: v.progress, tiles: v.tiles, remaining: v.remaining } : b)));
      setBatch({ scope, done: i, total: n, currentName: name, p: 0, tiles: null, remaining: null, durations: [...durations] });
      tracker.begin();
    };
    const engineProgress: EngineProgress = (f, d, t) => tracker?.report(f, d, t);
    const imageDone = (_i: number, ms: number) => {
      durations.push(ms);
      tracker?.end();
    };
    return { imageStart, engineProgress, imageDone, durations, stop: () => tracker?.halt() };
  }, [setBatch]);

  const startBatchProcessing = useCallback(
    async (onProgress?: BatchProgress): Promise<BatchResult> => {
      const { images: list, choice: run } = latest.current;
      if (list.length === 0) return { success: 0, failed: 0, total: 0, canceled: 0 };
      busy.current.batch = true;
      const hooks = batchHooks('all');
      try {
        return await runBatch(list, host((i, p, s) => upscaleImage(i, run, p, s)), { ...hooks, onProgress });
      } finally {
        hooks.stop();
        busy.current.batch = false;
        setBatch(null);
      }
    },
    [busy, host, setBatch, batchHooks],
  );

  const relay = useCallback(
    async (list: readonly SharedImage[], onProgress: (done: number, total: number) => void): Promise<number> => {
      if (list.length === 0 || busy.current.batch) return 0;
      const { choice: run } = latest.current;
      busy.current.batch = true;
      const hooks = batchHooks('relay');
      try {
        return await relayUpscaled(list, resultHost(run), { ...hooks, onProgress, hand: upsertRelayImages });
      } finally {
        hooks.stop();
        busy.current.batch = false;
        setBatch(null);
      }
    },
    [busy, setBatch, batchHooks, resultHost, upsertRelayImages],
  );

  const stash = useCallback(
    async (request: { mode: string; replaceId?: string | null }) => {
      const { image: img, choice: run } = latest.current;
      return stashUpscaled(
        img,
        request,
        resultHost(run),
        { replace: replaceImageAsset, select: setSelectedImageId, addToFront: (i) => addImagesToFront([i]) },
      );
    },
    [resultHost, replaceImageAsset, setSelectedImageId, addImagesToFront],
  );

  return { key, runPreview, exportCurrentImage, startBatchProcessing, relay, stash };
}
