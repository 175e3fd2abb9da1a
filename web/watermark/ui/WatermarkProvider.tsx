// The watermark page's state. It sits above the page switch, so the layers,
// options and counts survive while another page is shown.
import { createContext, useCallback, useContext, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import { useFieldMemo, useProcessingState, type ProcessingControls, type ProcessingState } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { syncPanelImages, type ImageSyncState } from '../imageSync';
import { defaultProcessingOptions, defaultWatermarkConfig, type ProcessingOptions, type WatermarkConfig, type WatermarkLayer } from '../layers';
import { useWatermarkLayers } from '../useWatermarkLayers';
import { toPanelImage, type PanelImage } from './panelImage';

type Layers = ReturnType<typeof useWatermarkLayers>;

export interface WatermarkContextValue extends ProcessingState<ProcessingOptions, string>, ProcessingControls {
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
  resetWatermarkState: () => void;
}

const WatermarkContext = createContext<WatermarkContextValue | null>(null);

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

const initialOptions = (): ProcessingOptions => ({ ...defaultProcessingOptions });

export function WatermarkProvider({ children }: { children?: ReactNode }) {
  const [images, setImages] = usePageImages();
  const shared = useSharedImageSelection();
  const [ownSelection, setOwnSelection] = useState<string | null>(null);
  const { activeLayer, setActiveLayerConfig, ...stack } = useWatermarkLayers(defaultWatermarkConfig);
  const processing = useProcessingState<ProcessingOptions, string>(initialOptions, 'suffix');

  const { resetLayers } = stack;
  const { resetProcessing } = processing;
  const resetWatermarkState = useCallback(() => {
    setOwnSelection(null);
    resetLayers(defaultWatermarkConfig);
    resetProcessing();
  }, [resetLayers, resetProcessing]);

  const value = useFieldMemo<WatermarkContextValue>({
    images,
    setImages,
    selectedImageId: shared.selectedImageId ?? ownSelection,
    setSelectedImageId: setOwnSelection,
    watermarkConfig: activeLayer,
    setWatermarkConfig: setActiveLayerConfig,
    ...stack,
    ...processing,
    resetWatermarkState,
  });
  return <WatermarkContext.Provider value={value}>{children}</WatermarkContext.Provider>;
}

export function useWatermarkContext(): WatermarkContextValue {
  const ctx = useContext(WatermarkContext);
  if (!ctx) throw new Error('useWatermarkContext must be used within a WatermarkProvider');
  return ctx;
}
