// "AI 无损放大": the header with its three buttons, the preview and the
// settings column, and the handle the shell, the sidebar and the page's
// relay and stash drive.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import type { BatchStats, UpscalePageHandle } from '../../../common/pageTypes';
import { dialog } from '../../../framework';
import {
  loadExportSettings,
  RESET_EVENT,
  resetExportSettings,
  saveExportSettings,
  useCurrentLibraryImages,
  useLibraryImages,
  useSharedImageSelection,
  type ExportSettings,
} from '../../../library';
import { showAlert } from '../browserHost';
import { computeTargetSize } from '../engineApi';
import { batchRemainingSeconds, batchRemainingText, encodingOf, fitZoom, type Size } from '../model';
import { DownloadConfirm } from './ModelSection';
import { useResultPicture, useSourcePicture } from './useDisplayPicture';
import { useUpscaleModels } from './useUpscaleModels';
import { useUpscaleRuns } from './useUpscaleRuns';
import { RESULT_PREVIEW, useUpscaleContext, type BatchView } from './UpscaleProvider';
import { UpscalePreview, type View } from './UpscalePreview';
import { UpscaleSettings } from './UpscaleSettings';
import { useStore, type Store } from '../../../common/store';
import './upscale.css';

const SPIN_STYLE_ID = 'upscale-spin-keyframes';

/** The spinners' keyframes, added to the document once. */
function addSpinKeyframes(): void {
  if (document.getElementById(SPIN_STYLE_ID)) return;
  const style = document.createElement('style');
  style.id = SPIN_STYLE_ID;
  style.textContent = '@keyframes spin { from { transform: rotate(0deg); } to { transform: rotate(360deg); } }';
  document.head.appendChild(style);
}

/** A batch's banner: it alone renders again as the batch's bar moves. */
function BatchBanner({ batchRun }: { batchRun: Store<BatchView | null> }) {
  const batch = useStore(batchRun, (b) => b);
  if (!batch) return null;
  return (
    <div className="upscale-batch" role="status">
      <div>
        {batch.scope === 'relay' ? '批量接力' : '批量放大并导出'} · 第 {Math.min(batch.done + 1, batch.total)} / {batch.total} 张
      </div>
      <div className="upscale-bar">
        <div className="upscale-bar-fill" style={{ width: `${((batch.done + batch.p / 100) / batch.total) * 100}%` }} />
      </div>
      <div className="upscale-card-sub">
        {batch.currentName || '…'}
        {batch.tiles && batch.tiles.total > 0 ? ` · 第 ${batch.tiles.done} / ${batch.tiles.total} 块` : ''}
        {' · '}
        {batchRemainingText(batchRemainingSeconds(batch.remaining, batch.total, batch.done, batch.durations))}
      </div>
    </div>
  );
}

export interface UpscalePageProps {
  onImagesProcessed: (stats: BatchStats) => void;
}

