// Fills and gradients, the one implementation every page that colours
// something uses: the fill value, its CSS rendering for the interface, its
// canvas rendering for drawing, and the remembered colours and gradients.
import { defineRecord, isPlainObject } from '../common/storage';
export const GRADIENT_TYPES = ['linear', 'radial', 'conic', 'reflect', 'diamond'];
export const gradientTypeLabels = {
    linear: '线性',
    radial: '径向',
    conic: '角度',
    reflect: '对称',
    diamond: '菱形',
};
const preset = (from, to) => ({
    gradType: 'linear',
    angle: 90,
    stops: [
        { pos: 0, color: from },
        { pos: 100, color: to },
    ],
});
export const presetGradients = [
    preset('#1a73e8', '#e8f0fe'),
    preset('#e53935', '#ffcdd2'),
    preset('#2ecc40', '#d9f7de'),
    preset('#f39c12', '#ffe8c2'),
    preset('#9c27b0', '#f3e5f5'),
    preset('#1a1a1a', '#ffffff'),
];
const FALLBACK_STOP_COLOR = '#9aa0a6';
const HEX6 = /^#[0-9a-fA-F]{6}$/;
const HEX3 = /^#[0-9a-fA-F]{3}$/;
/** A six-digit hex colour; three digits are doubled; anything else is black. */
export function normalizeHexColor(text) {
    if (typeof text !== 'string')
        return '#000000';
    const t = text.trim();
    if (HEX6.test(t))
        return t;
    if (HEX3.test(t))
        return `#${t[1]}${t[1]}${t[2]}${t[2]}${t[3]}${t[3]}`;
    return '#000000';
}
/**
 * Whether a colour text is one the canvas can paint. Without a DOM (Node
 * tests, some workers) only hex, rgb(a)/hsl(a) and plain names pass.
 */
