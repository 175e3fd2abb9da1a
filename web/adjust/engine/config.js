// The adjustment settings the engine receives whole, their defaults and the
// ranges a stored, pasted or programmatic value is held to before any pixel
// work starts: no value that reaches the engine can make it hang or throw.
import { clampNumber, isPlainObject, oneOf } from '../../common/storage';
export const cornerKeys = ['tl', 'tr', 'br', 'bl'];
export const identityCorners = Object.freeze({
    tl: Object.freeze({ x: 0, y: 0 }),
    tr: Object.freeze({ x: 1, y: 0 }),
    br: Object.freeze({ x: 1, y: 1 }),
    bl: Object.freeze({ x: 0, y: 1 }),
});
export const defaultAdjustments = Object.freeze({
    brightness: 100,
    contrast: 100,
    saturate: 100,
    grayscale: 0,
    sepia: 0,
    blur: 0,
    temperature: 0,
});
export const defaultEdgeTrim = Object.freeze({
    enabled: false,
    mode: 'auto',
    tolerance: 12,
    linkedEdges: true,
    top: 0,
    right: 0,
    bottom: 0,
    left: 0,
});
/** A fresh default record (callers may change it). */
export function defaultModifierConfig() {
    return {
        rotation: 0,
        preserveAspectRatio: false,
        mode: 'stretch',
        xOffset: 0,
        yOffset: 0,
        format: 'png',
        quality: 1,
        autoFormat: false,
        borderEnabled: false,
        borderWidth: 10,
        borderWidthUnit: 'px',
        borderColor: { type: 'solid', color: '#000000' },
        borderMode: 'inner',
        borderRadius: 0,
        borderRadiusPercent: 0,
        borderRadiusUnit: 'px',
        circleMode: false,
        adjustments: { ...defaultAdjustments },
        edgeTrim: { ...defaultEdgeTrim },
    };
}
/** Inclusive ranges of the numeric fields; the page's controls use the same. */
export const modifierRanges = {
    // Sizes above the web view's canvas limit are refused by the pipeline with
    // a clear reason; this bound only keeps integers exact.
    width: { min: 1, max: 1_000_000 },
    height: { min: 1, max: 1_000_000 },
    // ±25 already puts the window against an edge; larger values act the same.
    xOffset: { min: -25, max: 25 },
    yOffset: { min: -25, max: 25 },
    quality: { min: 0, max: 1 },
    borderWidth: { min: 0, max: 500 },
    borderWidthPercent: { min: 0, max: 50 },
    borderRadius: { min: 0, max: 500 },
    borderRadiusPercent: { min: 0, max: 50 },
    // Handles may be dragged beyond the picture; a bound keeps the mapping finite.
    corner: { min: -100, max: 100 },
    original: { min: 1, max: 1_000_000 },
};
export const adjustmentRanges = {
    brightness: { min: 0, max: 200 },
    contrast: { min: 0, max: 200 },
    saturate: { min: 0, max: 200 },
    grayscale: { min: 0, max: 100 },
    blur: { min: 0, max: 20 },
    sepia: { min: 0, max: 100 },
    temperature: { min: -100, max: 100 },
};
export const adjustmentKeys = [
    'brightness',
    'contrast',
    'saturate',
    'grayscale',
    'blur',
    'sepia',
    'temperature',
];
export const edgeTrimRanges = {
    tolerance: { min: 0, max: 255 },
    side: { min: 0, max: 1_000_000 },
};
/** ((r mod 360) + 360) mod 360; anything not finite counts as 0. */
export function normalizeRotation(rotation) {
    const r = typeof rotation === 'number' && Number.isFinite(rotation) ? rotation : 0;
    const n = ((r % 360) + 360) % 360;
    return n === 0 ? 0 : n; // no -0
}
export function isIdentityCorners(corners) {
    if (!corners)
        return true;
    return cornerKeys.every((k) => Math.abs(corners[k].x - identityCorners[k].x) <= 1e-6 && Math.abs(corners[k].y - identityCorners[k].y) <= 1e-6);
}
function finite(value) {
    return typeof value === 'number' && Number.isFinite(value);
}
function point(raw) {
    if (!isPlainObject(raw) || !finite(raw.x) || !finite(raw.y))
        return null;
    const { min, max } = modifierRanges.corner;
    return { x: Math.min(max, Math.max(min, raw.x)), y: Math.min(max, Math.max(min, raw.y)) };
}
/** Four finite corners, or null (a partial or non-finite set means no perspective step). */
export function validateCorners(raw) {
    if (!isPlainObject(raw))
        return null;
    const out = {};
    for (const k of cornerKeys) {
        const p = point(raw[k]);
        if (!p)
            return null;
        out[k] = p;
    }
    return out;
}
export function validateAdjustments(raw) {
    const src = isPlainObject(raw) ? raw : {};
    const out = { ...defaultAdjustments };
    for (const k of adjustmentKeys) {
        const { min, max } = adjustmentRanges[k];
        out[k] = clampNumber(src[k], min, max, defaultAdjustments[k]);
    }
    return out;
}
export function validateEdgeTrim(raw) {
    const src = isPlainObject(raw) ? raw : {};
    const side = (v) => Math.round(clampNumber(v, edgeTrimRanges.side.min, edgeTrimRanges.side.max, 0));
    return {
        enabled: typeof src.enabled === 'boolean' ? src.enabled : defaultEdgeTrim.enabled,
        mode: oneOf(src.mode, ['auto', 'manual'], defaultEdgeTrim.mode),
        tolerance: clampNumber(src.tolerance, edgeTrimRanges.tolerance.min, edgeTrimRanges.tolerance.max, defaultEdgeTrim.tolerance),
        linkedEdges: typeof src.linkedEdges === 'boolean' ? src.linkedEdges : defaultEdgeTrim.linkedEdges,
        top: side(src.top),
        right: side(src.right),
        bottom: side(src.bottom),
        left: side(src.left),
    };
}
function validateFill(raw) {
    if (typeof raw === 'string')
        return raw;
    if (!isPlainObject(raw))
        return { type: 'solid', color: '#000000' };
    if (raw.type === 'none')
        return { type: 'none' };
    if (raw.type === 'solid')
        return { type: 'solid', color: typeof raw.color === 'string' ? raw.color : '#000000' };
    if (raw.type === 'gradient') {
        const stops = Array.isArray(raw.stops)
            ? raw.stops
                .filter((s) => isPlainObject(s) && typeof s.color === 'string')
                .map((s) => ({ pos: clampNumber(s.pos, 0, 100, 0), color: s.color }))
            : [];
        return {
            type: 'gradient',
            gradType: oneOf(raw.gradType, ['linear', 'radial', 'conic', 'reflect', 'diamond'], 'linear'),
            angle: clampNumber(raw.angle, 0, 360, 0),
            stops,
        };
    }
    return { type: 'solid', color: '#000000' };
}
function optionalInt(raw, range) {
    if (!finite(raw) || raw <= 0)
        return undefined; // 0 means "the source's size"
    return Math.round(Math.min(range.max, Math.max(range.min, raw)));
}
/**
 * The usable configuration for any value: known fields are held to their
 * types and ranges, missing or unusable ones take the defaults, unknown ones
 * are dropped. A valid configuration comes back with the same meaning.
 */
