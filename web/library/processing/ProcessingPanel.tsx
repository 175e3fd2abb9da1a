// The page's processing panel: no view of its own (the failure report is
// shown by the report layer beside the sidebar, so it survives a page
// switch); it hands the page's current settings to its engine and offers
// the handle the page and the sidebar drive.
import { forwardRef, useEffect, useImperativeHandle, useRef, useSyncExternalStore } from 'react';
import type { BatchStats } from '../../common/pageTypes';
import type { ImageModifierConfig } from '../../adjust/engine/config';
import type { WatermarkConfig, WatermarkLayer } from '../../watermark/layers';
import { useRelay } from '../RelayProvider';
import { useLibraryImages, useSharedImageContext, useSharedImageSelection } from '../SharedImageProvider';
import type { PanelCallbacks } from './engine';
import { panelEngine } from './panelRuns';
import type { FileNameMode, PanelHandle, PanelImage, PanelMode, PanelSettings, ProcessingOptions } from './types';

export interface ProcessingPanelProps {
  images: readonly PanelImage[];
  config?: WatermarkConfig | ImageModifierConfig;
  layers?: readonly WatermarkLayer[];
  mode: PanelMode;
  selectedImageId: string | null;
  processingOptions: ProcessingOptions;
  outputFolder: string;
  onOutputFolderChange?: (folder: string) => void;
  fileNameMode: FileNameMode;
  customSuffix: string;
  renameBase: string;
  onImageUpdate?: (id: string, patch: Partial<PanelImage>) => void;
  onStatsUpdate?: (stats: BatchStats) => void;
  onProcessingStart?: () => void;
}

const NO_LAYERS: readonly WatermarkLayer[] = [];

function settingsOf(p: ProcessingPanelProps): PanelSettings {
  return {
    mode: p.mode,
    images: p.images,
    selectedImageId: p.selectedImageId,
    watermarkConfig: p.mode === 'watermark' ? (p.config as WatermarkConfig | undefined) : undefined,
    modifierConfig: p.mode === 'modify' ? (p.config as ImageModifierConfig | undefined) : undefined,
    layers: p.layers ?? NO_LAYERS,
    processingOptions: p.processingOptions,
    outputFolder: p.outputFolder,
    fileNameMode: p.fileNameMode,
    customSuffix: p.customSuffix,
    renameBase: p.renameBase,
  };
}

/** Binds the engine to the shared library and to the page's latest callbacks. */
function useLibraryCallbacks(props: ProcessingPanelProps): PanelCallbacks {
  const library = useSharedImageContext();
  const { setSelectedImageId } = useSharedImageSelection();
  const { notifyBatchProcessed } = useRelay();
  const origin = useLibraryImages('origin');
  const relay = useLibraryImages('relay');
  return {
    onStatsUpdate: props.onStatsUpdate,
    onProcessingStart: props.onProcessingStart,
    onOutputFolderChange: props.onOutputFolderChange,
    notifyBatchProcessed,
    libraryImages: (kind) => (kind === 'relay' ? relay : origin),
    upsertRelayImages: library.upsertRelayImages,
    replaceImageAsset: library.replaceImageAsset,
    addImagesToFront: library.addImagesToFront,
    setSelectedImageId,
  };
}

export const ProcessingPanel = forwardRef<PanelHandle, ProcessingPanelProps>(function ProcessingPanel(props, ref) {
  const engine = panelEngine(props.mode);
  const latest = useRef(props);
  latest.current = props;
  const callbacks = useLibraryCallbacks(props);
  // A run that outlives this page keeps reporting through the callbacks it was given last.
  engine.callbacks = callbacks;
  useSyncExternalStore(engine.subscribe, engine.getState);

  useEffect(() => engine.syncImages(props.images), [engine, props.images]);

  useImperativeHandle(
    ref,
    () => ({
      exportCurrentImage: () => engine.exportCurrentImage(settingsOf(latest.current)),
      startBatchProcessing: () => void engine.startBatchProcessing(settingsOf(latest.current)),
      receiveBatch: (library, onProgress) => engine.receiveBatch(settingsOf(latest.current), library, onProgress),
      stashCurrentImage: (args) => engine.stashCurrentImage(settingsOf(latest.current), args),
    }),
    [engine],
  );
  return null;
});
