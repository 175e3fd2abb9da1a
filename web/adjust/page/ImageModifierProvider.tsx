// The adjustment page's state, kept above the page switch so that the
// configuration, selection and counters survive while other pages show.
// Nothing here is stored: the configuration starts from the defaults.
import { createContext, useCallback, useContext, useEffect, useState, type ReactNode } from 'react';
import { useFieldMemo, useProcessingState, type ProcessingControls, type ProcessingState } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import type { FileNameMode, ProcessingOptions } from './outside';
import { defaultModifierConfig, type ImageModifierConfig } from '../engine/config';
import { rebuildImages, type ModifierImage } from './pageImages';

export const defaultModifierProcessingOptions: Readonly<ProcessingOptions> = Object.freeze({ quality: 1, format: 'png', autoFormat: false });

export interface ImageModifierContextValue extends ProcessingState<ProcessingOptions, FileNameMode>, ProcessingControls {
  images: ModifierImage[];
  updateImage: (id: string, patch: Partial<ModifierImage>) => void;
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  imageModifierConfig: ImageModifierConfig;
  setImageModifierConfig: (next: ImageModifierConfig | ((c: ImageModifierConfig) => ImageModifierConfig)) => void;
  resetImageModifierState: () => void;
}

const ImageModifierContext = createContext<ImageModifierContextValue | null>(null);

export function useImageModifierContext(): ImageModifierContextValue {
  const value = useContext(ImageModifierContext);
  if (!value) throw new Error('useImageModifierContext must be used within a ImageModifierProvider');
  return value;
}

const initialOptions = (): ProcessingOptions => ({ ...defaultModifierProcessingOptions });

export function ImageModifierProvider({ children }: { children?: ReactNode }) {
  const shared = useCurrentLibraryImages();
  const { selectedImageId: sharedSelection } = useSharedImageSelection();
  const [images, setImages] = useState<ModifierImage[]>([]);
  const [localSelection, setSelectedImageId] = useState<string | null>(null);
  const [imageModifierConfig, setImageModifierConfig] = useState<ImageModifierConfig>(defaultModifierConfig);
  const processing = useProcessingState<ProcessingOptions, FileNameMode>(initialOptions, 'suffix');

  // Rebuilt only when the ids, object URLs or sizes change (not on every library render).
  const signature = shared.map((s) => `${s.id}\u0000${s.objectUrl}\u0000${s.width}x${s.height}`).join('\u0001');
  useEffect(() => {
    setImages((prev) => rebuildImages(prev, shared));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the signature stands for the list
  }, [signature]);

  const updateImage = useCallback((id: string, patch: Partial<ModifierImage>) => {
    setImages((prev) => prev.map((i) => (i.id === id ? { ...i, ...patch } : i)));
  }, []);

  const { resetProcessing } = processing;
  const resetImageModifierState = useCallback(() => {
    setSelectedImageId(null);
    setImageModifierConfig(defaultModifierConfig());
    resetProcessing();
  }, [resetProcessing]);

  const value = useFieldMemo<ImageModifierContextValue>({
    images,
    updateImage,
    selectedImageId: sharedSelection ?? localSelection,
    setSelectedImageId,
    imageModifierConfig,
    setImageModifierConfig,
    ...processing,
    resetImageModifierState,
  });
  return <ImageModifierContext.Provider value={value}>{children}</ImageModifierContext.Provider>;
}