export const UpscalePage = forwardRef<UpscalePageHandle, UpscalePageProps>(function UpscalePage({ onImagesProcessed }, ref) {
  const ctx = useUpscaleContext();
  const { config, setConfigFields, ai, modelId, previewUrl, setPreviewUrl, previewCached, setPreviewCached, result, setResult, singleRun, batchRun } = ctx;
  const running = useStore(singleRun, (v) => v.running);
  const batching = useStore(batchRun, (b) => b !== null);
  const images = useCurrentLibraryImages();
  const origin = useLibraryImages('origin');
  const relayLib = useLibraryImages('relay');
  const { selectedImageId } = useSharedImageSelection();
  const image = images.find((i) => i.id === selectedImageId) ?? origin.concat(relayLib).find((i) => i.id === selectedImageId) ?? null;

  const [compare, setCompare] = useState(false);
  const [view, setViewState] = useState<View>({ zoom: 100, pan: { x: 0, y: 0 } });
  const [hand, setHand] = useState(true);
  const userZoomed = useRef(false);
  const areaRef = useRef<HTMLDivElement>(null);
  const [exportSettings, setExportSettings] = useState<ExportSettings>(() => loadExportSettings('upscale'));
  const { models, chosenModel, installed, download, confirm, setConfirm, onMode, onModelCard, startDownload } = useUpscaleModels();

  const source = useSourcePicture(image);
  const shownResult = result.current && image && result.current.imageId === image.id && previewCached ? result.current : null;
  const resultPicture = useResultPicture(shownResult);
  const sourceSize: Size | null = image && image.width > 0 && image.height > 0 ? { width: image.width, height: image.height } : source.shown ? { width: source.shown.width, height: source.shown.height } : null;
  const outputSize = sourceSize ? computeTargetSize(sourceSize.width, sourceSize.height, config) : null;

  const setView = useCallback((v: View, byUser: boolean) => {
    if (byUser) userZoomed.current = true;
    setViewState(v);
  }, []);
  const fit = useCallback(() => {
    const el = areaRef.current;
    const pic = source.shown ?? resultPicture.shown;
    const size = pic ? { width: compare ? pic.width * 2 : pic.width, height: pic.height } : null;
    setViewState({ zoom: el ? fitZoom({ width: el.clientWidth, height: el.clientHeight }, size) : 100, pan: { x: 0, y: 0 } });
  }, [source.shown, resultPicture.shown, compare]);

  // A new picture refits the view unless the user has zoomed since the last one.
  const shownKey = `${previewUrl}|${source.shown ? 1 : 0}`;
  const lastShown = useRef('');
  // A finished run shows its comparison at 100 % from its first render: a
  // refit first would have both halves' bitmaps made twice as it arrives.
  const resultArrived = useRef(false);
  useEffect(() => {
    if (shownKey === lastShown.current) return;
    lastShown.current = shownKey;
    if (resultArrived.current) return;
    if (!userZoomed.current) fit();
    userZoomed.current = false;
  }, [shownKey, fit]);
  // The arrival counts for the render it came with only (the shown key may not change).
  useEffect(() => {
    resultArrived.current = false;
  });

  const callbacks = {
    onResultShown: () => {
      resultArrived.current = true;
      userZoomed.current = true;
      setCompare(true);
      setViewState({ zoom: 100, pan: { x: 0, y: 0 } });
    },
    onFailed: () => {
      setCompare(false);
      setViewState({ zoom: 100, pan: { x: 0, y: 0 } });
    },
  };
  const runs = useUpscaleRuns(image, images, onImagesProcessed, callbacks);

  // Selecting another image, or changing what the result depends on, drops the cached result.
  const resultKey = runs.key;
  useEffect(() => {
    const c = result.current;
    if (c && (c.imageId !== selectedImageId || c.key !== resultKey)) {
      setResult(null);
      setPreviewCached(false);
    }
  }, [selectedImageId, resultKey, result, setResult, setPreviewCached]);
  const lastSelected = useRef(selectedImageId);
  useEffect(() => {
    if (lastSelected.current === selectedImageId) return;
    lastSelected.current = selectedImageId;
    setPreviewUrl(image?.objectUrl ?? '');
    setCompare(false);
    // The image is looked up again on every render; its id is what changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedImageId, setPreviewUrl]);

  // Export settings: stored under "upscale", and their format and quality copied into the settings.
  useEffect(() => {
    const { format, quality } = encodingOf(exportSettings);
    if (config.format !== format || config.quality !== quality) setConfigFields({ format, quality });
  }, [exportSettings, config.format, config.quality, setConfigFields]);
  const changeExport = useCallback((patch: Partial<ExportSettings>) => {
    setExportSettings((prev) => {
      const next = { ...prev, ...patch };
      saveExportSettings('upscale', next);
      return next;
    });
  }, []);
  const pickFolder = useCallback(async () => {
    try {
      const folder: unknown = await dialog.open({ directory: true, multiple: false });
      if (typeof folder === 'string' && folder) changeExport({ outputFolder: folder });
    } catch {
      showAlert('当前环境不支持选择导出位置（仅桌面版可用）');
    }
  }, [changeExport]);

  const backToSource = useCallback(() => {
    setPreviewUrl(image?.objectUrl ?? '');
    setCompare(false);
  }, [image, setPreviewUrl]);

  const dropResult = useCallback(() => {
    setResult(null);
    setPreviewCached(false);
  }, [setResult, setPreviewCached]);

  const resetAll = useCallback(() => {
    ctx.abortRuns();
    ctx.resetUpscaleState();
    setCompare(false);
    resetExportSettings(setExportSettings);
    dropResult();
    userZoomed.current = false;
    fit();
  }, [ctx, dropResult, fit]);

  useEffect(() => {
    const onReset = () => resetAll();
    window.addEventListener(RESET_EVENT, onReset);
    return () => window.removeEventListener(RESET_EVENT, onReset);
  }, [resetAll]);

  useEffect(() => addSpinKeyframes(), []);

  // The library's relay reads the library as it is when it runs.
  const lists = useRef({ origin, relay: relayLib });
  lists.current = { origin, relay: relayLib };
  const relayRun = runs.relay;
  useImperativeHandle(
    ref,
    () => ({
      exportCurrentImage: runs.exportCurrentImage,
      startBatchProcessing: runs.startBatchProcessing,
      reset: resetAll,
      relayBatch: (library, onProgress) => relayRun(lists.current[library], onProgress),
      stashCurrentImage: runs.stash,
    }),
    [runs.exportCurrentImage, runs.startBatchProcessing, resetAll, relayRun, runs.stash],
  );

  // No model on disk means nothing can be relayed in AI mode; the page's entry offers the relay with that.
  const modelMissing = ai && !!modelId && !installed[modelId];
  const relayBlocked = ai && (!modelId || !installed[modelId]);
  const { setRelayBlocked } = ctx;
  useEffect(() => setRelayBlocked(relayBlocked), [relayBlocked, setRelayBlocked]);

  const canStart = !!image && !running && !batching && !modelMissing;
  const startLabel = running ? '处理中...' : modelMissing ? '模型准备中…' : '开始放大';
  const runLabel = ai && chosenModel ? chosenModel.name : ai && modelId ? 'AI 模型' : config.method === 'lanczos3' ? 'Lanczos' : '高质量插值';
  const showResult = previewUrl.startsWith(RESULT_PREVIEW) && !!shownResult;

  return (
    <div className="upscale-container">
      <header className="upscale-header">
        <h2>AI 无损放大</h2>
        <div className="upscale-header-buttons">
          {compare ? (
            <button type="button" onClick={backToSource}>
              重置预览
            </button>
          ) : null}
          <button
            type="button"
            disabled={!image || !previewCached}
            title={image && previewCached ? '恢复默认参数、清除预览和对比状态' : '当前图片还没有放大结果可清除'}
            onClick={() => {
              ctx.resetCurrentConfig();
              backToSource();
              resetExportSettings(setExportSettings);
              dropResult();
              fit();
            }}
          >
            清除结果
          </button>
          <button type="button" className="is-primary upscale-start" disabled={!canStart} onClick={() => void runs.runPreview()}>
            {startLabel}
          </button>
        </div>
      </header>
      <BatchBanner batchRun={batchRun} />
      <div className="upscale-body">
        <UpscalePreview
          hasImage={!!image}
          source={source.shown}
          sourceFailed={source.failed}
          result={resultPicture.shown}
          showResult={showResult}
          compare={compare && !!resultPicture.shown}
          outputSize={outputSize}
          view={view}
          onView={setView}
          onFit={fit}
          hand={hand}
          onHand={setHand}
          singleRun={singleRun}
          runLabel={runLabel}
          areaRef={areaRef}
        />
        <UpscaleSettings
          ai={ai}
          models={models}
          installed={installed}
          chosen={modelId}
          download={download}
          onMode={onMode}
          onModel={onModelCard}
          config={config}
          onConfig={setConfigFields}
          source={sourceSize}
          chosenModel={chosenModel}
          exportSettings={exportSettings}
          onExportSettings={changeExport}
          onPickFolder={() => void pickFolder()}
          sourceName={image ? image.path || image.name : null}
        />
      </div>
      {confirm ? <DownloadConfirm model={confirm} onCancel={() => setConfirm(null)} onStart={() => void startDownload(confirm)} /> : null}
    </div>
  );
});
