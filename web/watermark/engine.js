// The watermark engine for workers: the layer model and the drawing, and
// nothing that reaches for the page's document (the fuller `model.ts` also
// brings the capture-data autofill and its readers).
export { normalizeLayer } from './layers';
export { renderWatermarkLayers, MAX_CANVAS_PIXELS } from './render';
