// Collage and split: templates and cell geometry, the page and its export.
export { CollageProvider, useCollageContext, useOptionalCollageContext, type CollageContextValue } from './CollageProvider';
export { CollageContainer } from './CollageContainer';
export { relayCounts, type ExportResult } from './exporter';
export { applyTemplateState, type CollageImage, type CollageState } from './model/state';
