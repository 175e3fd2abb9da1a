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
export * as encode from './encode';
export { encodeImage, hasSignature, EncodeError, type EncodeType, type EncodeSource, type RgbaPixels } from './encode';
export { encodeImageToFile, openEncodePort, WorkerEncoder } from './encode';
export { exposeForAutomation, underAutomation } from './automation';
