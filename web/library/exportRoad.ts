// What a page and the export road agree on. The road (single and batch
// export, relay and stash) sits above the pages and knows none of them: a
// page mounts the `ProcessingPanel` slot with its own drawing settings,
// opaque to the road, and registers a `PageExport` in its page entry that
// draws one picture with those settings and names its outputs.
import type { Overlay } from '../framework/composite';
import type { RgbaPixels } from '../framework/encode';
import type { OutputFormat, ProcessingOptions } from '../imaging/options';
import type { BatchStats } from '../common/pageTypes';
import type { PageEntry } from '../common/pageEntry';
import type { LibraryKind } from './types';

/** The key a page's export is registered and its panel mounted under ("watermark", "modify"). */
export type PanelMode = string;
export type PanelFormat = OutputFormat;
export type FileNameMode = 'suffix' | 'custom' | 'rename' | 'overwrite';

export interface PanelImage {
  id: string;
  name: string;
  /** Full source path, or the empty text when the image has none. */
  path: string;
  sourceDir?: string;
  size: number;
  objectUrl: string;
  /** The image's bytes; read on demand from `path` when absent. */
  sourceBlob?: Blob;
  exifDateTime?: string;
  exifAltitude?: number;
  exifLatitude?: number;
  exifLongitude?: number;
  originalImage: HTMLImageElement | null;
  processedImage?: HTMLCanvasElement | OffscreenCanvas;
}

export type ItemState = 'pending' | 'processing' | 'completed' | 'error';
export type ItemProgress = 0 | 25 | 75 | 100;

export interface ItemStatus {
  id: string;
  status: ItemState;
  progress: ItemProgress;
  error?: string;
}

export type { ProcessingOptions };

/** Where an overwrite went instead when the image has no path of its own. */
export type FallbackKind = 'sourceDir' | 'exportFolder' | 'none';

export interface FailureEntry {
  name: string;
  error: string;
}

export type StashMode = 'new' | 'replace';
export type StashAnswer = 'ok' | 'empty' | 'error';

export interface PanelHandle {
  exportCurrentImage(): Promise<void>;
  /** Starts the batch and returns at once. */
  startBatchProcessing(): void;
  receiveBatch(library: LibraryKind, onProgress: (done: number, total: number) => void): Promise<number>;
  stashCurrentImage(args: { mode: StashMode; replaceId?: string }): Promise<StashAnswer>;
}

/** What a page hands its processing panel; a run works on the values of its start. */
export interface ProcessingPanelProps<C = unknown> {
  /** The key of the page's registered `PageExport`. */
  mode: PanelMode;
  images: readonly PanelImage[];
  /** The page's drawing settings, handed to its `PageExport` as they are. */
  config: C;
  selectedImageId: string | null;
  processingOptions: ProcessingOptions;
  outputFolder: string;
  onOutputFolderChange?: (folder: string) => void;
  fileNameMode: FileNameMode;
  customSuffix: string;
  renameBase: string;
  onImageUpdate?: (id: string, patch: Partial<PanelImage>) => void;
  onStatsUpdate?: (stats: BatchStats) => void;
  onProcessingStart?: () => void;
}

/** The output a picture is drawn for. */
export interface OutputChoice {
  format: PanelFormat;
  quality: number;
  autoFormat: boolean;
}

/**
 * The export road's messages to a page's render worker: a photo arrives as
 * pixels the host decoded (transferred in, drawn back in the same buffer)
 * or as its file; `settings` is what the page's `PageExport.worker` made of
 * its drawing settings.
 */
export type RenderJob =
  | { photo: Blob; settings: unknown }
  | { pixels: { width: number; height: number; data: Uint8Array }; settings: unknown }
  | MarksJob;
export type RenderReply =
  | { ok: true; width: number; height: number; data: Uint8ClampedArray }
  | { ok: true; regions: MarkRect[] }
  | { ok: true; overlays: MarkOverlay[] | null }
  | { ok: false; error: string };

/** A rectangle of the upright picture, in pixels (not necessarily whole ones). */
export interface MarkRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * Marks drawn alone for the host to blend onto a photo, in order, source-over:
 * RGBA at a whole-pixel place of the upright picture (it may reach outside
 * it). A block with `repeat` stands for the same block at every
 * (x + i·stepX, y + j·stepY) that meets the picture.
 */
export type MarkOverlay = Overlay;

/** What the host tells about a photo before its marks are drawn. */
export interface PhotoFacts {
  /** Upright size. */
  width: number;
  height: number;
  /** EXIF orientation 1–8 of the file (already applied to the size). */
  orientation: number;
  exifDateTime?: string;
  exifAltitude?: number;
  exifLatitude?: number;
  exifLongitude?: number;
  /** Mean 0.299 R + 0.587 G + 0.114 B of each region of the photo (cut to it in whole pixels); null where nothing is left. */
  brightness(regions: readonly MarkRect[]): Promise<(number | null)[]>;
}

/**
 * The render worker's marks jobs: `marksPlan` asks which regions of the photo
 * the marks depend on; `marks` draws them, given those regions' brightness
 * (in the plan's order). `overlays: null` means this photo keeps the road
 * that draws the whole photo.
 */
export type MarksJob =
  | { marksPlan: { width: number; height: number }; settings: unknown }
  | { marks: { width: number; height: number; orientation: number; regions: MarkRect[]; means: (number | null)[] }; settings: unknown };

/** What the export road needs of a page: how it draws one picture and names its outputs. */
export interface PageExport<C = unknown> {
  mode: PanelMode;
  /** Ends an output's name when the user chose the plain suffix ("_水印"). */
  defaultSuffix: string;
  /** The output its own settings choose, if they choose one; else the export settings decide. */
  outputOf?(config: C): OutputChoice | undefined;
  /** The settings a photo of a batch other than the selected one is drawn with (its own capture data). */
  forPhoto?(config: C, image: PanelImage): C;
  /** A question to ask before a batch or relay, or null to go ahead. */
  batchQuestion?(config: C, selected: PanelImage): { message: string; title: string } | null;
  /** Draws the decoded picture on the page, at its full size. */
  renderOnPage(image: HTMLImageElement, config: C, output: OutputChoice): Promise<RgbaPixels | HTMLCanvasElement>;
  /** Draws photos off the page's thread: the worker module (serving `RenderJob`s) and each job's settings. */
  worker?: { spawn(): Worker; settings(config: C): unknown };
  /**
   * The page draws only its marks and the host blends them onto the photo
   * and encodes it (a JPEG the host decodes, in the app). `settings` is what
   * the page's render worker takes in its `MarksJob`s, or null when these
   * settings must draw the whole photo (today's road for every photo);
   * `brightness` says whether the marks ask for the photo's brightness.
   */
  marks?: { settings(config: C): { settings: unknown; brightness: boolean } | null };
  /**
   * The validated settings the host's adjustment steps take (the `adjust`
   * of its compositing command) when the host runs every step of this
   * configuration with the page's bytes; null keeps the page's drawing.
   */
  hostAdjust?(config: C): object | null;
}

/** A page's entry in the page table with the export it registers. */
export interface ExportingPageEntry extends PageEntry {
  export?: PageExport;
}
