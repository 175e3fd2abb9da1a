// The erase page's runs: one erase of the selected picture with its creeping
// bar, the batch into files, the relay and the stash, and the single export.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ModelEntry } from '../../../ai';
import type { BatchStats } from '../../../common/pageTypes';
import { dialog, encodeImage, encodeImageToFile } from '../../../framework';
import type { EnginePixels } from '../../../imaging/canvas';
import {
  makeImageId,
  planExportFile,
  stripExtension,
  useSharedImageContext,
  useSharedImageSelection,
  type ExportSettings,
  type LibraryKind,
  type SharedImage,
  type StashRequest,
  type StashResult,
} from '../../../library';
import { BATCH_PACING_MS, yieldFrames } from '../../../library';
import { aiAlert, errorMessage } from '../../shared/alert';
import { aiEngines } from '../../shared/engines';
import { defaultExportHost, exportWithPlan, planLacksPlace, type ExportRoadHost } from '../../shared/exportRoad';
import { eraseWithMaskBatch, type BatchReport } from '../batch';
import { batchPictures, handOverCopy, loadPicture, releasePicture, type BatchPicture } from '../runPictures';
import { RunProgressStore } from '../runProgress';
import {
  applyReport,
  creepTick,
  CREEP_MS,
  ERASE_SUFFIX,
  imageRemaining,
  lastResultText,
  RUN_FLAG_HOLD_MS,
  singleRemaining,
  STASH_SUFFIX,
  stretchPlane,
  type CreepState,
  type MaskPlane,
} from '../model';

/** What the page renders of its runs; the bar's figures live in `progress` and render only the bar. */
export interface RunView {
  running: boolean;
  lastText: string;
}

const IDLE: RunView = { running: false, lastText: '' };

export interface EraseRunInputs {
  image: SharedImage | null;
  /** The selected photo is loaded (it is read again, whole, only for a run). */
  hasSource: boolean;
  hasMask: boolean;
  remembered: React.RefObject<MaskPlane | null>;
  model: ModelEntry | null;
  feather: number;
  quality: number;
  settings: ExportSettings;
  onSettings: (patch: Partial<ExportSettings>) => void;
  result: EnginePixels | null;
  setResult: (result: EnginePixels | null) => void;
  setProcessing: (on: boolean) => void;
  maskPlane: () => MaskPlane | null;
  clearMask: () => void;
  onImagesProcessed: (stats: BatchStats) => void;
  onRefit: () => void;
}

/** The painted plane as the engine reads it, at the size of the picture it is run on. */
const maskAt = (plane: MaskPlane, width: number, height: number): MaskPlane => stretchPlane(plane, width, height);

/** The picture a run works on: a copy of the last result, else the photo read whole for this run alone. */
async function runSource(image: SharedImage, result: EnginePixels | null): Promise<{ picture: BatchPicture; done: () => void }> {
  const picture = result ? await handOverCopy(result) : await loadPicture(image);
  return { picture, done: () => releasePicture(picture) };
}

/** The app's export road, lending the result's pixels to the host (they are not changed while it copies them). */
function lendingHost(image: SharedImage): ExportRoadHost {
  return {
    ...defaultExportHost(image),
    encode: (source, type, quality) => encodeImage(source, type, quality, { lendPixels: true }),
    encodeToFile: (source, type, quality, path) => encodeImageToFile(source, type, quality, path, { lendPixels: true }),
  };
}