export function sanitizeModifierConfig(raw) {
    const d = defaultModifierConfig();
    if (!isPlainObject(raw))
        return d;
    const r = modifierRanges;
    const out = {
        ...d,
        rotation: finite(raw.rotation) ? normalizeRotation(raw.rotation) : 0,
        preserveAspectRatio: typeof raw.preserveAspectRatio === 'boolean' ? raw.preserveAspectRatio : d.preserveAspectRatio,
        mode: oneOf(raw.mode, ['stretch', 'crop', 'freeCrop'], d.mode),
        xOffset: clampNumber(raw.xOffset, r.xOffset.min, r.xOffset.max, 0),
        yOffset: clampNumber(raw.yOffset, r.yOffset.min, r.yOffset.max, 0),
        format: oneOf(raw.format, ['png', 'jpeg', 'webp'], d.format),
        quality: clampNumber(raw.quality, r.quality.min, r.quality.max, d.quality),
        autoFormat: typeof raw.autoFormat === 'boolean' ? raw.autoFormat : d.autoFormat,
        borderEnabled: typeof raw.borderEnabled === 'boolean' ? raw.borderEnabled : d.borderEnabled,
        borderWidth: Math.round(clampNumber(raw.borderWidth, r.borderWidth.min, r.borderWidth.max, d.borderWidth)),
        borderWidthUnit: oneOf(raw.borderWidthUnit, ['px', '%'], d.borderWidthUnit),
        borderColor: raw.borderColor === undefined ? d.borderColor : validateFill(raw.borderColor),
        borderMode: oneOf(raw.borderMode, ['inner', 'expand'], d.borderMode),
        borderRadius: Math.round(clampNumber(raw.borderRadius, r.borderRadius.min, r.borderRadius.max, d.borderRadius)),
        borderRadiusPercent: clampNumber(raw.borderRadiusPercent, r.borderRadiusPercent.min, r.borderRadiusPercent.max, 0),
        borderRadiusUnit: oneOf(raw.borderRadiusUnit, ['px', '%'], d.borderRadiusUnit),
        circleMode: typeof raw.circleMode === 'boolean' ? raw.circleMode : d.circleMode,
        adjustments: validateAdjustments(raw.adjustments),
        edgeTrim: validateEdgeTrim(raw.edgeTrim),
    };
    const corners = validateCorners(raw.perspectiveCorners);
    if (corners)
        out.perspectiveCorners = corners;
    if (raw.perspectiveStyle === 'rectify' || raw.perspectiveStyle === 'skew')
        out.perspectiveStyle = raw.perspectiveStyle;
    const width = optionalInt(raw.width, r.width);
    const height = optionalInt(raw.height, r.height);
    if (width !== undefined)
        out.width = width;
    if (height !== undefined)
        out.height = height;
    if (isPlainObject(raw.cropRegion)) {
        const c = raw.cropRegion;
        if (finite(c.x) && finite(c.y) && finite(c.w) && finite(c.h)) {
            out.cropRegion = { x: clamp01(c.x), y: clamp01(c.y), w: clamp01(c.w), h: clamp01(c.h) };
        }
    }
    if (finite(raw.borderWidthPercent)) {
        out.borderWidthPercent = clampNumber(raw.borderWidthPercent, r.borderWidthPercent.min, r.borderWidthPercent.max, 0);
    }
    const ow = optionalInt(raw.originalWidth, r.original);
    const oh = optionalInt(raw.originalHeight, r.original);
    if (ow !== undefined)
        out.originalWidth = ow;
    if (oh !== undefined)
        out.originalHeight = oh;
    return out;
}
function clamp01(v) {
    return Math.min(1, Math.max(0, v));
}
