// The collage page's state and every edit on it as a pure function. The
// provider only holds the value; `settle` keeps the rules that tie fields
// together (cells re-fit their images, the radius bound, the split format).
import { computeCells, coverFitRect, maxCellRadius } from './geometry';
import { cellRatioKey, cellRatiosFor, freeGridFor } from './records';
import { collageDefaultsFor, isFreeGridTemplate, isSplitTemplate, templateById, templateGridSize, MAX_GRID_TRACKS } from './templates';
export function initialCollageState(maps = { cellRatiosMap: {}, freeGridMap: {} }) {
    return {
        images: [],
        selectedImageId: null,
        currentTemplate: null,
        canvasSize: { width: 900, height: 900 },
        bgMode: 'solid',
        bgColor: '#FFFFFF',
        bgGradientFrom: '#FFFFFF',
        bgGradientTo: '#DDDDDD',
        bgGradientAngle: 90,
        bgGradientType: 'linear',
        bgGradientStops: null,
        bgImageUrl: null,
        bgImageName: null,
        bgImageOpacity: 100,
        bgSplitScope: 'perCell',
        gap: 0,
        scaleRatio: 1,
        gridRows: 3,
        gridCols: 3,
        showGuideLines: false,
        guideLineColor: '#e74c3c',
        guideLineWidth: 2,
        cellRatiosMap: maps.cellRatiosMap,
        freeGridMap: maps.freeGridMap,
        cellBorderRadius: 0,
        includeSurroundingGap: false,
        isProportionalScaling: true,
        isCircleMode: false,
        canvasAspectRatio: '1:1',
        exportFormat: 'jpg',
        exportQuality: 100,
        outputFolder: '',
        fileNameMode: 'suffix',
        customSuffix: '',
        renameBase: '',
    };
}
/** `resetCollageState`: everything back, except what the user set up once for every collage. */
export function resetState(s) {
    return { ...initialCollageState(), bgSplitScope: s.bgSplitScope, guideLineColor: s.guideLineColor, renameBase: s.renameBase };
}
export const isSplit = (s) => isSplitTemplate(s.currentTemplate);
export function gridSize(s) {
    return templateGridSize(s.currentTemplate, s.gridRows, s.gridCols);
}
export function currentRatios(s) {
    const { rows, cols } = gridSize(s);
    return cellRatiosFor(s.cellRatiosMap, s.currentTemplate ?? '', rows, cols);
}
export function cellsOf(s) {
    const { rows, cols } = gridSize(s);
    return computeCells({ templateId: s.currentTemplate, canvasSize: s.canvasSize, gap: s.gap, outerGap: s.includeSurroundingGap, rows, cols, ratios: currentRatios(s) });
}
export function radiusBound(s) {
    return maxCellRadius(cellsOf(s), s.gap, isSplit(s), s.canvasSize, s.includeSurroundingGap);
}
/** The split image: the one placed image without a cell. */
export function splitImage(s) {
    return isSplit(s) ? s.images.find((i) => !i.cellId) : undefined;
}
function sameCells(a, b) {
    return a.length === b.length && a.every((c, i) => c.id === b[i].id && c.x === b[i].x && c.y === b[i].y && c.width === b[i].width && c.height === b[i].height);
}
function fitInto(image, cell) {
    const r = coverFitRect(image.originalWidth > 0 && image.originalHeight > 0 ? image : { width: cell.width, height: cell.height }, cell);
    return { ...image, ...r };
}
/**
 * The rules between fields, applied after every edit: images in cells
 * re-fit when the cells change (offsets set by hand are lost), free images
 * scale with the canvas, the radius stays within its bound (or half the
 * shorter side in circle mode), and a split's PNG or JPEG follows its shape.
 */
