// The upscaling engines: interpolation (instant, two resampling methods and
// sharpening) and the tiled model upscaler. See docs/ARCHITECTURE.md.
export {
  computeTargetSize,
  defaultUpscaleConfig,
  checkOutputSize,
  MAX_UPSCALE_SIDE,
  MAX_UPSCALE_PIXELS,
  UPSCALE_TEXTS,
  type UpscaleConfig,
  type UpscaleMethod,
  type UpscaleFormat,
  type TargetSize,
} from './config';
export {
  countTiles,
  needsTiling,
  estimateUpscaleSeconds,
  tileSizeOf,
  UPSCALE_TILE_SIZE,
  ANIME_TILE_SIZE,
} from './tiles';
export type { UpscaleProgress } from './modelEngine';
export {
  upscale,
  highQualityResize,
  lanczosResize,
  applyUnsharpMask,
  exportCanvas,
  getUpscaleSession,
  upscaleWithModel,
  upscalePixels,
  upscaleWithModelPixels,
  canvasFromPixels,
  decodePicture,
  WorkerBitmap,
  type UpscaleResult,
  type EncodedPicture,
  type ModelUpscaleOutput,
  type ModelUpscaleOptions,
  type ModelUpscalePixels,
  type UpscalePixelsResult,
  type ShownOptions,
} from './upscaler';
export { displaySize } from './display';
