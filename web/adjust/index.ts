// The adjustment page: its provider (mounted above the page switch) and the
// page itself, which hosts the EXIF editor as its other sub-mode.
import './page/testProbe';

export { ImageModifierProvider, useImageModifierContext, defaultModifierProcessingOptions, type ImageModifierContextValue } from './page/ImageModifierProvider';
export { ImageModifierContainer, type ImageModifierContainerProps, type ModifierSubMode } from './page/ImageModifierContainer';
export type { ModifierPanel } from './page/effectiveConfig';
export { setDocCornerDetector, type DocCornerDetector } from './page/autoStraighten';
