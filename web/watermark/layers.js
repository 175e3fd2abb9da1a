// The watermark layer record, its defaults and the stack operations. Every
// operation is a pure function of the stack record; one that changes nothing
// returns the very same record so the preview is not redrawn.
import { clampNumber, isPlainObject } from '../common/storage';
import { isUsableColor, normalizeGradientStops, normalizeHexColor, GRADIENT_TYPES } from './fills';
import { createInfoCardConfig, infoCardTemplateName, normalizeInfoCard } from './infoCard/model';
import { nowDateTimeText } from './infoCard/dates';
import { restoreInfoCardValues } from './infoCard/memory';
export const MAX_WATERMARK_LAYERS = 10;
/** Above this a stored tile grid is clamped; a grid is at most 50 × 50. */
export const MAX_TILE_GRID = 50;
export const defaultWatermarkConfig = Object.freeze({
    type: 'text',
    text: '@Kestrune',
    fontFamily: 'Arial',
    color: '#000000',
    opacity: 0.5,
    rotation: 0,
    position: 'center',
    fontSizePercent: 3,
    horizontalSpacingPercent: 3,
    verticalSpacingPercent: 3,
    xOffsetPercent: 0,
    yOffsetPercent: 0,
    widthPercent: 15,
    heightPercent: 15,
    scale: 0.5,
    dualColorDetection: false,
});
export const defaultProcessingOptions = Object.freeze({ quality: 1, format: 'png', autoFormat: false });
export const ANCHOR_POSITIONS = [
    'top-left',
    'top-center',
    'top-right',
    'center-left',
    'center',
    'center-right',
    'bottom-left',
    'bottom-center',
    'bottom-right',
];
export const WATERMARK_POSITIONS = [...ANCHOR_POSITIONS, 'tile', 'custom'];
let idCounter = 0;
export function makeLayerId() {
    idCounter += 1;
    return `wml-${Date.now().toString(36)}-${idCounter.toString(36)}`;
}
const IMAGE_MISSING = '未选择图片';
const TEXT_EMPTY = '空文字';
const LABEL_CHARS = 14;
export function layerDisplayLabel(layer) {
    const name = typeof layer.name === 'string' ? layer.name.trim() : '';
    if (name)
        return name;
    if (layer.type === 'image')
        return layer.whiteWatermarkFileName || layer.blackWatermarkFileName || IMAGE_MISSING;
    if (layer.type === 'infoCard')
        return infoCardTemplateName(layer.infoCard?.template);
    const flat = (layer.text ?? '').replace(/\s+/g, ' ').trim();
    if (!flat)
        return TEXT_EMPTY;
    // Cut by code points: a cut through a surrogate pair would show a broken emoji.
    const chars = [...flat];
    return chars.length > LABEL_CHARS ? `${chars.slice(0, LABEL_CHARS).join('')}…` : flat;
}
const num = (min, max, integer = false) => (v) => {
    const n = clampNumber(v, min, max, NaN);
    if (Number.isNaN(n))
        return undefined;
    return integer ? Math.round(n) : n;
};
const bool = (v) => (typeof v === 'boolean' ? v : undefined);
const str = (v) => (typeof v === 'string' ? v : undefined);
const choice = (...allowed) => (v) => typeof v === 'string' && allowed.includes(v) ? v : undefined;
const hex = (v) => (typeof v === 'string' && v.trim() !== '' ? normalizeHexColor(v) : undefined);
function textFillRule(v) {
    if (!isPlainObject(v))
        return undefined;
    if (v.type === 'none')
        return { type: 'none' };
    if (v.type === 'solid')
        return isUsableColor(v.color) ? { type: 'solid', color: v.color } : undefined;
    if (v.type === 'gradient') {
        const gradType = GRADIENT_TYPES.includes(v.gradType) ? v.gradType : 'linear';
        return { type: 'gradient', gradType, angle: clampNumber(v.angle, 0, 360, 0), stops: normalizeGradientStops(v.stops) };
    }
    return undefined;
}
const PIXELS_MAX = 65_535;
/** How each stored field is brought into its range; a value that cannot be is dropped (reads as absent). */
const FIELD_RULES = {
    type: choice('text', 'image', 'infoCard'),
    text: str,
    fontFamily: str,
    fontWeight: choice('normal', 'bold'),
    fontStyle: choice('normal', 'italic'),
    textUnderline: bool,
    textStrikethrough: bool,
    textAlign: choice('left', 'center', 'right'),
    color: hex,
    textFill: textFillRule,
    tileGradientScope: choice('perTile', 'whole'),
    fontSizePercent: num(0, 100),
    opacity: num(0, 1),
    rotation: num(-180, 180),
    position: choice(...WATERMARK_POSITIONS),
    customX: num(0, 1),
    customY: num(0, 1),
    xOffsetPercent: num(0, 100),
    yOffsetPercent: num(0, 100),
    horizontalSpacingPercent: num(0, 50),
    verticalSpacingPercent: num(0, 50),
    tileCols: num(0, MAX_TILE_GRID, true),
    tileRows: num(0, MAX_TILE_GRID, true),
    widthPercent: num(0, 100),
    heightPercent: num(0, 100),
    scale: num(0.01, 1),
    originalWidth: num(1, PIXELS_MAX, true),
    originalHeight: num(1, PIXELS_MAX, true),
    width: num(1, PIXELS_MAX, true),
    height: num(1, PIXELS_MAX, true),
    whiteWatermarkImage: str,
    blackWatermarkImage: str,
    whiteWatermarkFileName: str,
    blackWatermarkFileName: str,
    dualColorDetection: bool,
    shadow: bool,
    shadowColor: hex,
    shadowOpacity: num(0, 1),
    shadowBlur: num(0, 100),
    shadowOffsetX: num(-PIXELS_MAX, PIXELS_MAX),
    shadowOffsetY: num(-PIXELS_MAX, PIXELS_MAX),
    infoCard: (v) => normalizeInfoCard(v) ?? undefined,
};
/** A stored or pasted layer made safe to draw, or null when it is not a layer. */
export function normalizeLayer(value) {
    if (!isPlainObject(value) || FIELD_RULES.type(value.type) === undefined)
        return null;
    const layer = {};
    for (const [field, rule] of Object.entries(FIELD_RULES)) {
        if (!(field in value))
            continue;
        const v = rule(value[field]);
        if (v !== undefined)
            layer[field] = v;
    }
    layer.id = typeof value.id === 'string' && value.id !== '' ? value.id : makeLayerId();
    if (typeof value.name === 'string')
        layer.name = value.name;
    layer.visible = value.visible !== false;
    return layer;
}
/** A stored stack made safe: valid layers only, at most ten, ids unique. Null when nothing is left. */
export function normalizeLayerStack(value) {
    if (!isPlainObject(value))
        return null;
    const rawLayers = Array.isArray(value.layers) ? value.layers : [value];
    const layers = [];
    const seen = new Set();
    for (const raw of rawLayers) {
        if (layers.length >= MAX_WATERMARK_LAYERS)
            break;
        const layer = normalizeLayer(raw);
        if (!layer)
            continue;
        // Two layers with one id would select and edit together; the later one gets a new id.
        if (seen.has(layer.id))
            layer.id = makeLayerId();
        seen.add(layer.id);
        layers.push(layer);
    }
    if (layers.length === 0)
        return null;
    const active = typeof value.activeLayerId === 'string' && seen.has(value.activeLayerId) ? value.activeLayerId : layers[0].id;
    return { layers, activeLayerId: active };
}
// ── Stack operations ───────────────────────────────────────────────────────
export function layerFromConfig(config) {
    const copy = { ...config };
    delete copy.id;
    delete copy.name;
    delete copy.visible;
    return { ...copy, id: makeLayerId(), visible: true };
}
export function createLayerStack(config = defaultWatermarkConfig) {
    const layer = layerFromConfig(config);
    return { layers: [layer], activeLayerId: layer.id };
}
export function activeLayerOf(stack) {
    return stack.layers.find((l) => l.id === stack.activeLayerId) ?? stack.layers[0];
}
function shallowEqual(a, b) {
    const ka = Object.keys(a);
    const kb = Object.keys(b);
    if (ka.length !== kb.length)
        return false;
    return ka.every((k) => Object.is(a[k], b[k]));
}
function replaceLayer(stack, index, next) {
    if (shallowEqual(stack.layers[index], next))
        return stack;
    const layers = stack.layers.slice();
    layers[index] = next;
    return { ...stack, layers };
}
function withIdentity(layer, config) {
    const next = { ...config, id: layer.id, visible: layer.visible };
    if (layer.name !== undefined)
        next.name = layer.name;
    else
        delete next.name;
    return next;
}
export function setActiveLayerId(stack, id) {
    if (id === stack.activeLayerId || !stack.layers.some((l) => l.id === id))
        return stack;
    return { ...stack, activeLayerId: id };
}
export function setActiveLayerConfig(stack, config) {
    const active = activeLayerOf(stack);
    const index = stack.layers.indexOf(active);
    const next = typeof config === 'function' ? config(active) : config;
    return replaceLayer(stack, index, withIdentity(active, next));
}
export function updateLayerConfig(stack, id, partial) {
    const index = stack.layers.findIndex((l) => l.id === id);
    if (index < 0)
        return stack;
    const layer = stack.layers[index];
    return replaceLayer(stack, index, withIdentity(layer, { ...layer, ...partial }));
}
function pushActive(stack, layer) {
    return { layers: [...stack.layers, layer], activeLayerId: layer.id };
}
/** A "general" card with the current time and the remembered values, as a new card layer starts. */
export function freshInfoCard() {
    const card = createInfoCardConfig('general');
    const timed = card.lines.map((l) => (l.id === 'time' ? { ...l, text: nowDateTimeText() } : l));
    return { ...card, lines: restoreInfoCardValues(timed).lines };
}
export function addLayer(stack, type) {
    if (stack.layers.length >= MAX_WATERMARK_LAYERS)
        return stack;
    const base = { ...activeLayerOf(stack), type, position: type === 'infoCard' ? 'bottom-left' : 'center' };
    delete base.customX;
    delete base.customY;
    if (type === 'infoCard')
        base.infoCard = freshInfoCard();
    return pushActive(stack, layerFromConfig(base));
}
const DUPLICATE_ANCHORS = [
    'top-left',
    'top-right',
    'bottom-right',
    'bottom-left',
    'top-center',
    'center',
    'bottom-center',
    'center-left',
    'center-right',
];
const clamp01 = (v) => Math.min(1, Math.max(0, Number.isFinite(v) ? v : 0.5));
export function duplicateLayer(layer, layers, offset) {
    const copy = { ...layer, id: makeLayerId(), name: `${layerDisplayLabel(layer)}（副本）`, visible: true };
    delete copy.customX;
    delete copy.customY;
    if (layer.position === 'tile')
        return copy;
    if (offset) {
        copy.position = 'custom';
        copy.customX = clamp01(offset.nx + offset.dx);
        copy.customY = clamp01(offset.ny + offset.dy);
        return copy;
    }
    const used = new Set(layers.filter((l) => l.visible).map((l) => l.position));
    copy.position = DUPLICATE_ANCHORS.find((a) => !used.has(a)) ?? 'center';
    return copy;
}
export function duplicateLayerById(stack, id, offset) {
    if (stack.layers.length >= MAX_WATERMARK_LAYERS)
        return stack;
    const source = id === undefined ? activeLayerOf(stack) : stack.layers.find((l) => l.id === id);
    if (!source)
        return stack;
    return pushActive(stack, duplicateLayer(source, stack.layers, offset));
}
export function pasteLayer(stack, snapshot, offset, name) {
    if (stack.layers.length >= MAX_WATERMARK_LAYERS)
        return stack;
    const copy = duplicateLayer(snapshot, stack.layers, offset);
    if (name !== undefined)
        copy.name = name;
    return pushActive(stack, copy);
}
export function removeLayerById(stack, id) {
    if (stack.layers.length <= 1 || !stack.layers.some((l) => l.id === id))
        return stack;
    const layers = stack.layers.filter((l) => l.id !== id);
    const activeLayerId = id === stack.activeLayerId ? layers[layers.length - 1].id : stack.activeLayerId;
    return { layers, activeLayerId };
}
export function toggleVisibleById(stack, id) {
    const index = stack.layers.findIndex((l) => l.id === id);
    if (index < 0)
        return stack;
    const layer = stack.layers[index];
    if (layer.visible && stack.layers.filter((l) => l.visible).length <= 1)
        return stack;
    return replaceLayer(stack, index, { ...layer, visible: !layer.visible });
}
/** Rows count top layer first; the layer leaves fromRow and is put back at toRow. */
export function moveLayerRow(stack, fromRow, toRow) {
    const n = stack.layers.length;
    if (n < 2 || !Number.isInteger(fromRow) || fromRow < 0 || fromRow >= n)
        return stack;
    const to = Math.min(n - 1, Math.max(0, Math.round(toRow)));
    if (to === fromRow)
        return stack;
    const rows = stack.layers.slice().reverse();
    const [moved] = rows.splice(fromRow, 1);
    rows.splice(to, 0, moved);
    return { ...stack, layers: rows.reverse() };
}
export function resetLayers(config = defaultWatermarkConfig) {
    return createLayerStack(config);
}
/** Takes over a stored stack (or a single stored layer); garbage changes nothing. */
export function replaceLayers(stack, stored) {
    return normalizeLayerStack(stored) ?? stack;
}
/** The stack as a layer-set preset keeps it: without the uploaded pictures. */
export function stripStackForPreset(stack) {
    return {
        activeLayerId: stack.activeLayerId,
        layers: stack.layers.map((l) => {
            const copy = { ...l };
            delete copy.whiteWatermarkImage;
            delete copy.blackWatermarkImage;
            return copy;
        }),
    };
}
/**
 * Drawn size of an uploaded picture at a scale. A tiny scale of a small
 * picture would round to 0 px, which draws nothing and cannot be grabbed.
 */
export function scaledImageSize(originalWidth, originalHeight, scale) {
    const s = Math.min(1, Math.max(0.01, Number.isFinite(scale) ? scale : 0.5));
    return { width: Math.max(1, Math.round(originalWidth * s)), height: Math.max(1, Math.round(originalHeight * s)) };
}
