// AI models: the registry, their files and downloads, and the status of
// running downloads. Pages and engines import from here.
export * from './registry';
export * from './modelStatus';
export { getModelDir, ensureModelSettings, modelFilePath, isModelDownloaded, downloadModel, loadModelBytes, deleteModel, sha256Hex, joinPath, MODEL_CACHE_LIMIT, CHECKSUM_MISMATCH, DIGEST_MISSING, } from './modelFiles';
export * from './ocrModels';
export * from './runtime';
export { hostBackend, runtimeMemory } from './hostBackend';
export { aiDocCornerDetector, detectDocumentCorners, getDocAlignModel, getDocAlignSession, cornersFromHeatMaps } from './docCorners';
export * from './ocr';
export * from './upscale';
