// Collage and split: templates and cell geometry, the page and its export.
export { CollageProvider, useCollageContext, useOptionalCollageContext } from './CollageProvider';
export { CollageContainer } from './CollageContainer';
export { relayCounts } from './exporter';
export { applyTemplateState } from './model/state';
