// Types the shell and the pages share: the counters a page reports and the
// handle through which the shell and the processing sidebar drive a page.

export interface BatchStats {
  /** Images finished in the current run. */
  completed: number;
  /** Images in progress; 0 once the run has ended. */
  processing: number;
  failed: number;
  /** Images in the run; 0 means no run is shown. */
  total: number;
}

export const EMPTY_BATCH_STATS: BatchStats = Object.freeze({ completed: 0, processing: 0, failed: 0, total: 0 });

export interface BatchResult {
  total: number;
  success: number;
  failed: number;
  canceled: number;
}

/**
 * What a page offers through its reference. Pages offer only the operations
 * they have; callers check for each one (and for an empty reference).
 */
/* eslint-disable @typescript-eslint/no-explicit-any -- each page fixes its own argument shapes */
export interface PageHandle {
  reset?(): void;
  exportCurrentImage?(): void | Promise<void> | Promise<boolean>;
  startBatchProcessing?(...args: any[]): void | Promise<void> | Promise<BatchResult>;
  handleDownload?(): void | Promise<void> | Promise<unknown>;
  handleExport?(): void | Promise<void>;
  handleExportAll?(...args: any[]): unknown;
  copyFromPrev?(): void;
  reloadExif?(): void | Promise<void>;
  stashCurrentImage?(...args: any[]): unknown;
  relayExifBatch?(...args: any[]): unknown;
}
/* eslint-enable @typescript-eslint/no-explicit-any */
