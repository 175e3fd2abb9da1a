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

/** Called after each image of a run: images done so far, images in the run. */
export type BatchProgress = (done: number, total: number) => void;

/**
 * The handles the shell and the processing sidebar drive pages through. Each
 * page offers its own form (its component exports it under its own name);
 * the shell holds one reference per page, typed with that page's form.
 */
interface ResettablePage {
  /** Puts the page back to its first-start state ("重置初始化"). */
  reset(): void;
}

/** A page that exports the selected image and the whole library. */
export interface BatchPageHandle<Written, BatchArgs extends unknown[], Batch> extends ResettablePage {
  exportCurrentImage(): Promise<Written>;
  startBatchProcessing(...args: BatchArgs): Promise<Batch> | void;
}

/**
 * The library's relay and stash as a page runs them with what only it holds
 * (its processing panel, its own runs). The page's entry hands them to the
 * library while the page shows; the page itself registers nothing.
 */
export interface RunnerHandle {
  /** Processes the images of one library for the relay; resolves to the number of results. */
  relayBatch(library: 'origin' | 'relay', onProgress: BatchProgress): Promise<number>;
  /** Hands the selected image as the page renders it to the library. */
  stashCurrentImage(request: { mode: 'new' | 'replace'; replaceId?: string | null }): Promise<'ok' | 'empty' | 'error' | 'unsupported'>;
}

/**
 * Watermark and adjustment: the results show in the shared counters, so the
 * sidebar uses none (the adjustment page forwards to the EXIF editor's calls
 * while that is shown).
 */
export type EditorPageHandle = BatchPageHandle<unknown, [onProgress?: BatchProgress], unknown> & RunnerHandle;

/** EXIF and upscale: whether the single export wrote, and the run's result. */
export type WritingPageHandle = BatchPageHandle<boolean, [onProgress?: BatchProgress], BatchResult>;

export interface ExifPageHandle extends WritingPageHandle, RunnerHandle {
  copyFromPrev(): void;
  reloadExif(): void | Promise<void>;
}

export type UpscalePageHandle = WritingPageHandle & RunnerHandle;

/** AI erase: its batch opens the page's own confirmation and reports nothing. */
export type AiRemovePageHandle = BatchPageHandle<boolean, [], void> & RunnerHandle;

export interface CollageDownloadResult {
  ok: boolean;
  canceled: boolean;
  count: number;
}

export interface CollagePageHandle extends ResettablePage {
  handleDownload(): Promise<CollageDownloadResult | void>;
}

export interface AnnotationPageHandle extends ResettablePage {
  /** ok: written; canceled: the user cancelled (nothing failed); else the failure's text in `error`. */
  handleExport(): Promise<{ ok: boolean; canceled: boolean; error?: string } | void>;
  handleExportAll(onProgress?: BatchProgress): Promise<BatchResult | void>;
}

export interface FreeCanvasPageHandle extends ResettablePage, RunnerHandle {
  handleExport(): Promise<void> | void;
}

/** The OCR page's exports run in the sidebar; the shell only resets it. */
export type OcrPageHandle = ResettablePage;

/** The handle of each page, by the page's reference in the shell. */
export interface PageHandleMap {
  watermark: EditorPageHandle;
  imageModifier: EditorPageHandle;
  collage: CollagePageHandle;
  annotation: AnnotationPageHandle;
  freeCanvas: FreeCanvasPageHandle;
  exif: ExifPageHandle;
  upscale: UpscalePageHandle;
  aiRemove: AiRemovePageHandle;
  ocr: OcrPageHandle;
}

/** Any page's handle: what the reset may rely on. */
export type PageHandle = PageHandleMap[keyof PageHandleMap];
