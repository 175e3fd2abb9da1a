// The processing record as React state: each field with its setter beside it,
// named as `useState` pairs are, over the pure transitions of processingRecord.
import { useMemo, useReducer, useState, type Dispatch, type SetStateAction } from 'react';
import { initialProcessing, reduceProcessing, type ProcessingAction, type ProcessingRecord } from './processingRecord';
import type { BatchStats } from './pageTypes';

/** Each field with its state setter beside it, named as `useState` pairs are. */
type WithSetters<Fields> = Fields & { [K in keyof Fields & string as `set${Capitalize<K>}`]: Dispatch<SetStateAction<Fields[K]>> };

export type ProcessingState<Options, Mode extends string> = WithSetters<ProcessingRecord<Options, Mode>>;

export interface ProcessingControls {
  /** Counts from the panel: a run of no images (the panel's reset) clears the mark and the progress. */
  recordStats: (stats: BatchStats) => void;
  /** A run starts: images are being processed, nothing is done yet. */
  recordStart: () => void;
  /** Everything back to the initial values. */
  resetProcessing: () => void;
}

type Setters<Options, Mode extends string> = Omit<ProcessingState<Options, Mode>, keyof ProcessingRecord<Options, Mode>>;

/**
 * The setters and controls for a record kept in any reducer that hands
 * processing actions to `reduceProcessing`. `initial` makes the record a
 * reset goes back to, with fresh options each time.
 */
export function processingDispatchers<Options, Mode extends string>(
  dispatch: (action: ProcessingAction<Options, Mode>) => void,
  initial: () => ProcessingRecord<Options, Mode>,
): Setters<Options, Mode> & ProcessingControls {
  const setter =
    <K extends keyof ProcessingRecord<Options, Mode>>(field: K) =>
    (value: SetStateAction<ProcessingRecord<Options, Mode>[K]>) =>
      dispatch({ type: 'processing/set', field, value } as ProcessingAction<Options, Mode>);
  return {
    setProcessingOptions: setter('processingOptions'),
    setProcessingStats: setter('processingStats'),
    setHasProcessedImages: setter('hasProcessedImages'),
    setProcessingProgress: setter('processingProgress'),
    setOutputFolder: setter('outputFolder'),
    setFileNameMode: setter('fileNameMode'),
    setCustomSuffix: setter('customSuffix'),
    recordStats: (stats) => dispatch({ type: 'processing/stats', stats }),
    recordStart: () => dispatch({ type: 'processing/start' }),
    resetProcessing: () => dispatch({ type: 'processing/reset', initial: initial() }),
  };
}

/** `initialOptions` makes a fresh copy each time it is called. */
export function useProcessingState<Options, Mode extends string>(
  initialOptions: () => Options,
  initialMode: Mode,
): ProcessingState<Options, Mode> & ProcessingControls {
  // The initial values are the first render's: a reset goes back to where the page started.
  const [initial] = useState(() => () => initialProcessing(initialOptions(), initialMode));
  const [record, dispatch] = useReducer(reduceProcessing<Options, Mode>, undefined, initial);
  const dispatchers = useMemo(() => processingDispatchers<Options, Mode>(dispatch, initial), [initial]);
  return { ...record, ...dispatchers };
}
