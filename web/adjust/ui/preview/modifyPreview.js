import { jsx as _jsx } from "react/jsx-runtime";
// The adjustment page's effect as the shared preview draws it: the engine
// over the reduced copy of the photo, the displayed geometry and the crop,
// border and corner overlays.
import { ImageModifier } from '../../engine';
import { displayGeometry } from './modifyMath';
import { ModifyOverlays } from './ModifyOverlays';
export function isCropAdjusting(config) {
    return !!config && ((config.mode === 'crop' && !config.preserveAspectRatio) || config.mode === 'freeCrop');
}
export function modifyConfigForPreview(config, w, h, perspective) {
    let c = { ...config, originalWidth: w, originalHeight: h };
    if (isCropAdjusting(config)) {
        // The whole picture shows under the crop frame.
        c = { ...c, mode: 'stretch', width: w, height: h, preserveAspectRatio: false, borderEnabled: false, xOffset: 0, yOffset: 0, circleMode: false, borderRadius: 0, borderRadiusPercent: 0, cropRegion: undefined };
    }
    if (perspective && config.perspectiveStyle !== 'skew') {
        c = { ...c, perspectiveCorners: undefined };
    }
    return c;
}
export const modifyPreview = {
    render: (base, config, perspective) => ImageModifier.modifyImage(base, modifyConfigForPreview(config, base.width, base.height, perspective)),
    cropAdjusting: isCropAdjusting,
    rotation: (config) => (config?.rotation ?? 0) % 360,
    geometry: displayGeometry,
    overlays: (props) => _jsx(ModifyOverlays, { ...props }),
};
