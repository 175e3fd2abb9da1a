// The watermark page as the shell mounts it.
export { WatermarkContainer } from './WatermarkContainer';
export { WatermarkProvider } from './WatermarkProvider';
// Preview and fill pieces other pages build on.
export { FillPicker } from '../../imaging/ui/FillPicker';
export { PreviewCanvas } from './PreviewCanvas';
export { PreviewPanel } from './PreviewPanel';
export { usePreviewImage } from './usePreviewImage';
// The computer's font families, for other pages' font menus.
export { useLocalFonts } from './useLocalFonts';
