// What a page with a hidden processing panel keeps above the page switch —
// the options and naming the panel exports with, and the counts of its last
// run — as pure transitions, so a page can fold it into its own reducer.
import type { SetStateAction } from 'react';
import { EMPTY_BATCH_STATS, type BatchStats } from './pageTypes';

export interface ProcessingRecord<Options, Mode extends string> {
  processingOptions: Options;
  processingStats: BatchStats;
  hasProcessedImages: boolean;
  /** Percent of the run completed. */
  processingProgress: number;
  outputFolder: string;
  fileNameMode: Mode;
  customSuffix: string;
}

type Field<Options, Mode extends string> = keyof ProcessingRecord<Options, Mode>;

export type ProcessingAction<Options, Mode extends string> =
  | { [K in Field<Options, Mode>]: { type: 'processing/set'; field: K; value: SetStateAction<ProcessingRecord<Options, Mode>[K]> } }[Field<Options, Mode>]
  /** Counts from the panel: a run of no images (the panel's reset) clears the mark and the progress. */
  | { type: 'processing/stats'; stats: BatchStats }
  /** A run starts: images are being processed, nothing is done yet. */
  | { type: 'processing/start' }
  /** Everything back to `initial`. */
  | { type: 'processing/reset'; initial: ProcessingRecord<Options, Mode> };

export function initialProcessing<Options, Mode extends string>(options: Options, mode: Mode): ProcessingRecord<Options, Mode> {
  return { processingOptions: options, processingStats: EMPTY_BATCH_STATS, hasProcessedImages: false, processingProgress: 0, outputFolder: '', fileNameMode: mode, customSuffix: '' };
}

export function isProcessingAction<A extends { type: string }>(action: A): action is Extract<A, { type: `processing/${string}` }> {
  return action.type.startsWith('processing/');
}

/** A field set to the value it holds hands back the same record, so nothing renders again. */
export function reduceProcessing<Options, Mode extends string>(state: ProcessingRecord<Options, Mode>, action: ProcessingAction<Options, Mode>): ProcessingRecord<Options, Mode> {
  switch (action.type) {
    case 'processing/set': {
      const { field, value } = action;
      const prev = state[field];
      const next = typeof value === 'function' ? (value as (p: typeof prev) => typeof prev)(prev) : value;
      return Object.is(prev, next) ? state : { ...state, [field]: next };
    }
    case 'processing/stats': {
      const { stats } = action;
      if (stats.total === 0) return { ...state, processingStats: stats, hasProcessedImages: false, processingProgress: 0 };
      return {
        ...state,
        processingStats: stats,
        hasProcessedImages: state.hasProcessedImages || stats.completed > 0 || stats.processing > 0,
        processingProgress: (stats.completed / stats.total) * 100,
      };
    }
    case 'processing/start':
      return state.hasProcessedImages && state.processingProgress === 0 ? state : { ...state, hasProcessedImages: true, processingProgress: 0 };
    case 'processing/reset':
      return action.initial;
  }
}
