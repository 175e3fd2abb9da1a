// The settings one run of the road works on: the page's panel props at the
// run's start, with the page's registered export.
import type { FileNameMode, PageExport, PanelImage, ProcessingOptions } from '../library/model';

export interface PanelSettings {
  /** The page the run exports for. */
  page: PageExport;
  images: readonly PanelImage[];
  selectedImageId: string | null;
  /** The page's drawing settings, opaque to the road. */
  config: unknown;
  processingOptions: ProcessingOptions;
  outputFolder: string;
  fileNameMode: FileNameMode;
  customSuffix: string;
  renameBase: string;
}
