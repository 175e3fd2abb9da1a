// The OCR engine: detection and recognition over the inference runtime.
export * from './types';
export { OcrEngine, getOcrEngine, pointInBox, type OcrModelBuffers } from './engine';
export type { OcrSource } from './worker';
