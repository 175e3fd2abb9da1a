// The watermark page: preview with the layer list on the left, settings on
// the right, a hidden processing panel that exports, and the page handle.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type Ref, type RefObject } from 'react';
import { BatchConfirmDialog, DuplicateIcon, HintToast, useWheelSlider, type BatchStats, type EditorPageHandle, type Hint } from '../../common';
import { removeRaw, storageArea } from '../../common/storage';
import { commands } from '../../framework';
import { ProcessingPanel, type FileNameMode, type PanelHandle, type PanelImage } from '../../library';
import type { WatermarkDrawing } from '../exportRoad';
import { GLOBAL_SEGS_KEY, GLOBAL_TEXTS_KEY } from '../infoCard/memory';
import { defaultWatermarkConfig, MAX_WATERMARK_LAYERS, type WatermarkConfig } from '../layers';
import { sourceFormatOf } from './fieldMaps';
import { LAYER_LIMIT_HINT, batchConfirmText, optionsFromExport } from './pageLogic';
import { PreviewPanel, type PreviewPanelHandle } from './PreviewPanel';
import { useLayerShortcuts } from './useLayerShortcuts';
import { usePageExportSettings } from './usePageExportSettings';
import { WatermarkConfigurator } from './WatermarkConfigurator';
import { WatermarkLayerPanel } from './WatermarkLayerPanel';
import { useWatermarkContext } from './WatermarkProvider';
import './watermark.css';

export interface WatermarkContainerProps {
  onImagesProcessed?: (stats: BatchStats) => void;
  ref?: Ref<EditorPageHandle | null>;
}

const HINT_MS = 1800;

/** Forgets the remembered card values; the stack is reset by the caller. */
function forgetInfoCardMemory(): void {
  removeRaw(GLOBAL_TEXTS_KEY);
  removeRaw(GLOBAL_SEGS_KEY);
  try {
    const area = storageArea() as Storage | null;
    if (!area || typeof area.length !== 'number') return;
    const keys: string[] = [];
    for (let i = 0; i < area.length; i++) {
      const k = area.key(i);
      if (k?.startsWith('infoCard.layer.')) keys.push(k);
    }
    keys.forEach(removeRaw);
  } catch {
    // A blocked storage has nothing to forget.
  }
}

/** A short hint centred over `anchor`'s top, gone after a moment. */
function useHint(anchor: RefObject<HTMLElement | null>) {
  const [shown, setShown] = useState<{ hint: Hint; left?: number; top?: number } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const seq = useRef(0);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const show = useCallback(
    (text: string) => {
      seq.current += 1;
      const r = anchor.current?.getBoundingClientRect();
      setShown({ hint: { id: seq.current, text }, ...(r ? { left: r.left + r.width / 2, top: r.top + 56 } : {}) });
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setShown(null), HINT_MS);
    },
    [anchor],
  );
  return { shown, show };
}

