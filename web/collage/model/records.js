// What the collage page remembers between runs, and the pure edits on it.
import { clampNumber, defineRecord, isPlainObject } from '../../common/storage';
import { equalRatios } from './geometry';
import { MAX_GRID_TRACKS, layoutNumbers } from './templates';
export function cellRatioKey(templateId, rows, cols) {
    return `${templateId}-${rows}x${cols}`;
}
function ratioList(raw) {
    if (!Array.isArray(raw) || raw.length === 0)
        return null;
    return raw.every((v) => typeof v === 'number' && Number.isFinite(v) && v >= 0) ? raw : null;
}
export const cellRatiosRecord = defineRecord({
    key: 'collage-cell-ratios',
    reset: true,
    resetOrder: 6,
    defaults: () => ({}),
    validate: (raw) => {
        if (!isPlainObject(raw))
            return null;
        const out = {};
        for (const [k, v] of Object.entries(raw)) {
            if (!isPlainObject(v))
                continue;
            const rowRatios = ratioList(v.rowRatios);
            const colRatios = ratioList(v.colRatios);
            if (rowRatios && colRatios)
                out[k] = { rowRatios, colRatios };
        }
        return out;
    },
});
const trackCount = (v) => Math.round(clampNumber(v, 1, MAX_GRID_TRACKS, 2));
export const freeGridRecord = defineRecord({
    key: 'collage-free-grid',
    reset: true,
    resetOrder: 7,
    defaults: () => ({}),
    validate: (raw) => {
        if (!isPlainObject(raw))
            return null;
        const out = {};
        for (const [k, v] of Object.entries(raw))
            if (isPlainObject(v))
                out[k] = { rows: trackCount(v.rows), cols: trackCount(v.cols) };
        return out;
    },
});
export const RECENT_TEMPLATES_MAX = 5;
export const recentTemplatesRecord = defineRecord({
    key: 'collage_recent_templates',
    reset: true,
    resetOrder: 4,
    defaults: () => [],
    validate: (raw) => (Array.isArray(raw) ? raw.filter((v) => typeof v === 'string').slice(0, RECENT_TEMPLATES_MAX) : null),
});
export const CANVAS_MIN = 200;
export const CANVAS_MAX = 3600;
export const savedSizesRecord = defineRecord({
    key: 'collage_saved_canvas_sizes',
    reset: true,
    resetOrder: 5,
    defaults: () => [],
    validate: (raw) => Array.isArray(raw)
        ? raw
            .filter(isPlainObject)
            .map((s) => ({ width: Math.round(clampNumber(s.width, CANVAS_MIN, CANVAS_MAX, NaN)), height: Math.round(clampNumber(s.height, CANVAS_MIN, CANVAS_MAX, NaN)) }))
            .filter((s) => Number.isFinite(s.width) && Number.isFinite(s.height))
        : null,
});
/** The stored ratios when they fit the grid, else equal tracks. */
export function cellRatiosFor(map, templateId, rows, cols) {
    const stored = map[cellRatioKey(templateId, rows, cols)];
    if (stored && stored.rowRatios.length === rows && stored.colRatios.length === cols)
        return stored;
    return { rowRatios: equalRatios(rows), colRatios: equalRatios(cols) };
}
export function freeGridFor(map, templateId) {
    return map[templateId] ?? { rows: 2, cols: 2 };
}
/** Only layout templates are remembered; the newest first, each once. */
export function pushRecentTemplate(list, templateId) {
    if (!layoutNumbers(templateId))
        return [...list];
    return [templateId, ...list.filter((id) => id !== templateId)].slice(0, RECENT_TEMPLATES_MAX);
}
