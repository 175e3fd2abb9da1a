// The OCR engine: detection and recognition over the inference runtime.
export * from './types';
export { OcrEngine, getOcrEngine, pointInBox } from './engine';
