// The adjustment page: one configuration edited through three panels, each
// previewing and exporting only its own effect, with the EXIF editor as the
// tab's other sub-mode.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type RefObject } from 'react';
import { useWheelSlider, type BatchStats, type EditorPageHandle, type ExifPageHandle } from '../../common';
import { imageFormatOf } from '../../library';
import { PreviewPanel, ProcessingPanel, type PanelHandle } from './outside';
import type { ImageModifierConfig, PerspectiveCorners, PerspectiveStyle } from '../engine/config';
import { ModifyArea } from '../exif';
import { ImageModifierPanel } from '../ui/ImageModifierPanel';
import { BatchConfirmDialog } from './BatchConfirmDialog';
import { batchSummaryLines } from './batchSummary';
import { effectiveModifierConfig, followSelectedSize, resetPanelConfig, type ModifierPanel } from './effectiveConfig';
import { useImageModifierContext } from './ImageModifierProvider';
import { ModifyHeader } from './ModifyHeader';
import { PERSPECTIVE_OFF, enterPerspective, exitPerspective, type PerspectiveState } from './perspectiveMode';
import { useAutoDetect } from './useAutoDetect';
import { usePageRegistrations } from './usePageRegistrations';
import { runSettingsOf } from './panelExport';
import { usePanelExportSettings } from './usePanelExportSettings';
import { pageProbe } from './testProbe';
import './adjust.css';

export type ModifierSubMode = 'adjust' | 'exif';

export interface ImageModifierContainerProps {
  onImagesProcessed: (stats: BatchStats) => void;
  subMode: ModifierSubMode;
  onSubModeChange: (mode: ModifierSubMode) => void;
  adjustPanel: ModifierPanel;
  onAdjustPanelChange: (panel: ModifierPanel) => void;
  exifContainerRef: RefObject<ExifPageHandle | null>;
}

/** Merges a change; a key given as undefined is removed. */
function mergeConfig(config: ImageModifierConfig, change: Partial<ImageModifierConfig>): ImageModifierConfig {
  const out = { ...config, ...change } as ImageModifierConfig & Record<string, unknown>;
  for (const [k, v] of Object.entries(change)) if (v === undefined) delete out[k];
  return out;
}

