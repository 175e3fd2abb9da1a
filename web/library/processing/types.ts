// Records of the processing panel: the page's images as the panel sees them,
// the per-image status, the run's settings and the panel's handle.
import type { OutputFormat, ProcessingOptions } from '../../imaging/options';
import type { ImageModifierConfig } from '../../adjust/engine';
import type { WatermarkConfig, WatermarkLayer } from '../../watermark/model';
import type { LibraryKind } from '../types';

export type PanelMode = 'watermark' | 'modify';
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

/** Everything the page hands the panel; a run works on the values of its start. */
export interface PanelSettings {
  mode: PanelMode;
  images: readonly PanelImage[];
  selectedImageId: string | null;
  /** The watermark page's single config (watermark mode). */
  watermarkConfig?: WatermarkConfig;
  layers: readonly WatermarkLayer[];
  /** The adjustment page's configuration (modify mode). */
  modifierConfig?: ImageModifierConfig;
  processingOptions: ProcessingOptions;
  outputFolder: string;
  fileNameMode: FileNameMode;
  customSuffix: string;
  renameBase: string;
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
