// The AI erase page: paint what must go, erase it, repeat on the result,
// and apply the same mask to every image.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { useSpaceHeld, isTypingTarget } from '../../../common';
import type { AiRemovePageHandle, BatchStats } from '../../../common/pageTypes';
import { commands } from '../../../framework';
import {
  imageFormatOf,
  loadExportSettings,
  RESET_EVENT,
  saveExportSettings,
  useCurrentLibraryImages,
  useSharedImageContext,
  useSharedImageSelection,
  defaultExportSettings,
  type ExportSettings,
} from '../../../library';
import { aiAlert } from '../../shared/alert';
import { holdPhoto, type HeldPhoto } from '../../shared/photoPicture';
import { DownloadDialog } from '../../shared/ui/DownloadDialog';
import { ensureSpinRule } from '../../shared/ui/spin';
import { useZoomView } from '../../shared/ui/useZoomView';
import { ViewToolbar } from '../../shared/ui/ViewToolbar';
import '../../shared/ui/aipages.css';
import { BRUSH_KEY_STEP, BRUSH_MAX, BRUSH_MIN, configFromExport, formatSize, type MaskPlane } from '../model';
import { useAiRemoveContext } from './AiRemoveProvider';
import { EraseBatchDialog } from './EraseDialogs';
import { EraseHeader } from './EraseHeader';
import { EraseProgress } from './EraseProgress';
import { EraseSidePanel } from './EraseSidePanel';
import { EraseStage } from './EraseStage';
import { useEraseMask } from './useEraseMask';
import { useEraseModels } from './useEraseModels';
import { useEraseRuns } from './useEraseRuns';

export interface AiRemovePageProps {
  onImagesProcessed: (stats: BatchStats) => void;
}