export const ImageModifierContainer = forwardRef<EditorPageHandle, ImageModifierContainerProps>(function ImageModifierContainer(props, ref) {
  const { subMode, adjustPanel: panel, exifContainerRef } = props;
  const ctx = useImageModifierContext();
  const { images, selectedImageId, imageModifierConfig: config, setImageModifierConfig: setConfig } = ctx;
  const panelRef = useRef<PanelHandle | null>(null);
  const cardRef = useRef<HTMLDivElement | null>(null);
  const exifPageRef = useRef<EditorPageHandle | null>(null);
  const [perspective, setPerspective] = useState<PerspectiveState>(PERSPECTIVE_OFF);
  const [confirmOpen, setConfirmOpen] = useState(false);
  useWheelSlider(cardRef);

  const adjusting = subMode === 'adjust';
  const selected = images.find((i) => i.id === selectedImageId);
  const latestConfig = useRef(config);
  latestConfig.current = config;
  const changeConfig = useCallback((change: Partial<ImageModifierConfig>) => setConfig((c) => mergeConfig(c, change)), [setConfig]);

  const { exportSettings, changeExportSettings, pickFolder } = usePanelExportSettings(panel, {
    setConfig,
    setFileNameMode: ctx.setFileNameMode,
    setCustomSuffix: ctx.setCustomSuffix,
    setOutputFolder: ctx.setOutputFolder,
  });

  // Derived at render time from the shown panel's record, so an export that
  // follows a settings change at once still gets the new format and folder.
  const run = useMemo(() => runSettingsOf(exportSettings), [exportSettings]);
  const effective = useMemo(() => ({ ...effectiveModifierConfig(config, panel), format: run.format, quality: run.quality }), [config, panel, run]);

  // The output size follows a newly selected picture once per selection change.
  const followed = useRef<string | null>(null);
  useEffect(() => {
    if (!selected || followed.current === selected.id || !selected.width || !selected.height) return;
    followed.current = selected.id;
    const { width, height } = selected;
    setConfig((c) => followSelectedSize(c, width, height));
  }, [selected, setConfig]);

  const enter = useCallback(
    (style: PerspectiveStyle, remembered?: ImageModifierConfig) => {
      setConfig((c) => {
        const next = enterPerspective(c, style, remembered ?? c);
        setPerspective(next.state);
        return next.config;
      });
    },
    [setConfig],
  );
  const exit = useCallback(
    (how: 'confirm' | 'cancel') => {
      setConfig((c) => exitPerspective(c, perspective, how));
      setPerspective(PERSPECTIVE_OFF);
    },
    [perspective, setConfig],
  );
  // Framing belongs to the rotate panel: leaving it keeps the corners as they are.
  useEffect(() => {
    if (perspective.on && !(adjusting && panel === 'rotate')) setPerspective(PERSPECTIVE_OFF);
  }, [adjusting, panel, perspective.on]);

  const onFound = useCallback(
    (corners: PerspectiveCorners) => {
      setConfig((c) => {
        const detected: ImageModifierConfig = { ...c, perspectiveCorners: corners, perspectiveStyle: 'rectify' };
        setPerspective({ on: true, saved: detected });
        return detected;
      });
    },
    [setConfig],
  );
  const { autoDetectState, runAutoDetect, clearAutoDetect } = useAutoDetect(selected, config, onFound);

  // The shell's reset also leaves the corner framing and forgets the detection message.
  const resetPage = useCallback(() => {
    setPerspective(PERSPECTIVE_OFF);
    clearAutoDetect();
    ctx.resetImageModifierState();
  }, [clearAutoDetect, ctx]);

  const onStats = useCallback(
    (stats: BatchStats) => {
      ctx.setProcessingStats(stats);
      if (stats.total > 0 && (stats.completed > 0 || stats.processing > 0)) ctx.setHasProcessedImages(true);
      ctx.setProcessingProgress(stats.total > 0 ? (stats.completed / stats.total) * 100 : 0);
      props.onImagesProcessed(stats);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the setters are stable
    [props.onImagesProcessed],
  );

  usePageRegistrations(adjusting, panelRef);

  useEffect(() => {
    pageProbe.config = () => latestConfig.current;
    pageProbe.patchConfig = changeConfig;
    pageProbe.reset = resetPage;
  }, [changeConfig, resetPage]);

  const startBatch = useCallback(() => {
    if (images.length > 1) setConfirmOpen(true);
    else panelRef.current?.startBatchProcessing();
  }, [images.length]);

  useImperativeHandle(
    ref,
    () => ({
      reset: () => (subMode === 'exif' ? exifContainerRef.current?.reset() : resetPage()),
      exportCurrentImage: async () => {
        if (subMode === 'exif') await exifContainerRef.current?.exportCurrentImage();
        else await panelRef.current?.exportCurrentImage();
      },
      startBatchProcessing: async () => {
        if (subMode === 'exif') await exifContainerRef.current?.startBatchProcessing();
        else startBatch();
      },
    }),
    [subMode, exifContainerRef, resetPage, startBatch],
  );

  const sample = selected?.objectUrl || images[0]?.objectUrl || undefined;
  const processing = (
    <ProcessingPanel
      ref={panelRef}
      mode="modify"
      images={images}
      config={effective}
      selectedImageId={selectedImageId}
      processingOptions={ctx.processingOptions}
      outputFolder={run.outputFolder}
      onOutputFolderChange={(folder: string) => changeExportSettings({ outputFolder: folder })}
      fileNameMode={run.fileNameMode}
      customSuffix={run.customSuffix}
      renameBase={run.renameBase}
      onImageUpdate={ctx.updateImage}
      onStatsUpdate={onStats}
      onProcessingStart={() => {
        ctx.setHasProcessedImages(true);
        ctx.setProcessingProgress(0);
      }}
    />
  );

  if (!adjusting) {
    return (
      <>
        <ModifyArea
          subMode={subMode}
          onSubModeChange={props.onSubModeChange}
          adjustPanel={panel}
          onAdjustPanelChange={props.onAdjustPanelChange}
          exifRef={exifContainerRef}
          pageRef={exifPageRef}
          onImagesProcessed={props.onImagesProcessed}
        />
        {processing}
      </>
    );
  }

  return (
    <div className="modify-page image-modifier-page" ref={cardRef}>
      <ModifyHeader
        panel={panel}
        onPanel={props.onAdjustPanelChange}
        onExif={() => props.onSubModeChange('exif')}
        onReset={() => setConfig((c) => resetPanelConfig(c, panel))}
      />
      <div className="im-body">
        <div className="im-preview">
          <PreviewPanel
            mode="modify"
            images={images}
            config={effective}
            selectedImageId={selectedImageId}
            onConfigChange={(change) => changeConfig(change as Partial<ImageModifierConfig>)}
            onImageUpdate={ctx.updateImage}
            perspectiveMode={perspective.on}
            onPerspectiveExit={exit}
            guideTab={panel}
            viewResetKey={panel}
          />
        </div>
        <div className="im-settings">
          <ImageModifierPanel
            config={config}
            onConfigChange={changeConfig}
            exportSettings={exportSettings}
            onExportSettingsChange={changeExportSettings}
            onPickFolder={() => void pickFolder()}
            originalFormat={selected ? imageFormatOf(selected.path || selected.name) : null}
            presetSampleSrc={sample}
            panel={panel}
            perspectiveMode={perspective.on}
            perspectiveStyle={config.perspectiveStyle}
            onEnterPerspective={() => enter('rectify')}
            onEnterSkew={() => enter('skew')}
            onExitPerspective={exit}
            autoDetectState={autoDetectState}
            onAutoDetectCorners={() => void runAutoDetect()}
          />
        </div>
      </div>
      {processing}
      {confirmOpen ? (
        <BatchConfirmDialog
          count={images.length}
          lines={batchSummaryLines(effective, panel, exportSettings)}
          onCancel={() => setConfirmOpen(false)}
          onStart={() => {
            setConfirmOpen(false);
            panelRef.current?.startBatchProcessing();
          }}
        />
      ) : null}
    </div>
  );
});
