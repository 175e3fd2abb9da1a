// The image engine: configuration, kernels over RGBA buffers and the canvas pipeline.
export * from './config';
export * from './fill';
export * from './homography';
export * from './edgeTrim';
export * from './adjustments';
export * from './sizePlan';
export * from './presets';
export * from './border';
export * from './hostRoad';
export * from '../../imaging/canvas';
export { ImageModifier, ADJUSTMENT_FAILED_WARNING } from './ImageModifier';
export { filterPresetSampleUrl, THUMBNAIL_FAILED_WARNING, THUMB_SOURCE_CACHE_MAX } from './thumbnails';
export { kernelPool, KernelPool, setKernelPool, type WorkerLike } from './pool';
// The EXIF a replaced photo keeps (React-free, like the rest of this entry).
export { carryExif, carryExifIntoHead, encodedSizeOf, type CarriedExif, type CarriedHead } from '../exif/engine/carry';
export { MAKER_NOTE_MOVED } from '../exif/engine/exifService';