export function settle(prev, next) {
    let out = next;
    const before = cellsOf(prev);
    const after = cellsOf(next);
    const cellsChanged = !sameCells(before, after);
    const sizeChanged = prev.canvasSize.width !== next.canvasSize.width || prev.canvasSize.height !== next.canvasSize.height;
    if (cellsChanged || sizeChanged) {
        const sx = next.canvasSize.width / prev.canvasSize.width;
        const sy = next.canvasSize.height / prev.canvasSize.height;
        const byId = new Map(after.map((c) => [c.id, c]));
        const split = isSplitTemplate(next.currentTemplate);
        out = {
            ...out,
            images: out.images.flatMap((img) => {
                if (img.cellId) {
                    const cell = byId.get(img.cellId);
                    if (!cell)
                        return [];
                    return cellsChanged ? [fitInto(img, cell)] : [img];
                }
                if (split)
                    return [{ ...img, x: 0, y: 0, width: next.canvasSize.width, height: next.canvasSize.height }];
                if (!sizeChanged)
                    return [img];
                return [{ ...img, x: img.x * sx, y: img.y * sy, width: img.width * sx, height: img.height * sy }];
            }),
        };
        if (out.selectedImageId && !out.images.some((i) => i.id === out.selectedImageId))
            out = { ...out, selectedImageId: null };
    }
    if (out.isCircleMode) {
        const half = Math.min(out.canvasSize.width, out.canvasSize.height) / 2;
        if (out.cellBorderRadius !== half)
            out = { ...out, cellBorderRadius: half };
    }
    else {
        const bound = radiusBound(out);
        if (out.cellBorderRadius > bound)
            out = { ...out, cellBorderRadius: bound };
    }
    // WebP holds transparent corners as PNG does and opaque tiles as JPEG
    // does, so a WebP choice already suits either shape and is kept.
    if (isSplitTemplate(out.currentTemplate) && out.exportFormat !== 'webp') {
        const format = out.cellBorderRadius > 0 || out.isCircleMode ? 'png' : 'jpg';
        if (out.exportFormat !== format)
            out = { ...out, exportFormat: format };
    }
    return out;
}
/** Choosing a template: a new group starts from the group's defaults; placed images always go. */
export function applyTemplateState(s, templateId) {
    const t = templateById(templateId);
    if (!t)
        return s;
    const previous = templateById(s.currentTemplate);
    let next = { ...s, currentTemplate: t.id, images: [], selectedImageId: null, showGuideLines: true };
    if (!previous || previous.group !== t.group) {
        const d = collageDefaultsFor(t.id);
        next = {
            ...next,
            canvasSize: { width: d.width, height: d.height },
            gap: d.gap,
            bgColor: d.bgColor,
            cellBorderRadius: 0,
            includeSurroundingGap: false,
            isProportionalScaling: true,
            canvasAspectRatio: '1:1',
            isCircleMode: false,
        };
    }
    if (isFreeGridTemplate(t.id)) {
        const g = freeGridFor(s.freeGridMap, t.id);
        next = { ...next, gridRows: g.rows, gridCols: g.cols };
    }
    else if (t.rows && t.cols) {
        next = { ...next, gridRows: t.rows, gridCols: t.cols };
    }
    return next;
}
function newPlaced(src, id, rect, zIndex, cellId) {
    return {
        id,
        name: src.name,
        url: src.url,
        ...rect,
        originalWidth: src.originalWidth,
        originalHeight: src.originalHeight,
        initialWidth: rect.width,
        initialHeight: rect.height,
        rotation: 0,
        zIndex,
        opacity: 1,
        isExternalUrl: src.isExternalUrl,
        sourceImageId: src.id,
        cellId,
    };
}
/** A library image dropped on a cell replaces whatever the cell held; the removed images come back too (their addresses may need revoking). */
export function dropOnCell(s, src, cellId, newId) {
    const cell = cellsOf(s).find((c) => c.id === cellId);
    if (!cell)
        return { state: s, removed: [] };
    const fit = coverFitRect(src, cell);
    const removed = s.images.filter((i) => i.cellId === cellId);
    const images = [...s.images.filter((i) => i.cellId !== cellId), newPlaced(src, newId, fit, 1, cellId)];
    return { state: { ...s, images }, removed };
}
/** A placed image dragged onto a cell: swaps with the image there, else moves (pushing out anything else in the target). */
export function moveToCell(s, imageId, sourceCellId, targetCellId) {
    const cells = cellsOf(s);
    const target = cells.find((c) => c.id === targetCellId);
    const moving = s.images.find((i) => i.id === imageId);
    if (!target || !moving)
        return { state: s, removed: [] };
    const source = sourceCellId ? cells.find((c) => c.id === sourceCellId) : undefined;
    const occupant = s.images.find((i) => i.cellId === targetCellId && i.id !== imageId);
    const selectedImageId = s.selectedImageId === imageId ? null : s.selectedImageId;
    if (occupant && source && source.id !== target.id) {
        const images = s.images.map((i) => {
            if (i.id === imageId)
                return fitInto({ ...i, cellId: target.id }, target);
            if (i.id === occupant.id)
                return fitInto({ ...i, cellId: source.id }, source);
            return i;
        });
        return { state: { ...s, images, selectedImageId }, removed: [] };
    }
    const removed = s.images.filter((i) => i.cellId === targetCellId && i.id !== imageId);
    const images = s.images.filter((i) => !removed.includes(i)).map((i) => (i.id === imageId ? fitInto({ ...i, cellId: target.id }, target) : i));
    return { state: { ...s, images, selectedImageId }, removed };
}
/** The cell under a point, else the one whose centre is nearest. */
export function cellAt(cells, x, y) {
    const hit = cells.find((c) => x >= c.x && x <= c.x + c.width && y >= c.y && y <= c.y + c.height);
    if (hit)
        return hit;
    let best;
    let bestD = Infinity;
    for (const c of cells) {
        const d = Math.hypot(c.x + c.width / 2 - x, c.y + c.height / 2 - y);
        if (d < bestD)
            [best, bestD] = [c, d];
    }
    return best;
}
/** A library image dropped outside the cells floats: a third of the canvas wide, centred on the drop point. */
export function addFloating(s, src, at, newId) {
    const width = s.canvasSize.width / 3;
    const ratio = src.originalWidth > 0 && src.originalHeight > 0 ? src.originalWidth / src.originalHeight : 1;
    const height = width / ratio;
    const img = newPlaced(src, newId, { x: at.x - width / 2, y: at.y - height / 2, width, height }, s.images.length + 1);
    return { ...s, images: [...s.images, img] };
}
/** The one image of a split: the canvas takes its size when both sides are at least 16 px. */
export function placeSplit(s, src, natural, newId, existing) {
    const usable = natural.width >= 16 && natural.height >= 16;
    const canvasSize = usable ? { width: Math.round(natural.width), height: Math.round(natural.height) } : s.canvasSize;
    const rect = { x: 0, y: 0, ...canvasSize };
    const img = existing
        ? { ...existing, ...rect, cellId: undefined }
        : { ...newPlaced(src, newId, rect, 1), originalWidth: usable ? natural.width : canvasSize.width, originalHeight: usable ? natural.height : canvasSize.height };
    return { ...s, canvasSize, images: [img], selectedImageId: null };
}
export function bringToFront(s, imageId) {
    const top = Math.max(0, ...s.images.map((i) => i.zIndex));
    return { ...s, selectedImageId: imageId, images: s.images.map((i) => (i.id === imageId ? { ...i, zIndex: top + 1 } : i)) };
}
export function removePlaced(s, imageId) {
    return { ...s, images: s.images.filter((i) => i.id !== imageId), selectedImageId: s.selectedImageId === imageId ? null : s.selectedImageId };
}
export function updateImage(s, imageId, fields) {
    return { ...s, images: s.images.map((i) => (i.id === imageId ? { ...i, ...fields } : i)) };
}
/** New ratios for the current grid (and its size, when a divider was added or removed); null = equal tracks. */
export function setGridRatios(s, rows, cols, ratios) {
    const id = s.currentTemplate ?? '';
    const map = { ...s.cellRatiosMap };
    if (ratios)
        map[cellRatioKey(id, rows, cols)] = ratios;
    else
        delete map[cellRatioKey(id, rows, cols)];
    const freeGridMap = isFreeGridTemplate(id) ? { ...s.freeGridMap, [id]: { rows, cols } } : s.freeGridMap;
    return { ...s, gridRows: rows, gridCols: cols, cellRatiosMap: map, freeGridMap };
}
const clampTracks = (n) => Math.min(MAX_GRID_TRACKS, Math.max(1, Math.round(n)));
/** The rows or columns field: a fixed split grid becomes "split-free", keeping its image. */
export function setGridCount(s, axis, value) {
    const { rows, cols } = gridSize(s);
    const n = clampTracks(value);
    const nextRows = axis === 'rows' ? n : rows;
    const nextCols = axis === 'cols' ? n : cols;
    const templateId = isSplitTemplate(s.currentTemplate) ? 'split-free' : s.currentTemplate;
    const freeGridMap = templateId && isFreeGridTemplate(templateId) ? { ...s.freeGridMap, [templateId]: { rows: nextRows, cols: nextCols } } : s.freeGridMap;
    return { ...s, currentTemplate: templateId, gridRows: nextRows, gridCols: nextCols, freeGridMap };
}
