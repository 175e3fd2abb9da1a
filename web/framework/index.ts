// The one module through which the interface reaches the host.
export { invoke, isNativeShell, setTransport, type Transport, type InvokeArgs } from './bridge';
export * as commands from './commands';
export type { FileStats, DirectoryEntry, ClipboardImage } from './commands';
export * as events from './events';
export { listen, once, emit, type UnlistenFn, type AppEvent } from './events';
export * as windowApi from './window';
export { getCurrentWindow, type AppWindow } from './window';
export * as dialog from './dialog';
export * as fs from './fs';
export * as http from './http';
export * as shell from './shell';
export * as path from './path';
export * as app from './app';
export * as fonts from './fonts';
export { readClipboardText } from './clipboard';
export * as encode from './encode';
export { encodeImage, hasSignature, EncodeError, type EncodeType, type EncodeSource, type RgbaPixels } from './encode';
export { encodeImageToFile, openEncodePort, WorkerEncoder } from './encode';
export { readImageThumbnail, thumbnailRefusal, type ImageThumbnail, type ThumbnailRefusal } from './thumbnail';
export { decodeFailedText, decodeImageFile, decodeImageInto, decodeImageReduced, DecodeDamaged, DecodeRefused, imageDamage } from './decode';
export {
  composite,
  compositeToFile,
  CompositeError,
  holdDecodedPhoto,
  photoInfo,
  regionMeans,
  releaseDecodedPhoto,
  type CompositeOptions,
  type CompositeSource,
  type HeldPhoto,
  type Overlay,
  type PhotoInfo,
  type Region,
} from './composite';
export { CoreBudget, coreBudget, usableCores, usableCoresNow, workerBudget } from './cores';
export { WorkerClient, WorkerPool, WorkerCallError, serveRequests, transferring, type WorkerLike, type WorkerFailureReason } from './workers';
export { exposeForAutomation, underAutomation, recordFirstPaint, withFrameGaps } from './automation';
export { hostErrorCode, osErrorNumber, type HostErrorCode } from './hostErrors';
