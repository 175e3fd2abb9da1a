// The adjustment page's state, kept above the page switch so that the
// configuration, selection and counters survive while other pages show.
// Nothing here is stored: the configuration starts from the defaults.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { EMPTY_BATCH_STATS, type BatchStats } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import type { FileNameMode, ProcessingOptions } from './outside';
import { defaultModifierConfig, type ImageModifierConfig } from '../engine/config';
import { rebuildImages, type ModifierImage } from './pageImages';

export const defaultModifierProcessingOptions: Readonly<ProcessingOptions> = Object.freeze({ quality: 1, format: 'png', autoFormat: false });

export interface ImageModifierContextValue {
  images: ModifierImage[];
  updateImage: (id: string, patch: Partial<ModifierImage>) => void;
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  imageModifierConfig: ImageModifierConfig;
  setImageModifierConfig: (next: ImageModifierConfig | ((c: ImageModifierConfig) => ImageModifierConfig)) => void;
  processingOptions: ProcessingOptions;
  processingStats: BatchStats;
  setProcessingStats: (stats: BatchStats) => void;
  hasProcessedImages: boolean;
  setHasProcessedImages: (on: boolean) => void;
  processingProgress: number;
  setProcessingProgress: (percent: number) => void;
  outputFolder: string;
  setOutputFolder: (folder: string) => void;
  fileNameMode: FileNameMode;
  setFileNameMode: (mode: FileNameMode) => void;
  customSuffix: string;
  setCustomSuffix: (suffix: string) => void;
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
  const [images, setImages] = useState<ModifierImage[]>([]);
  const [localSelection, setSelectedImageId] = useState<string | null>(null);
  const [imageModifierConfig, setImageModifierConfig] = useState<ImageModifierConfig>(defaultModifierConfig);
  const [processingOptions, setProcessingOptions] = useState<ProcessingOptions>({ ...defaultModifierProcessingOptions });
  const [processingStats, setProcessingStats] = useState<BatchStats>(EMPTY_BATCH_STATS);
  const [hasProcessedImages, setHasProcessedImages] = useState(false);
  const [processingProgress, setProcessingProgress] = useState(0);
  const [outputFolder, setOutputFolder] = useState('');
  const [fileNameMode, setFileNameMode] = useState<FileNameMode>('suffix');
  const [customSuffix, setCustomSuffix] = useState('');

  // Rebuilt only when the ids, object URLs or sizes change (not on every library render).
  const signature = shared.map((s) => `${s.id}\u0000${s.objectUrl}\u0000${s.width}x${s.height}`).join('\u0001');
  useEffect(() => {
    setImages((prev) => rebuildImages(prev, shared));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the signature stands for the list
  }, [signature]);

  const updateImage = useCallback((id: string, patch: Partial<ModifierImage>) => {
    setImages((prev) => prev.map((i) => (i.id === id ? { ...i, ...patch } : i)));
  }, []);

  const resetImageModifierState = useCallback(() => {
    setSelectedImageId(null);
    setImageModifierConfig(defaultModifierConfig());
    setProcessingOptions({ ...defaultModifierProcessingOptions });
    setProcessingStats(EMPTY_BATCH_STATS);
    setHasProcessedImages(false);
    setProcessingProgress(0);
    setOutputFolder('');
    setFileNameMode('suffix');
    setCustomSuffix('');
  }, []);

  const value = useMemo<ImageModifierContextValue>(
    () => ({
      images,
      updateImage,
      selectedImageId: sharedSelection ?? localSelection,
      setSelectedImageId,
      imageModifierConfig,
      setImageModifierConfig,
      processingOptions,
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
      resetImageModifierState,
    }),
    [images, updateImage, sharedSelection, localSelection, imageModifierConfig, processingOptions, processingStats, hasProcessedImages, processingProgress, outputFolder, fileNameMode, customSuffix, resetImageModifierState],
  );
  return <ImageModifierContext.Provider value={value}>{children}</ImageModifierContext.Provider>;
}
