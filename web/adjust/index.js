// The adjustment page: its provider (mounted above the page switch) and the
// page itself, which hosts the EXIF editor as its other sub-mode.
import './page/testProbe';
export { ImageModifierProvider, useImageModifierContext, defaultModifierProcessingOptions } from './page/ImageModifierProvider';
export { ImageModifierContainer } from './page/ImageModifierContainer';
export { setDocCornerDetector } from './page/autoStraighten';
