// The library's components: the strip, its thumbnails and the export settings panel.
export { ExportSettingsPanel } from './ExportSettingsPanel';
export { SharedImageLibrary } from './SharedImageLibrary';
export { SharedImageThumbnail } from './SharedImageThumbnail';
export { useImageUrl } from './useImageUrl';
