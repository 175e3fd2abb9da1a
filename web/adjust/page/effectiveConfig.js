// What each panel of the adjustment page previews and exports: the one
// configuration with the other two panels' settings made neutral, so a
// rotation set on one panel never leaks into another panel's files.
import { defaultAdjustments, defaultEdgeTrim, defaultModifierConfig, } from '../engine/config';
export const MODIFIER_PANELS = ['rotate', 'size', 'filter'];
function without(config, ...keys) {
    const out = { ...config };
    for (const k of keys)
        delete out[k];
    return out;
}
const noSize = {
    mode: 'stretch',
    preserveAspectRatio: false,
    xOffset: 0,
    yOffset: 0,
};
const noBorder = {
    borderEnabled: false,
    borderWidth: 0,
    borderRadius: 0,
    borderRadiusPercent: 0,
    circleMode: false,
};
const noTrim = () => ({ ...defaultEdgeTrim, enabled: false });
export function effectiveModifierConfig(config, panel) {
    switch (panel) {
        case 'size':
            return {
                ...without(config, 'perspectiveCorners'),
                adjustments: { ...defaultAdjustments },
                rotation: 0,
                edgeTrim: noTrim(),
            };
        case 'rotate':
            return {
                ...without(config, 'width', 'height', 'cropRegion'),
                ...noSize,
                ...noBorder,
                adjustments: { ...defaultAdjustments },
            };
        case 'filter':
            return {
                ...without(config, 'width', 'height', 'cropRegion', 'perspectiveCorners'),
                ...noSize,
                ...noBorder,
                rotation: 0,
                edgeTrim: noTrim(),
            };
    }
}
/** "恢复默认" of one panel: only that panel's settings go back to their defaults. */
export function resetPanelConfig(config, panel) {
    if (panel === 'filter')
        return { ...config, adjustments: { ...defaultAdjustments } };
    if (panel === 'rotate') {
        const out = { ...config, rotation: 0, edgeTrim: { ...defaultEdgeTrim } };
        delete out.perspectiveCorners;
        delete out.perspectiveStyle;
        return out;
    }
    // The size panel's reset is the whole default record except the other
    // panels' trim and filter, so rotation and corners go back too.
    const out = {
        ...defaultModifierConfig(),
        adjustments: config.adjustments,
        edgeTrim: config.edgeTrim,
        format: config.format,
        quality: config.quality,
    };
    if (config.originalWidth !== undefined)
        out.originalWidth = config.originalWidth;
    if (config.originalHeight !== undefined)
        out.originalHeight = config.originalHeight;
    if (config.originalWidth !== undefined)
        out.width = config.originalWidth;
    if (config.originalHeight !== undefined)
        out.height = config.originalHeight;
    return out;
}
/**
 * The configuration after the selection moved to a picture of w × h: the
 * output size follows the new picture when it was the old picture's own size
 * (or the ratio is kept); a size the user typed stays.
 */
export function followSelectedSize(config, w, h) {
    if (!(w > 0 && h > 0))
        return config;
    const follow = (value, previous, next) => value === undefined || config.preserveAspectRatio || value === previous ? next : value;
    return {
        ...config,
        originalWidth: w,
        originalHeight: h,
        width: follow(config.width, config.originalWidth, w),
        height: follow(config.height, config.originalHeight, h),
    };
}