export const AiRemovePage = forwardRef<AiRemovePageHandle, AiRemovePageProps>(function AiRemovePage({ onImagesProcessed }, ref) {
  const ctx = useAiRemoveContext();
  const { config, setConfigField, resultCanvas, setResultCanvas, setHasMask, setProcessing } = ctx;
  const { getImageById } = useSharedImageContext();
  const { selectedImageId } = useSharedImageSelection();
  const libraryImages = useCurrentLibraryImages();
  const image = (selectedImageId ? getImageById(selectedImageId) : undefined) ?? null;

  const [photo, setPhoto] = useState<HeldPhoto | null>(null);
  const [expand, setExpand] = useState(false);
  const [hand, setHand] = useState(false);
  const [compare, setCompare] = useState(false);
  const [batchAsk, setBatchAsk] = useState(false);
  const remembered = useRef<MaskPlane | null>(null);
  const [rememberedTick, setRememberedTick] = useState(0);
  const areaRef = useRef<HTMLDivElement | null>(null);
  const { spaceHeld } = useSpaceHeld(true);

  const [settings, setSettingsState] = useState<ExportSettings>(() => loadExportSettings('airemove'));
  const changeSettings = useCallback((patch: Partial<ExportSettings>) => {
    setSettingsState((s) => {
      const next = { ...s, ...patch };
      saveExportSettings('airemove', next);
      return next;
    });
  }, []);
  // The config follows the export settings' format and quality.
  useEffect(() => {
    const f = configFromExport(settings);
    if (f.format !== config.format) setConfigField('format', f.format);
    if (f.quality !== config.quality) setConfigField('quality', f.quality);
  }, [settings, config.format, config.quality, setConfigField]);

  const mask = useEraseMask(setHasMask);
  const models = useEraseModels();
  const size = useMemo(() => (photo ? { width: photo.width, height: photo.height } : null), [photo]);
  const view = useZoomView(areaRef, size, `${selectedImageId}|${resultCanvas ? 'r' : 's'}|${photo ? 1 : 0}`, compare);

  const runs = useEraseRuns({
    image,
    hasSource: !!photo,
    hasMask: mask.hasMask,
    remembered,
    model: models.usable,
    feather: config.feather,
    quality: config.quality,
    settings,
    onSettings: changeSettings,
    result: resultCanvas,
    setResult: setResultCanvas,
    setProcessing,
    maskPlane: mask.plane,
    clearMask: mask.clear,
    onImagesProcessed,
    onRefit: view.release,
  });
  const running = runs.view.running;

  useEffect(() => ensureSpinRule(), []);

  // Step 1: the selected photo, held whole off the page; a later selection wins.
  const { reset: resetMask } = mask;
  const { release: releaseView } = view;
  const { clearLastText } = runs;
  const lastId = useRef<string | null>(null);
  useEffect(() => {
    clearLastText();
    releaseView();
    if (lastId.current !== selectedImageId) remembered.current = null;
    lastId.current = selectedImageId;
    if (!image) {
      setPhoto(null);
      resetMask(0, 0);
      return undefined;
    }
    let live = true;
    let held: HeldPhoto | null = null;
    holdPhoto(image).then(
      (p) => {
        if (!live) return p.release();
        held = p;
        setPhoto(p);
        resetMask(p.width, p.height);
      },
      (e: unknown) => {
        if (!live) return;
        console.error('[AiRemove] 图片加载失败', image.name, e);
        aiAlert(`图片加载失败：${image.name}`);
      },
    );
    return () => {
      live = false;
      held?.release();
    };
    // Only a new selection (or a changed picture) reloads.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedImageId, image?.objectUrl]);

  useEffect(() => {
    if (!resultCanvas) setCompare(false);
  }, [resultCanvas]);

  const clearResult = useCallback(() => {
    ctx.resetCurrentConfig();
    mask.clear();
    setResultCanvas(null);
    runs.clearLastText();
    view.fit();
  }, [ctx, mask, setResultCanvas, runs, view]);

  const reset = useCallback(() => {
    ctx.resetAiRemoveState();
    mask.clear();
    runs.clearLastText();
    view.fit();
    setSettingsState({ ...defaultExportSettings });
    saveExportSettings('airemove', { ...defaultExportSettings });
  }, [ctx, mask, runs, view]);

  useEffect(() => {
    const onReset = () => reset();
    window.addEventListener(RESET_EVENT, onReset);
    return () => window.removeEventListener(RESET_EVENT, onReset);
  }, [reset]);

  const startBatchProcessing = useCallback(() => {
    if (runs.isRunning()) return;
    if (!remembered.current && !mask.hasMask) return aiAlert('请先用画笔或矩形标记要去掉的区域');
    if (mask.hasMask) remembered.current = mask.plane();
    setRememberedTick((t) => t + 1);
    setBatchAsk(true);
  }, [runs, mask]);

  useImperativeHandle(
    ref,
    () => ({ exportCurrentImage: runs.exportCurrentImage, startBatchProcessing, reset, relayBatch: runs.relay, stashCurrentImage: runs.stash }),
    [runs.exportCurrentImage, startBatchProcessing, reset, runs.relay, runs.stash],
  );

  // What the relay and stash the page's entry offers can do now.
  const canRelay = (!!remembered.current || mask.hasMask) && !!models.usable;
  const canStash = mask.hasMask || !!remembered.current || !!resultCanvas;
  const { setRunnerReady } = ctx;
  useEffect(() => setRunnerReady({ relay: canRelay, stash: canStash }), [canRelay, canStash, setRunnerReady, rememberedTick]);

  // Keys: undo and clear, then tools and brush size.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (isTypingTarget(e.target)) return;
      if (!image || running || compare) return;
      const mod = e.ctrlKey || e.metaKey;
      const key = e.key.toLowerCase();
      if (mod && key === 'z') {
        e.preventDefault();
        mask.undo();
      } else if (mod && key === 'q') {
        e.preventDefault();
        mask.clear();
      } else if (mod || e.altKey) return;
      else if (key === 'b') setConfigField('tool', 'brush');
      else if (key === 'm') setConfigField('tool', 'rect');
      else if (config.tool === 'brush' && (e.key === '[' || e.code === 'BracketLeft')) setConfigField('brushSize', Math.max(BRUSH_MIN, config.brushSize - BRUSH_KEY_STEP));
      else if (config.tool === 'brush' && (e.key === ']' || e.code === 'BracketRight')) setConfigField('brushSize', Math.min(BRUSH_MAX, config.brushSize + BRUSH_KEY_STEP));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [image, running, compare, mask, config.tool, config.brushSize, setConfigField]);

  const pickFolder = () => {
    commands.selectOutputFolder().then(
      (folder) => folder && changeSettings({ outputFolder: folder }),
      () => aiAlert('当前环境不支持选择导出位置（仅桌面版可用）'),
    );
  };

  const originalFormat = useMemo(() => {
    const f = imageFormatOf(image?.path || image?.name);
    return f ? f.toUpperCase() : null;
  }, [image]);

  return (
    <div className="aipage">
      <EraseHeader
        usable={models.usable}
        offered={models.offered}
        download={models.download}
        onDownload={models.askDownload}
        hasResult={!!resultCanvas}
        onClearResult={clearResult}
        running={running}
        hasMask={mask.hasMask}
        hasSource={!!photo}
        onRun={() => void runs.runErase()}
      />
      <div className="aipage-body">
        <div className="aipage-main">
          <ViewToolbar
            view={view}
            hand={hand}
            onHand={() => setHand((h) => !h)}
            handOnTitle="抓手已开启，拖动平移（此时不能涂抹）"
            handOffTitle="开启抓手，拖动平移图片（按住空格临时抓手）"
            compare={compare}
            canCompare={!!resultCanvas}
            compareOffTitle="请先消除后再对比"
            onCompare={() => setCompare((c) => !c)}
          />
          <EraseStage
            areaRef={areaRef}
            photo={photo?.picture ?? null}
            size={size}
            result={resultCanvas}
            mask={mask}
            view={view}
            tool={config.tool}
            brushSize={config.brushSize}
            expand={expand}
            hand={hand}
            spaceHeld={spaceHeld}
            comparing={compare}
            locked={running}
          >
            <EraseProgress running={running} store={runs.progress} modelName={models.usable?.name ?? null} />
          </EraseStage>
        </div>
        <EraseSidePanel
          config={config}
          setField={setConfigField}
          expand={expand}
          onExpand={setExpand}
          comparing={compare}
          undoCount={mask.undoCount}
          onUndo={mask.undo}
          onClear={mask.clear}
          size={size}
          hasMask={mask.hasMask}
          modelName={models.usable?.name ?? null}
          originalFormat={originalFormat}
          hasResult={!!resultCanvas}
          lastText={runs.view.lastText}
          settings={settings}
          onSettings={changeSettings}
          onPickFolder={pickFolder}
        />
      </div>
      {models.confirming ? (
        <DownloadDialog
          title="下载 AI 模型"
          name={models.confirming.name}
          size={formatSize(models.confirming.sizeBytes)}
          usage={models.confirming.description}
          onCancel={models.cancelDownload}
          onStart={() => void models.startDownload()}
        />
      ) : null}
      {batchAsk ? (
        <EraseBatchDialog
          count={libraryImages.length}
          onCancel={() => setBatchAsk(false)}
          onStart={() => {
            setBatchAsk(false);
            void runs.runBatch(libraryImages);
          }}
        />
      ) : null}
    </div>
  );
});
