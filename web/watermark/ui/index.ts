// The watermark page as the shell mounts it.
export { WatermarkContainer } from './WatermarkContainer';
export { WatermarkProvider } from './WatermarkProvider';
// Preview and fill pieces other pages build on.
export { FillPicker, type FillPickerProps } from '../../imaging/ui/FillPicker';
export { PreviewCanvas } from './PreviewCanvas';
export { shownPixels } from './previewMath';
export { PreviewPanel } from './PreviewPanel';
export { usePreviewImage, type PreviewPicture } from './usePreviewImage';
export { MissingPictureError, previewReducer } from './previewReduce';
// The computer's font families, for other pages' font menus.
export { useLocalFonts } from './useLocalFonts';
