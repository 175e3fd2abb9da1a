// The upscaling engines: interpolation (instant, two resampling methods and
// sharpening) and the tiled model upscaler. See docs/ARCHITECTURE.md.
export { computeTargetSize, defaultUpscaleConfig, checkOutputSize, MAX_UPSCALE_SIDE, MAX_UPSCALE_PIXELS, UPSCALE_TEXTS, } from './config';
export { countTiles, needsTiling, estimateUpscaleSeconds, tileSizeOf, UPSCALE_TILE_SIZE, ANIME_TILE_SIZE, } from './tiles';
export { upscale, highQualityResize, lanczosResize, applyUnsharpMask, exportCanvas, getUpscaleSession, upscaleWithModel, canvasFromPixels, } from './upscaler';
