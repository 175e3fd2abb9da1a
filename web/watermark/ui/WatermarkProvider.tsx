// The watermark page's state. It sits above the page switch, so the layers,
// options and counts survive while another page is shown.
import { createContext, useCallback, useContext, useMemo, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import type { BatchStats } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { syncPanelImages, type ImageSyncState } from '../imageSync';
import { defaultProcessingOptions, defaultWatermarkConfig, type ProcessingOptions, type WatermarkConfig, type WatermarkLayer } from '../layers';
import { useWatermarkLayers } from '../useWatermarkLayers';
import { toPanelImage, type PanelImage } from './panelImage';

type Layers = ReturnType<typeof useWatermarkLayers>;

export interface WatermarkContextValue {
  images: PanelImage[];
  setImages: Dispatch<SetStateAction<PanelImage[]>>;
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  watermarkConfig: WatermarkLayer;
  setWatermarkConfig: Layers['setActiveLayerConfig'];
  layers: WatermarkLayer[];
  activeLayerId: string;
  setActiveLayerId: Layers['setActiveLayerId'];
  updateLayerConfig: Layers['updateLayerConfig'];
  addLayer: Layers['addLayer'];
  duplicateLayerById: Layers['duplicateLayerById'];
  pasteLayer: Layers['pasteLayer'];
  removeLayerById: Layers['removeLayerById'];
  toggleVisibleById: Layers['toggleVisibleById'];
  moveLayerRow: Layers['moveLayerRow'];
  replaceLayers: Layers['replaceLayers'];
  resetLayers: (config?: WatermarkConfig) => void;
  processingOptions: ProcessingOptions;
  setProcessingOptions: Dispatch<SetStateAction<ProcessingOptions>>;
  processingStats: BatchStats;
  setProcessingStats: Dispatch<SetStateAction<BatchStats>>;
  hasProcessedImages: boolean;
  setHasProcessedImages: Dispatch<SetStateAction<boolean>>;
  processingProgress: number;
  setProcessingProgress: Dispatch<SetStateAction<number>>;
  outputFolder: string;
  setOutputFolder: Dispatch<SetStateAction<string>>;
  fileNameMode: string;
  setFileNameMode: Dispatch<SetStateAction<string>>;
  customSuffix: string;
  setCustomSuffix: Dispatch<SetStateAction<string>>;
  resetWatermarkState: () => void;
}

const WatermarkContext = createContext<WatermarkContextValue | null>(null);

const ZERO_STATS: BatchStats = { total: 0, completed: 0, processing: 0, failed: 0 };

/** The page's image list follows the library on show, keeping loaded pictures of unchanged images. */
function usePageImages(): [PanelImage[], Dispatch<SetStateAction<PanelImage[]>>] {
  const library = useCurrentLibraryImages();
  const [sync, setSync] = useState<ImageSyncState<PanelImage>>({ images: [], keys: new Map() });
  const next = syncPanelImages(sync, library, toPanelImage, (p) => p.id);
  // Adjusting state while rendering: React re-renders at once without showing the stale list.
  if (next !== sync) setSync(next);
  const setImages = useCallback<Dispatch<SetStateAction<PanelImage[]>>>(
    (action) => setSync((s) => ({ ...s, images: typeof action === 'function' ? action(s.images) : action })),
    [],
  );
  return [next.images, setImages];
}

export function WatermarkProvider({ children }: { children?: ReactNode }) {
  const [images, setImages] = usePageImages();
  const shared = useSharedImageSelection();
  const [ownSelection, setOwnSelection] = useState<string | null>(null);
  const stack = useWatermarkLayers(defaultWatermarkConfig);
  const [processingOptions, setProcessingOptions] = useState<ProcessingOptions>({ ...defaultProcessingOptions });
  const [processingStats, setProcessingStats] = useState<BatchStats>(ZERO_STATS);
  const [hasProcessedImages, setHasProcessedImages] = useState(false);
  const [processingProgress, setProcessingProgress] = useState(0);
  const [outputFolder, setOutputFolder] = useState('');
  const [fileNameMode, setFileNameMode] = useState('suffix');
  const [customSuffix, setCustomSuffix] = useState('');
  const {
    layers,
    activeLayer,
    activeLayerId,
    setActiveLayerConfig,
    setActiveLayerId,
    updateLayerConfig,
    addLayer,
    duplicateLayerById,
    pasteLayer,
    removeLayerById,
    toggleVisibleById,
    moveLayerRow,
    replaceLayers,
    resetLayers,
  } = stack;

  const resetWatermarkState = useCallback(() => {
    setOwnSelection(null);
    resetLayers(defaultWatermarkConfig);
    setProcessingOptions({ ...defaultProcessingOptions });
    setProcessingStats(ZERO_STATS);
    setHasProcessedImages(false);
    setProcessingProgress(0);
    setOutputFolder('');
    setFileNameMode('suffix');
    setCustomSuffix('');
  }, [resetLayers]);

  const selectedImageId = shared.selectedImageId ?? ownSelection;
  const value = useMemo<WatermarkContextValue>(
    () => ({
      images,
      setImages,
      selectedImageId,
      setSelectedImageId: setOwnSelection,
      watermarkConfig: activeLayer,
      setWatermarkConfig: setActiveLayerConfig,
      layers,
      activeLayerId,
      setActiveLayerId,
      updateLayerConfig,
      addLayer,
      duplicateLayerById,
      pasteLayer,
      removeLayerById,
      toggleVisibleById,
      moveLayerRow,
      replaceLayers,
      resetLayers,
      processingOptions,
      setProcessingOptions,
      processingStats,
      setProcessingStats,
      hasProcessedImages,
      setHasProcessedImages,
      processingProgress,
      setProcessingProgress,
      outputFolder,
      setOutputFolder,
      fileNameMode,
      setFileNameMode,
      customSuffix,
      setCustomSuffix,
      resetWatermarkState,
    }),
    [
      images,
      setImages,
      selectedImageId,
      activeLayer,
      setActiveLayerConfig,
      layers,
      activeLayerId,
      setActiveLayerId,
      updateLayerConfig,
      addLayer,
      duplicateLayerById,
      pasteLayer,
      removeLayerById,
      toggleVisibleById,
      moveLayerRow,
      replaceLayers,
      resetLayers,
      processingOptions, processingStats, hasProcessedImages, processingProgress, outputFolder, fileNameMode, customSuffix, resetWatermarkState],
  );
  return <WatermarkContext.Provider value={value}>{children}</WatermarkContext.Provider>;
}

export function useWatermarkContext(): WatermarkContextValue {
  const ctx = useContext(WatermarkContext);
  if (!ctx) throw new Error('useWatermarkContext must be used within a WatermarkProvider');
  return ctx;
}
