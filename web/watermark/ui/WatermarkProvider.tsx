// The watermark page's state. It sits above the page switch, so the layers,
// options and counts survive while another page is shown. The image list
// follows the library; everything else is one reducer (pageState).
import { createContext, useCallback, useContext, useMemo, useReducer, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import { processingDispatchers, useFieldMemo, type ProcessingControls, type ProcessingState } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { syncPanelImages, type ImageSyncState } from '../imageSync';
import { activeLayerOf, type ProcessingOptions, type WatermarkLayer } from '../layers';
import { initialWatermarkProcessing, initialWatermarkState, reduceWatermarkPage, type WatermarkAction } from './pageState';
import { toPanelImage, type PanelImage } from './panelImage';

export interface WatermarkContextValue extends ProcessingState<ProcessingOptions, string>, ProcessingControls {
  images: PanelImage[];
  setImages: Dispatch<SetStateAction<PanelImage[]>>;
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  /** The active layer. */
  watermarkConfig: WatermarkLayer;
  layers: WatermarkLayer[];
  activeLayerId: string;
  /** Every layer and selection change goes through here as a named action. */
  dispatch: Dispatch<WatermarkAction>;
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

export function WatermarkProvider({ children }: { children?: ReactNode }) {
  const [images, setImages] = usePageImages();
  const shared = useSharedImageSelection();
  const [state, dispatch] = useReducer(reduceWatermarkPage, undefined, initialWatermarkState);
  const controls = useMemo(() => {
    const processing = processingDispatchers<ProcessingOptions, string>(dispatch, initialWatermarkProcessing);
    return {
      ...processing,
      setSelectedImageId: (id: string | null) => dispatch({ type: 'selectImage', id }),
      resetWatermarkState: () => dispatch({ type: 'resetPage' }),
    };
  }, []);
  const activeLayer = activeLayerOf(state.stack);

  const value = useFieldMemo<WatermarkContextValue>({
    images,
    setImages,
    selectedImageId: shared.selectedImageId ?? state.ownSelection,
    watermarkConfig: activeLayer,
    layers: state.stack.layers,
    activeLayerId: activeLayer.id,
    dispatch,
    ...state.processing,
    ...controls,
  });
  return <WatermarkContext.Provider value={value}>{children}</WatermarkContext.Provider>;
}

export function useWatermarkContext(): WatermarkContextValue {
  const ctx = useContext(WatermarkContext);
  if (!ctx) throw new Error('useWatermarkContext must be used within a WatermarkProvider');
  return ctx;
}
