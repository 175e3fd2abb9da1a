// The shared image library: the one list of images every page works on,
// relay and stash, export settings and output files, presets and capture metadata.
export * from './types';
export { makeImageId, makeStashImageId } from './imageId';
export { mergeRelayImages } from './libraryOps';
export { LibraryStore } from './libraryStore';
export * from './SharedImageProvider';
export * from './RelayProvider';
export * from './StashProvider';
export * from './exportSettings';
export * from './paths';
export { writeOutputFile, downloadBlob, type OutputBytes } from './outputFile';
export { ExportSettingsPanel, type ExportSettingsPanelProps } from './ui/ExportSettingsPanel';
export * from './presets';
export * from './captureMeta';
export { importDiskPaths, importBrowserFiles, listFolderImages, ACCEPTED_IMAGE_EXTENSIONS } from './importer';
export { SharedImageLibrary, type SharedImageLibraryProps } from './ui/SharedImageLibrary';
export { SharedImageThumbnail, type SharedImageThumbnailProps } from './ui/SharedImageThumbnail';
