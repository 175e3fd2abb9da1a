// Which configurations the host can run with the same bytes as this engine.
// The host repeats the steps whose arithmetic is ours (the perspective warp,
// the colour adjustments and the blur) and the canvas steps that only move
// pixels (quarter turns; trims and crops at the picture's own scale); every
// step the web view's canvas really draws (any other turn, a resize, the
// automatic trim's reduced scan, borders, rounded corners, the circle) keeps
// the page's road. The host's parser refuses the same set, so the two decide
// alike; this side only saves a refused round trip.
import { normalizeRotation, sanitizeModifierConfig } from './config';
/** Why the host cannot run this configuration, or null when it can. */
export function hostAdjustRefusal(raw) {
    const c = sanitizeModifierConfig(raw);
    if (normalizeRotation(c.rotation) % 90 !== 0)
        return 'rotation';
    if (c.width !== undefined || c.height !== undefined)
        return 'resize';
    if (c.mode !== 'freeCrop' && c.edgeTrim.enabled && c.edgeTrim.mode === 'auto')
        return 'automatic edge trim';
    // A percentage above 0 is refused whatever it rounds to on a given picture.
    const percentWidth = c.borderWidthUnit === '%' && (c.borderWidthPercent ?? 0) > 0;
    if (c.borderEnabled && (percentWidth || c.borderWidth > 0))
        return 'border';
    if (c.circleMode)
        return 'circle';
    if ((c.borderRadiusUnit === '%' ? c.borderRadiusPercent : c.borderRadius) > 0)
        return 'rounded corners';
    return null;
}
/** The validated configuration to hand to the host, or null to keep the page's road. */
export function hostAdjustConfig(raw) {
    return hostAdjustRefusal(raw) === null ? sanitizeModifierConfig(raw) : null;
}