export function WatermarkContainer({ onImagesProcessed, ref }: WatermarkContainerProps) {
  const ctx = useWatermarkContext();
  const { settings, update } = usePageExportSettings();
  const panelRef = useRef<PanelHandle>(null);
  const previewRef = useRef<PreviewPanelHandle>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const leftRef = useRef<HTMLDivElement>(null);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const { shown: hint, show: showHint } = useHint(leftRef);
  useWheelSlider(cardRef);

  const { images, layers, activeLayerId, watermarkConfig, selectedImageId, dispatch } = ctx;
  const selected = images.find((i) => i.id === selectedImageId) ?? null;

  const getDuplicateOffset = useCallback((id: string) => previewRef.current?.getDuplicateOffset(id), []);
  const duplicate = useCallback(
    (id?: string) => {
      if (ctx.layers.length >= MAX_WATERMARK_LAYERS) {
        showHint(LAYER_LIMIT_HINT);
        return;
      }
      const target = id ?? ctx.activeLayerId;
      dispatch({ type: 'duplicateLayer', id: target, offset: getDuplicateOffset(target) });
    },
    [ctx, dispatch, getDuplicateOffset, showHint],
  );

  useLayerShortcuts({
    layers,
    activeLayer: watermarkConfig,
    getDuplicateOffset: (id) => getDuplicateOffset(id),
    pasteLayer: (layer, offset, name) => dispatch({ type: 'pasteLayer', layer, offset, name }),
    removeLayerById: (id) => dispatch({ type: 'removeLayer', id }),
    showHint,
  });

  const startBatch = useCallback(() => {
    if (ctx.images.length > 1) setConfirmOpen(true);
    else panelRef.current?.startBatchProcessing();
  }, [ctx.images.length]);

  useImperativeHandle(
    ref,
    () => ({
      reset: () => ctx.resetWatermarkState(),
      exportCurrentImage: async () => {
        await panelRef.current?.exportCurrentImage();
      },
      startBatchProcessing: startBatch,
      // The library's relay and stash go through the processing panel.
      relayBatch: async (library, onProgress) => (panelRef.current ? panelRef.current.receiveBatch(library, onProgress) : 0),
      stashCurrentImage: async (req) => (panelRef.current ? panelRef.current.stashCurrentImage({ mode: req.mode, replaceId: req.replaceId ?? undefined }) : 'unsupported'),
    }),
    [ctx, startBatch],
  );

  const { recordStats, recordStart: onProcessingStart } = ctx;
  const onStats = useCallback(
    (stats: BatchStats) => {
      recordStats(stats);
      onImagesProcessed?.(stats);
    },
    [recordStats, onImagesProcessed],
  );

  const { setImages } = ctx;
  const onImageUpdate = useCallback((id: string, changes: Partial<PanelImage>) => setImages((list) => list.map((i) => (i.id === id ? { ...i, ...changes } : i))), [setImages]);
  const onConfigChange = useCallback((change: Partial<WatermarkConfig>) => dispatch({ type: 'patchActiveLayer', change }), [dispatch]);
  const onLayerConfigChange = useCallback((id: string, change: Partial<WatermarkConfig>) => dispatch({ type: 'patchLayer', id, change }), [dispatch]);
  const onActiveLayerChange = useCallback((id: string) => dispatch({ type: 'selectLayer', id }), [dispatch]);

  // The panel reads the settings themselves: the provider's copy lags one effect behind a change.
  const panelRun = useMemo(() => optionsFromExport(settings, ctx.processingOptions), [settings, ctx.processingOptions]);

  const pickFolder = useCallback(async () => {
    try {
      const folder = await commands.selectOutputFolder();
      if (folder) update({ outputFolder: folder });
    } catch (err) {
      console.error('[WatermarkContainer] 选择导出文件夹失败', err);
    }
  }, [update]);

  const restoreDefaults = () => {
    forgetInfoCardMemory();
    dispatch({ type: 'resetLayers', config: defaultWatermarkConfig });
  };

  const layerPanel = (
    <WatermarkLayerPanel
      layers={layers}
      activeLayerId={activeLayerId}
      onSelect={onActiveLayerChange}
      onAdd={(layerType) => dispatch({ type: 'addLayer', layerType })}
      onDuplicate={() => duplicate()}
      onRemove={(id) => dispatch({ type: 'removeLayer', id })}
      onToggleVisible={(id) => dispatch({ type: 'toggleLayerVisible', id })}
      onReorder={(fromRow, toRow) => dispatch({ type: 'moveLayerRow', fromRow, toRow })}
      onApplyPreset={(stored) => dispatch({ type: 'replaceLayers', stored })}
    />
  );

  return (
    <div ref={cardRef} className="card watermark-card">
      <div className="card-header">
        <h2 className="card-title">水印设置与预览</h2>
        <button type="button" className="wm-btn wm-btn-small" title="恢复所有水印设置参数为初始状态" onClick={restoreDefaults}>
          恢复默认
        </button>
      </div>
      <div className="watermark-body">
        <div ref={leftRef} className="watermark-left">
          <PreviewPanel
            ref={previewRef}
            mode="watermark"
            images={images}
            selectedImageId={selectedImageId}
            config={watermarkConfig}
            layers={layers}
            activeLayerId={activeLayerId}
            onActiveLayerChange={onActiveLayerChange}
            onLayerConfigChange={onLayerConfigChange}
            onConfigChange={onConfigChange}
            onDuplicateLayer={duplicate}
            onImageUpdate={onImageUpdate}
            layerPanel={layerPanel}
            layerCount={layers.length}
          />
        </div>
        <div className="watermark-right">
          <WatermarkConfigurator
            config={watermarkConfig}
            onConfigChange={onConfigChange}
            exportSettings={settings}
            onExportSettingsChange={update}
            onPickFolder={pickFolder}
            originalFormat={sourceFormatOf(selected?.path)}
            baseImageSize={selected?.originalImage ? { width: selected.originalImage.naturalWidth, height: selected.originalImage.naturalHeight } : null}
            baseImageExif={selected?.exifDateTime}
            baseImageAltitude={selected?.exifAltitude}
            baseImageLatitude={selected?.exifLatitude}
            baseImageLongitude={selected?.exifLongitude}
            layerScopeId={activeLayerId}
          />
        </div>
      </div>
      <div hidden>
        <ProcessingPanel
          ref={panelRef}
          mode="watermark"
          images={images}
          config={{ config: watermarkConfig, layers } satisfies WatermarkDrawing}
          selectedImageId={selectedImageId}
          processingOptions={panelRun.processingOptions}
          outputFolder={settings.outputFolder}
          onOutputFolderChange={(folder) => update({ outputFolder: folder })}
          fileNameMode={panelRun.fileNameMode as FileNameMode}
          customSuffix={settings.customSuffix}
          renameBase={settings.renameBase}
          onImageUpdate={onImageUpdate}
          onStatsUpdate={onStats}
          onProcessingStart={onProcessingStart}
        />
      </div>
      <HintToast hint={hint?.hint ?? null} left={hint?.left} top={hint?.top} />
      {confirmOpen && (
        <BatchConfirmDialog
          title="批量添加水印"
          icon={<DuplicateIcon size={28} />}
          {...batchConfirmText(images.length, layers, settings)}
          onCancel={() => setConfirmOpen(false)}
          onStart={() => {
            setConfirmOpen(false);
            panelRef.current?.startBatchProcessing();
          }}
        />
      )}
    </div>
  );
}
