// The adjustment page's state, kept above the page switch so that the
// configuration, selection and counters survive while other pages show.
// Nothing here is stored: the configuration starts from the defaults. The
// state is one reducer (pageState); the image records follow the library.
import { createContext, useContext, useEffect, useMemo, useReducer, type Dispatch, type ReactNode } from 'react';
import { processingDispatchers, useFieldMemo, type ProcessingControls, type ProcessingState } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import type { FileNameMode, ProcessingOptions } from './outside';
import type { ImageModifierConfig } from '../engine/config';
import type { ModifierImage } from './pageImages';
import type { PerspectiveState } from './perspectiveMode';
import { initialModifierProcessing, initialModifierState, reduceModifierPage, type ModifierAction } from './pageState';

export { defaultModifierProcessingOptions } from './pageState';

export interface ImageModifierContextValue extends ProcessingState<ProcessingOptions, FileNameMode>, ProcessingControls {
  images: ModifierImage[];
  updateImage: (id: string, patch: Partial<ModifierImage>) => void;
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  imageModifierConfig: ImageModifierConfig;
  perspective: PerspectiveState;
  /** Every configuration and framing change goes through here as a named action. */
  dispatch: Dispatch<ModifierAction>;
  resetImageModifierState: () => void;
}

const ImageModifierContext = createContext<ImageModifierContextValue | null>(null);

export function useImageModifierContext(): ImageModifierContextValue {
  const value = useContext(ImageModifierContext);
  if (!value) throw new Error('useImageModifierContext must be used within a ImageModifierProvider');
  return value;
}

export function ImageModifierProvider({ children }: { children?: ReactNode }) {
  const shared = useCurrentLibraryImages();
  const { selectedImageId: sharedSelection } = useSharedImageSelection();
  const [state, dispatch] = useReducer(reduceModifierPage, undefined, initialModifierState);

  // Rebuilt only when the ids, object URLs or sizes change (not on every library render).
  const signature = shared.map((s) => `${s.id}\u0000${s.objectUrl}\u0000${s.width}x${s.height}`).join('\u0001');
  useEffect(() => {
    dispatch({ type: 'syncImages', shared });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the signature stands for the list
  }, [signature]);

  const controls = useMemo(
    () => ({
      ...processingDispatchers<ProcessingOptions, FileNameMode>(dispatch, initialModifierProcessing),
      updateImage: (id: string, patch: Partial<ModifierImage>) => dispatch({ type: 'updateImage', id, patch }),
      setSelectedImageId: (id: string | null) => dispatch({ type: 'selectImage', id }),
      resetImageModifierState: () => dispatch({ type: 'resetPage' }),
    }),
    [],
  );

  const value = useFieldMemo<ImageModifierContextValue>({
    images: state.images,
    selectedImageId: sharedSelection ?? state.ownSelection,
    imageModifierConfig: state.config,
    perspective: state.perspective,
    dispatch,
    ...state.processing,
    ...controls,
  });
  return <ImageModifierContext.Provider value={value}>{children}</ImageModifierContext.Provider>;
}
