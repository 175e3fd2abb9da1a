// The library's model without React: image records and their store, relay
// merging, export settings and output naming, output files, presets, capture
// metadata, importers, and what a page and the export road agree on. Engines
// and tests import this entry alone.
export * from './types';
export * from './exportRoad';
export { toPanelImage } from './panelImage';
export * from './pacing';
export { whenRead } from './importProgress';
export { makeImageId, makeStashImageId } from './imageId';
export { mergeRelayImages } from './libraryOps';
export { LibraryStore } from './libraryStore';
export * from './exportSettings';
export * from './paths';
export { writeOutputFile, downloadBlob, saveDialogFolder } from './outputFile';
export * from './presets';
export * from './captureMeta';
export { importDiskPaths, importBrowserFiles, listFolderImages, ACCEPTED_IMAGE_EXTENSIONS } from './importer';
export { loadImageBytes, loadImageBlob, acquireImageUrl, withImageUrl, withDecodedImage, hasImageBytes, imageDamage, diskImageUrl, diskSourceOf, } from './imageBytes';
export { RESET_EVENT } from '../common/storage';
