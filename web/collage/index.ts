// Collage and split: templates and cell geometry, the page and its export.
export { CollageProvider, useCollageContext, type CollageContextValue } from './CollageProvider';
export { CollageContainer } from './CollageContainer';
export type { ExportResult } from './exporter';
