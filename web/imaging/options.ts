// How a page's export is encoded, one shape for every page and the export road.

export type OutputFormat = 'png' | 'jpeg' | 'webp';

export interface ProcessingOptions {
  format: OutputFormat;
  /** 0..1 */
  quality: number;
  /** Keep each source's own format where it can be written. */
  autoFormat: boolean;
}