export function isUsableColor(text) {
    if (typeof text !== 'string')
        return false;
    const t = text.trim();
    if (t === '')
        return false;
    if (/^#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i.test(t))
        return true;
    if (/^(rgb|rgba|hsl|hsla)\([^()]*\)$/i.test(t))
        return true;
    if (!/^[a-z]+$/i.test(t))
        return false;
    // Named colours: the page can ask the style engine; elsewhere the name is trusted.
    return typeof CSS !== 'undefined' && typeof CSS.supports === 'function' ? CSS.supports('color', t) : true;
}
function roundedNumber(value) {
    const n = typeof value === 'number' ? value : Number(value);
    return Number.isFinite(n) ? Math.round(n) : 0;
}
/**
 * Cleans a stop list for drawing. Stops whose colour the canvas cannot paint
 * are dropped: addColorStop throws on them, which would abort a whole export.
 */
export function normalizeGradientStops(stops) {
    const list = Array.isArray(stops) ? stops : [];
    const cleaned = [];
    for (const s of list) {
        if (!isPlainObject(s) || !isUsableColor(s.color))
            continue;
        cleaned.push({ pos: roundedNumber(s.pos), color: s.color.trim() });
    }
    cleaned.sort((a, b) => a.pos - b.pos);
    if (cleaned.length === 0) {
        return [
            { pos: 0, color: FALLBACK_STOP_COLOR },
            { pos: 100, color: FALLBACK_STOP_COLOR },
        ];
    }
    if (cleaned.length === 1) {
        return [
            { pos: 0, color: cleaned[0].color },
            { pos: 100, color: cleaned[0].color },
        ];
    }
    return cleaned;
}
/** The cleaned stops followed by their mirror image about 50 %. */
export function reflectedStops(stops) {
    const clean = normalizeGradientStops(stops);
    const mirror = clean
        .slice(0, -1)
        .reverse()
        .map((s) => ({ pos: 100 - s.pos, color: s.color }));
    return [...clean, ...mirror];
}
/** The cleaned stops four times over, one copy per quarter turn. */
export function diamondStops(stops) {
    const clean = normalizeGradientStops(stops);
    const out = [];
    for (let k = 0; k < 4; k++)
        for (const s of clean)
            out.push({ pos: 25 * k + s.pos / 4, color: s.color });
    return out;
}
const stopsCss = (stops) => stops.map((s) => `${s.color} ${s.pos}%`).join(', ');
export function gradientToCss(type, angle, stops) {
    const a = roundedNumber(angle);
    switch (type) {
        case 'radial':
            return `radial-gradient(circle at 50% 50%, ${stopsCss(normalizeGradientStops(stops))})`;
        case 'conic':
            return `conic-gradient(from ${a}deg at 50% 50%, ${stopsCss(normalizeGradientStops(stops))})`;
        case 'reflect':
            return `linear-gradient(${a}deg, ${stopsCss(reflectedStops(stops))})`;
        case 'diamond':
            return `conic-gradient(from 45deg at 50% 50%, ${stopsCss(diamondStops(stops))})`;
        default:
            return `linear-gradient(${a}deg, ${stopsCss(normalizeGradientStops(stops))})`;
    }
}
function addStops(gradient, stops) {
    for (const s of stops)
        gradient.addColorStop(Math.min(1, Math.max(0, s.pos / 100)), s.color);
    return gradient;
}
/**
 * A canvas gradient laid over the rectangle as the CSS text lays it over a
 * box of that size; null for conic kinds where the context has no conic gradients.
 */
export function createCanvasGradient(ctx, x, y, w, h, type, angle, stops) {
    const cx = x + w / 2;
    const cy = y + h / 2;
    if (type === 'radial') {
        return addStops(ctx.createRadialGradient(cx, cy, 0, cx, cy, Math.hypot(w / 2, h / 2)), normalizeGradientStops(stops));
    }
    if (type === 'conic' || type === 'diamond') {
        if (typeof ctx.createConicGradient !== 'function')
            return null;
        const startDeg = type === 'diamond' ? -45 : roundedNumber(angle) - 90;
        const g = ctx.createConicGradient((startDeg * Math.PI) / 180, cx, cy);
        return addStops(g, type === 'diamond' ? diamondStops(stops) : normalizeGradientStops(stops));
    }
    const theta = (roundedNumber(angle) * Math.PI) / 180;
    const dx = Math.sin(theta);
    const dy = -Math.cos(theta);
    const half = (Math.abs(w * Math.sin(theta)) + Math.abs(h * Math.cos(theta))) / 2;
    const g = ctx.createLinearGradient(cx - half * dx, cy - half * dy, cx + half * dx, cy + half * dy);
    return addStops(g, type === 'reflect' ? reflectedStops(stops) : normalizeGradientStops(stops));
}
function hexToRgb(color) {
    const hex = normalizeHexColor(color);
    return [parseInt(hex.slice(1, 3), 16), parseInt(hex.slice(3, 5), 16), parseInt(hex.slice(5, 7), 16)];
}
const hex2 = (n) => Math.round(n).toString(16).padStart(2, '0');
export function interpolateStopColor(stops, pos) {
    const sorted = [...stops].sort((a, b) => a.pos - b.pos);
    if (sorted.length === 0)
        return FALLBACK_STOP_COLOR;
    if (pos <= sorted[0].pos)
        return sorted[0].color;
    const last = sorted[sorted.length - 1];
    if (pos >= last.pos)
        return last.color;
    let i = 0;
    while (i < sorted.length - 1 && sorted[i + 1].pos < pos)
        i++;
    const left = sorted[i];
    const right = sorted[i + 1];
    const t = (pos - left.pos) / Math.max(1, right.pos - left.pos);
    const a = hexToRgb(left.color);
    const b = hexToRgb(right.color);
    return `#${hex2(a[0] + (b[0] - a[0]) * t)}${hex2(a[1] + (b[1] - a[1]) * t)}${hex2(a[2] + (b[2] - a[2]) * t)}`;
}
export function gradientsEqual(a, b) {
    return (a.gradType === b.gradType &&
        a.angle === b.angle &&
        a.stops.length === b.stops.length &&
        a.stops.every((s, i) => s.pos === b.stops[i].pos && s.color === b.stops[i].color));
}
// ── Remembered colours and gradients ───────────────────────────────────────
const RECENT_MAX = 6;
const DEFAULT_RECENT = ['#e53935', '#1a73e8', '#2ecc40', '#f39c12', '#e91ec4'];
export const recentColorsRecord = defineRecord({
    key: 'vq_colorpicker_recent_colors_v1',
    validate: (raw) => Array.isArray(raw) ? raw.filter((c) => typeof c === 'string' && HEX6.test(c)).slice(0, RECENT_MAX) : null,
    defaults: () => [...DEFAULT_RECENT],
});
function validGradient(raw) {
    if (!isPlainObject(raw) || !GRADIENT_TYPES.includes(raw.gradType) || !Array.isArray(raw.stops))
        return null;
    const angle = typeof raw.angle === 'number' && Number.isFinite(raw.angle) ? raw.angle : 0;
    const stops = raw.stops
        .filter((s) => isPlainObject(s) && typeof s.pos === 'number' && isUsableColor(s.color))
        .map((s) => ({ pos: s.pos, color: s.color }));
    return stops.length >= 2 ? { gradType: raw.gradType, angle, stops } : null;
}
export const userGradientsRecord = defineRecord({
    key: 'vq_colorpicker_user_gradients_v2',
    validate: (raw) => Array.isArray(raw)
        ? raw
            .map(validGradient)
            .filter((g) => g !== null)
            .slice(0, RECENT_MAX)
        : null,
    defaults: () => [],
});
/** Puts a colour in front of the recent list (once) and stores the list. */
export function rememberRecentColor(list, color) {
    const next = [color, ...list.filter((c) => c !== color)].slice(0, RECENT_MAX);
    recentColorsRecord.save(next);
    return next;
}
/** Saves a gradient in front of the saved list unless it equals the first one. */
export function saveUserGradient(list, gradient) {
    if (list.length > 0 && gradientsEqual(list[0], gradient))
        return [...list];
    const copy = { gradType: gradient.gradType, angle: gradient.angle, stops: gradient.stops.map((s) => ({ ...s })) };
    const next = [copy, ...list].slice(0, RECENT_MAX);
    userGradientsRecord.save(next);
    return next;
}
/** Saved gradients then the presets, duplicates removed, at most six. */
export function gradientPresetList(saved) {
    const out = [];
    for (const g of [...saved, ...presetGradients]) {
        if (out.length >= RECENT_MAX)
            break;
        if (!out.some((o) => gradientsEqual(o, g)))
            out.push(g);
    }
    return out;
}
