// What a page with a hidden processing panel keeps above the page switch:
// the options and naming the panel exports with, and the counts of its last
// run. The watermark and adjustment pages keep the same record.
import { useCallback, useState, type Dispatch, type SetStateAction } from 'react';
import { EMPTY_BATCH_STATS, type BatchStats } from './pageTypes';

/** Each field with its state setter beside it, named as `useState` pairs are. */
type WithSetters<Fields> = Fields & { [K in keyof Fields & string as `set${Capitalize<K>}`]: Dispatch<SetStateAction<Fields[K]>> };

export type ProcessingState<Options, Mode extends string> = WithSetters<{
  processingOptions: Options;
  processingStats: BatchStats;
  hasProcessedImages: boolean;
  /** Percent of the run completed. */
  processingProgress: number;
  outputFolder: string;
  fileNameMode: Mode;
  customSuffix: string;
}>;

export interface ProcessingControls {
  /** Counts from the panel: a run of no images (the panel's reset) clears the mark and the progress. */
  recordStats: (stats: BatchStats) => void;
  /** A run starts: images are being processed, nothing is done yet. */
  recordStart: () => void;
  /** Everything back to the initial values. */
  resetProcessing: () => void;
}

/** `initialOptions` makes a fresh copy each time it is called. */
export function useProcessingState<Options, Mode extends string>(
  initialOptions: () => Options,
  initialMode: Mode,
): ProcessingState<Options, Mode> & ProcessingControls {
  const [processingOptions, setProcessingOptions] = useState<Options>(initialOptions);
  const [processingStats, setProcessingStats] = useState<BatchStats>(EMPTY_BATCH_STATS);
  const [hasProcessedImages, setHasProcessedImages] = useState(false);
  const [processingProgress, setProcessingProgress] = useState(0);
  const [outputFolder, setOutputFolder] = useState('');
  const [fileNameMode, setFileNameMode] = useState<Mode>(initialMode);
  const [customSuffix, setCustomSuffix] = useState('');

  const recordStats = useCallback((stats: BatchStats) => {
    setProcessingStats(stats);
    if (stats.total === 0) {
      setHasProcessedImages(false);
      setProcessingProgress(0);
      return;
    }
    if (stats.completed > 0 || stats.processing > 0) setHasProcessedImages(true);
    setProcessingProgress((stats.completed / stats.total) * 100);
  }, []);

  const recordStart = useCallback(() => {
    setHasProcessedImages(true);
    setProcessingProgress(0);
  }, []);

  // The initial values are the first render's: a reset goes back to where the page started.
  const [initial] = useState(() => ({ initialOptions, initialMode }));
  const resetProcessing = useCallback(() => {
    setProcessingOptions(initial.initialOptions());
    setProcessingStats(EMPTY_BATCH_STATS);
    setHasProcessedImages(false);
    setProcessingProgress(0);
    setOutputFolder('');
    setFileNameMode(initial.initialMode);
    setCustomSuffix('');
  }, [initial]);

  return {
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
    recordStats,
    recordStart,
    resetProcessing,
  };
}
