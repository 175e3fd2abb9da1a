// The library's components: the strip, its thumbnails and the export settings panel.
export { ExportSettingsPanel, type ExportSettingsPanelProps } from './ExportSettingsPanel';
export { SharedImageLibrary, type SharedImageLibraryProps } from './SharedImageLibrary';
export { SharedImageThumbnail, type SharedImageThumbnailProps } from './SharedImageThumbnail';
export { useImageUrl } from './useImageUrl';
