// The adjustment page's effect as the shared preview draws it: the engine
// over the reduced copy of the photo, the displayed geometry and the crop,
// border and corner overlays.
import { ImageModifier, type ImageModifierConfig } from '../../engine';
import type { PreviewEffect } from '../../../watermark/ui/previewEffect';
import { displayGeometry, type DisplayGeometry } from './modifyMath';
import { ModifyOverlays } from './ModifyOverlays';

export function isCropAdjusting(config: Partial<ImageModifierConfig> | undefined): boolean {
  return !!config && ((config.mode === 'crop' && !config.preserveAspectRatio) || config.mode === 'freeCrop');
}

export function modifyConfigForPreview(config: ImageModifierConfig, w: number, h: number, perspective: boolean): ImageModifierConfig {
  let c: ImageModifierConfig = { ...config, originalWidth: w, originalHeight: h };
  if (isCropAdjusting(config)) {
    // The whole picture shows under the crop frame.
    c = { ...c, mode: 'stretch', width: w, height: h, preserveAspectRatio: false, borderEnabled: false, xOffset: 0, yOffset: 0, circleMode: false, borderRadius: 0, borderRadiusPercent: 0, cropRegion: undefined };
  }
  if (perspective && config.perspectiveStyle !== 'skew') {
    c = { ...c, perspectiveCorners: undefined };
  }
  return c;
}

export const modifyPreview: PreviewEffect<ImageModifierConfig, DisplayGeometry> = {
  render: (base, config, perspective) => ImageModifier.modifyImage(base, modifyConfigForPreview(config, base.width, base.height, perspective)),
  cropAdjusting: isCropAdjusting,
  rotation: (config) => (config?.rotation ?? 0) % 360,
  geometry: displayGeometry,
  overlays: (props) => <ModifyOverlays {...props} />,
};