export function useEraseRuns(input: EraseRunInputs) {
  const [view, setView] = useState<RunView>(IDLE);
  const [progress] = useState(() => new RunProgressStore());
  const runningRef = useRef(false);
  const creepRef = useRef<ReturnType<typeof setInterval> | null>(null);
  const lastModelMsRef = useRef<number | null>(null);
  const latest = useRef(input);
  latest.current = input;
  const { upsertRelayImages, addImagesToFront, replaceImageAsset, images: allImages } = useSharedImageContext();
  const { setSelectedImageId } = useSharedImageSelection();

  const stopCreep = () => {
    if (creepRef.current) clearInterval(creepRef.current);
    creepRef.current = null;
  };
  useEffect(() => stopCreep, []);

  const setRunning = useCallback((on: boolean) => {
    runningRef.current = on;
    latest.current.setProcessing(on);
    setView((v) => ({ ...v, running: on }));
  }, []);

  const endRun = useCallback(() => {
    stopCreep();
    setTimeout(() => {
      runningRef.current = false;
      latest.current.setProcessing(false);
      setView((v) => ({ ...v, running: false }));
    }, RUN_FLAG_HOLD_MS);
  }, []);

  /** Step 3: one erase of the shown picture; the result canvas, or null. */
  const runErase = useCallback(async (): Promise<EnginePixels | null> => {
    if (runningRef.current) return null;
    const { image, hasSource, result, hasMask, remembered, model, feather, maskPlane } = latest.current;
    const plane = maskPlane();
    if (!image || !hasSource || !plane) return aiAlert('请先从下方图片库选择一张图片'), null;
    if (!hasMask && !remembered.current) return aiAlert('还没有标记要去掉的区域\n\n请在图片上用画笔涂抹，或用矩形框选住要去掉的内容'), null;
    if (!model) return aiAlert('没有可用的 AI 模型'), null;
    setRunning(true);
    let creep: CreepState = { progress: 0, tick: 0, modelRunning: false };
    let clock = performance.now();
    const publish = (remaining: number | null | undefined) =>
      progress.update((v) => ({ progress: creep.progress, modelRunning: creep.modelRunning, remaining: remaining === undefined ? v.remaining : remaining, batch: null }));
    const remainingNow = () => singleRemaining(creep.progress, (performance.now() - clock) / 1000, lastModelMsRef.current);
    publish(null);
    stopCreep();
    creepRef.current = setInterval(() => {
      creep = creepTick(creep);
      publish(remainingNow());
    }, CREEP_MS);
    let source: Awaited<ReturnType<typeof runSource>> | null = null;
    try {
      await yieldFrames(BATCH_PACING_MS);
      source = await runSource(image, result);
      const { width, height } = source.picture;
      const out = await aiEngines().runInpaint(model, source.picture, maskAt(plane, width, height), {
        feather,
        onProgress: (f) => {
          const r = applyReport(creep, f);
          creep = r.state;
          if (r.modelStarted) {
            clock = performance.now();
            publish(null);
          } else publish(remainingNow());
        },
      });
      source.done();
      source = null;
      const i = latest.current;
      i.setResult(out.pixels);
      remembered.current = plane;
      i.clearMask();
      lastModelMsRef.current = out.runMs;
      progress.update({ progress: 100 });
      setView((v) => ({ ...v, lastText: lastResultText(model.name, out.provider, out.elapsedMs) }));
      i.onRefit();
      return out.pixels;
    } catch (e) {
      console.error('[AiRemove] 消除失败:', e);
      latest.current.setResult(null);
      setView((v) => ({ ...v, lastText: '' }));
      aiAlert(`消除失败：${errorMessage(e)}`);
      return null;
    } finally {
      source?.done();
      endRun();
    }
  }, [setRunning, endRun, progress]);

  const report = (stats: BatchStats) => latest.current.onImagesProcessed(stats);

  /** Step 7: the shown result (made first when there is none) written as the export settings say. */
  const exportCurrentImage = useCallback(async (): Promise<boolean> => {
    const image = latest.current.image;
    if (!image) return false;
    const result = latest.current.result ?? (await runErase());
    if (!result) {
      report({ completed: 0, processing: 0, failed: 0, total: 0 });
      return false;
    }
    report({ completed: 0, processing: 1, failed: 0, total: 1 });
    const plan = planExportFile(latest.current.settings, image.name, image.path, ERASE_SUFFIX, image.sourceDir);
    try {
      const outcome = await exportWithPlan(result, plan, image.path, lendingHost(image));
      if (outcome === 'canceled') {
        report({ completed: 0, processing: 0, failed: 0, total: 0 });
        return false;
      }
      report({ completed: 1, processing: 0, failed: 0, total: 1 });
      return true;
    } catch (e) {
      console.error('[AiRemove] 导出失败:', e);
      aiAlert(`导出失败：${errorMessage(e)}`);
      report({ completed: 0, processing: 0, failed: 1, total: 1 });
      return false;
    }
  }, [runErase]);

  const batchMask = () => latest.current.remembered.current ?? latest.current.maskPlane();

  /** Steps 4 and 5: the mask over every image of the library on show, written as each finishes. */
  const runBatch = useCallback(
    async (images: readonly SharedImage[]) => {
      if (runningRef.current) return;
      const { model, settings } = latest.current;
      if (!model) return aiAlert('没有可用的 AI 模型');
      if (images.length === 0) return aiAlert('图库里没有图片');
      let folder = '';
      if (images.some((img) => planLacksPlace(planExportFile(settings, img.name, img.path, ERASE_SUFFIX, img.sourceDir)))) {
        let picked: string | null;
        try {
          picked = await dialog.open({ directory: true, multiple: false });
        } catch {
          return aiAlert('当前环境不支持选择导出位置（仅桌面版可用）');
        }
        if (!picked) return;
        folder = picked;
        latest.current.onSettings({ outputFolder: picked });
      }
      const n = images.length;
      setRunning(true);
      let clock = performance.now();
      progress.update({ batch: { scope: 'batch', done: 0, total: n, currentName: '', p: 0, avgMs: null }, remaining: null });
      // The sidebar's counts change once per image, not with each step of one.
      let reported = -1;
      try {
        const result = await eraseWithMaskBatch({
          images,
          mask: batchMask(),
          model,
          folder,
          settings: { ...settings, outputFolder: folder || settings.outputFolder },
          quality: latest.current.quality,
          upsertRelayImages,
          deps: batchPictures(),
          onProgress: (r: BatchReport) => {
            if (r.p === 0) clock = performance.now();
            const pct = Math.round(100 * r.p);
            progress.update({ batch: { scope: 'batch', ...r }, remaining: r.p === 0 ? null : imageRemaining(pct, (performance.now() - clock) / 1000) });
            if (r.done !== reported) report({ completed: Math.max(r.done - 1, 0), processing: 1, failed: 0, total: r.total });
            reported = r.done;
          },
        });
        report({ completed: result.ok, processing: 0, failed: result.failed, total: result.total });
      } catch (e) {
        console.error('[AiRemove] 批量消除失败:', e);
        aiAlert(`批量消除失败：${errorMessage(e)}`);
      } finally {
        setRunning(false);
        progress.update({ batch: null, remaining: null });
      }
    },
    [setRunning, upsertRelayImages, progress],
  );

  /** Step 6: the relay runner. */
  const relay = useCallback(
    async (library: LibraryKind, onProgress: (done: number, total: number) => void): Promise<number> => {
      const images = allImages.filter((i) => (i.library === 'relay' ? 'relay' : 'origin') === library);
      if (images.length === 0 || runningRef.current) return 0;
      onProgress(0, images.length);
      setRunning(true);
      let clock = performance.now();
      try {
        const result = await eraseWithMaskBatch({
          images,
          mask: batchMask(),
          model: latest.current.model,
          settings: latest.current.settings,
          quality: latest.current.quality,
          upsertRelayImages,
          deps: batchPictures(),
          onProgress: (r) => {
            onProgress(r.done, r.total);
            if (r.p === 0) clock = performance.now();
            const pct = Math.round(100 * r.p);
            const remaining = pct > 3 && pct < 100 ? Math.round(((performance.now() - clock) / 1000 / pct) * (100 - pct)) : null;
            progress.update({ batch: { scope: 'relay', ...r }, remaining });
          },
        });
        return result.ok;
      } catch (e) {
        console.error('[AiRemove] 批量接力失败:', e);
        return 0;
      } finally {
        setRunning(false);
        progress.update({ remaining: null, batch: null });
      }
    },
    [allImages, setRunning, upsertRelayImages, progress],
  );

  /** Step 8: the stash runner. */
  const stash = useCallback(
    async ({ mode, replaceId }: StashRequest): Promise<StashResult> => {
      const { image, hasMask, hasSource, model, feather, result, maskPlane } = latest.current;
      if (!image) return 'empty';
      const plane = hasMask ? maskPlane() : null;
      if (plane ? !hasSource || !model : !result) return 'unsupported';
      try {
        let pixels: EnginePixels;
        if (plane && model) {
          const source = await runSource(image, null);
          try {
            pixels = (await aiEngines().runInpaint(model, source.picture, maskAt(plane, source.picture.width, source.picture.height), { feather })).pixels;
          } finally {
            source.done();
          }
        } else pixels = result as EnginePixels;
        const bytes = await encodeImage(pixels, 'image/png', 1, { lendPixels: true });
        const blob = new Blob([bytes as BlobPart], { type: 'image/png' });
        const name = `${stripExtension(image.name)}${STASH_SUFFIX}.png`;
        const asset = { name, objectUrl: URL.createObjectURL(blob), size: blob.size, width: pixels.width, height: pixels.height, mimeType: 'image/png', sourceBlob: blob, stashed: true };
        if (mode === 'replace' && replaceId) {
          replaceImageAsset(replaceId, asset);
          setSelectedImageId(replaceId);
        } else {
          addImagesToFront([{ ...asset, id: makeImageId('airemove-stash'), path: undefined, sourceDir: image.sourceDir, stashedFrom: image.id }]);
        }
        return 'ok';
      } catch (e) {
        console.error('[AiRemove] 接力当前消除结果失败:', e);
        return 'error';
      }
    },
    [addImagesToFront, replaceImageAsset, setSelectedImageId],
  );

  const clearLastText = useCallback(() => setView((v) => ({ ...v, lastText: '' })), []);

  return { view, progress, runErase, exportCurrentImage, runBatch, relay, stash, clearLastText, isRunning: () => runningRef.current };
}

