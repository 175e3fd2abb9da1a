// Cell geometry: from a template, a canvas size, a gap and the outer-gap
// switch to cell rectangles in canvas pixels (real numbers, never rounded
// here: rounding happens once, where pixels are written).
import { isSplitTemplate, templateById, templateGridSize } from './templates';
export function equalRatios(n) {
    return Array.from({ length: n }, () => 1 / n);
}
const prefixSum = (list, upTo) => list.slice(0, upTo).reduce((a, b) => a + b, 0);
/** Cells row by row without gaps; id "<prefix>-<r>-<c>". */
export function computeGridCells(width, height, rowRatios, colRatios, prefix) {
    const cells = [];
    let y = 0;
    rowRatios.forEach((rr, r) => {
        let x = 0;
        const h = height * rr;
        colRatios.forEach((cr, c) => {
            const w = width * cr;
            cells.push({ id: `${prefix}-${r}-${c}`, x, y, width: w, height: h });
            x += w;
        });
        y += h;
    });
    return cells;
}
/** The source rectangle of one grid cell: the same rectangle `computeGridCells` gives. */
export function cellSourceRect(width, height, rowRatios, colRatios, row, col) {
    return {
        x: width * prefixSum(colRatios, col),
        y: height * prefixSum(rowRatios, row),
        width: width * colRatios[col],
        height: height * rowRatios[row],
    };
}
// Fractions such as 1/3 + 1/3 and 2/3 differ in the last bit; edges are compared on this grid.
const key = (v) => Math.round(v * 1e6);
function groupBy(parts, pick) {
    const groups = new Map();
    parts.forEach((p, i) => {
        const [start, size] = pick(p);
        const k = `${key(start)}:${key(size)}`;
        const g = groups.get(k);
        if (g)
            g.members.push(i);
        else
            groups.set(k, { start, size, members: [i] });
    });
    return [...groups.values()].sort((a, b) => a.start - b.start);
}
/** Shares `length` minus the gaps between `sizes.length` pieces in proportion to the sizes; returns [offset, size] of each. */
function share(sizes, length, gap, origin) {
    const total = sizes.reduce((a, b) => a + b, 0) || 1;
    const free = length - gap * (sizes.length - 1);
    let at = origin;
    return sizes.map((s) => {
        const size = (free * s) / total;
        const out = [at, size];
        at += size + gap;
        return out;
    });
}
function stripCells(parts, box, gap, byColumns) {
    const out = new Array(parts.length);
    const strips = groupBy(parts, (p) => (byColumns ? [p.x, p.width] : [p.y, p.height]));
    const across = share(strips.map((s) => s.size), byColumns ? box.width : box.height, gap, byColumns ? box.x : box.y);
    strips.forEach((strip, i) => {
        const [stripAt, stripSize] = across[i];
        const members = [...strip.members].sort((a, b) => (byColumns ? parts[a].y - parts[b].y : parts[a].x - parts[b].x));
        const along = share(members.map((m) => (byColumns ? parts[m].height : parts[m].width)), byColumns ? box.height : box.width, gap, byColumns ? box.y : box.x);
        members.forEach((m, j) => {
            const [at, size] = along[j];
            out[m] = byColumns ? { x: stripAt, y: at, width: stripSize, height: size } : { x: at, y: stripAt, width: size, height: stripSize };
        });
    });
    return out;
}
function distinctEdges(values) {
    const seen = new Map();
    for (const v of values)
        if (!seen.has(key(v)))
            seen.set(key(v), v);
    return [...seen.values()].sort((a, b) => a - b);
}
function trackCells(parts, box, gap) {
    const xs = distinctEdges(parts.flatMap((p) => [p.x, p.x + p.width]));
    const ys = distinctEdges(parts.flatMap((p) => [p.y, p.y + p.height]));
    const cols = share(xs.slice(1).map((e, i) => e - xs[i]), box.width, gap, box.x);
    const rows = share(ys.slice(1).map((e, i) => e - ys[i]), box.height, gap, box.y);
    const indexOf = (edges, v) => edges.findIndex((e) => key(e) === key(v));
    const span = (tracks, from, to) => {
        const [start] = tracks[from];
        const [lastAt, lastSize] = tracks[to - 1];
        return [start, lastAt + lastSize - start];
    };
    return parts.map((p) => {
        const [x, width] = span(cols, indexOf(xs, p.x), indexOf(xs, p.x + p.width));
        const [y, height] = span(rows, indexOf(ys, p.y), indexOf(ys, p.y + p.height));
        return { x, y, width, height };
    });
}
/** Cells of a layout template. */
export function computeTemplateCells(layout, canvasSize, gap, outerGap, template) {
    const { width, height } = canvasSize;
    const o = outerGap ? gap : 0;
    let rects;
    if (gap <= 0) {
        rects = layout.parts.map((p) => ({ x: p.x * width, y: p.y * height, width: p.width * width, height: p.height * height }));
    }
    else {
        const box = { x: o, y: o, width: width - 2 * o, height: height - 2 * o };
        const rule = template?.gapRule ?? 'C';
        rects = rule === 'C' ? trackCells(layout.parts, box, gap) : stripCells(layout.parts, box, gap, rule === 'A');
    }
    return rects.map((r, i) => ({ id: `layout-cell-${i}`, ...r }));
}
/** The cells of the current template; empty without one. */
export function computeCells({ templateId, canvasSize, gap, outerGap, rows, cols, ratios }) {
    const t = templateById(templateId);
    if (!t)
        return [];
    const { width, height } = canvasSize;
    if (isSplitTemplate(t.id))
        return computeGridCells(width, height, ratios.rowRatios, ratios.colRatios, 'split-cell');
    if (t.layout)
        return computeTemplateCells(t.layout, canvasSize, gap, outerGap, t);
    const g = gap;
    const o = outerGap ? g : 0;
    const innerW = width - 2 * o;
    const innerH = height - 2 * o;
    const grid = templateGridSize(t.id, rows, cols);
    const cells = [];
    if (t.id === 'free') {
        const freeW = innerW - g * (grid.cols - 1);
        const freeH = innerH - g * (grid.rows - 1);
        let y = o;
        ratios.rowRatios.forEach((rr, r) => {
            const h = Math.max(1, freeH * rr);
            let x = o;
            ratios.colRatios.forEach((cr, c) => {
                const w = Math.max(1, freeW * cr);
                cells.push({ id: `free-cell-${r}-${c}`, x, y, width: w, height: h });
                x += w + g;
            });
            y += h + g;
        });
        return cells;
    }
    const w = Math.max(1, (innerW - g * (grid.cols - 1)) / grid.cols);
    const h = Math.max(1, (innerH - g * (grid.rows - 1)) / grid.rows);
    for (let r = 0; r < grid.rows; r++) {
        for (let c = 0; c < grid.cols; c++)
            cells.push({ id: `cell-${r}-${c}`, x: o + c * (w + g), y: o + r * (h + g), width: w, height: h });
    }
    return cells;
}
/**
 * Where a point falls in a track list laid out with gaps. The track it falls
 * in is split at the point into f1 and f2 (in ratio units); a point in the
 * first half of a gap belongs to the end of the track before it, in the
 * second half to the start of the next one.
 */
export function locateInTrack(position, ratios, gap, outerGap, length) {
    const n = ratios.length;
    if (n === 0)
        return null;
    const space = length - (outerGap ? 2 * gap : 0) - gap * (n - 1);
    if (space <= 0)
        return null;
    let start = outerGap ? gap : 0;
    for (let i = 0; i < n; i++) {
        const end = start + space * ratios[i];
        if (position < end - 1e-6) {
            if (position <= start + 1e-6)
                return { index: i, f1: 0, f2: ratios[i] };
            const f1 = (position - start) / space;
            return { index: i, f1, f2: ratios[i] - f1 };
        }
        if (position < end + gap / 2)
            return { index: i, f1: ratios[i], f2: 0 };
        start = end + gap;
    }
    return { index: n - 1, f1: ratios[n - 1], f2: 0 };
}
export function cellGapInsets({ isLeft, isRight, isTop, isBottom, gap, includeSurroundingGap }) {
    const side = (outer) => (outer ? (includeSurroundingGap ? gap : 0) : gap / 2);
    return { left: side(isLeft), right: side(isRight), top: side(isTop), bottom: side(isBottom) };
}
/** Which sides of a cell lie on the outside of all cells (within 0.5 px). */
export function outerSides(cell, cells) {
    const minX = Math.min(...cells.map((c) => c.x));
    const minY = Math.min(...cells.map((c) => c.y));
    const maxX = Math.max(...cells.map((c) => c.x + c.width));
    const maxY = Math.max(...cells.map((c) => c.y + c.height));
    return {
        isLeft: Math.abs(cell.x - minX) <= 0.5,
        isTop: Math.abs(cell.y - minY) <= 0.5,
        isRight: Math.abs(cell.x + cell.width - maxX) <= 0.5,
        isBottom: Math.abs(cell.y + cell.height - maxY) <= 0.5,
    };
}
/** The box a split tile shows inside its cell once the gap is taken off. */
export function insetCell(cell, cells, gap, includeSurroundingGap) {
    const inset = cellGapInsets({ ...outerSides(cell, cells), gap, includeSurroundingGap });
    return {
        x: cell.x + inset.left,
        y: cell.y + inset.top,
        width: Math.max(1, cell.width - inset.left - inset.right),
        height: Math.max(1, cell.height - inset.top - inset.bottom),
    };
}
/** The largest corner radius the cells allow. */
export function maxCellRadius(cells, gap, insetSwitch, canvasSize, includeSurroundingGap = false) {
    let value;
    if (cells.length === 0)
        value = Math.min(canvasSize.width, canvasSize.height);
    else if (insetSwitch && gap > 0)
        value = Math.min(...cells.map((c) => {
            const box = insetCell(c, cells, gap, includeSurroundingGap);
            return Math.min(box.width, box.height);
        }));
    else
        value = Math.min(...cells.map((c) => Math.min(c.width, c.height)));
    return !Number.isFinite(value) || value < 2 ? 1 : Math.floor(value / 2);
}
/** The image's rectangle covering `rect` and centred in it, relative to its corner. */
export function coverFitRect(image, rect) {
    const ratio = (image.originalWidth || image.width || 1) / (image.originalHeight || image.height || 1);
    if (ratio >= rect.width / rect.height) {
        const height = rect.height;
        const width = ratio * height;
        return { x: (rect.width - width) / 2, y: 0, width, height };
    }
    const width = rect.width;
    const height = width / ratio;
    return { x: 0, y: (rect.height - height) / 2, width, height };
}
/**
 * How many gaps a change of the gap adds along each axis: the most cells one
 * straight line across the layout meets, minus one. Growing the canvas by
 * that many gaps keeps every cell's size.
 */
export function gapGrowthCounts(templateId, rows, cols) {
    const t = templateById(templateId);
    if (!t?.layout) {
        const grid = templateGridSize(templateId, rows, cols);
        return { horizontal: Math.max(0, grid.cols - 1), vertical: Math.max(0, grid.rows - 1) };
    }
    const parts = t.layout.parts;
    const most = (edges, crosses) => {
        let best = 0;
        for (let i = 1; i < edges.length; i++) {
            const at = (edges[i - 1] + edges[i]) / 2;
            best = Math.max(best, parts.filter((p) => crosses(p, at)).length);
        }
        return Math.max(0, best - 1);
    };
    const ys = distinctEdges(parts.flatMap((p) => [p.y, p.y + p.height]));
    const xs = distinctEdges(parts.flatMap((p) => [p.x, p.x + p.width]));
    return {
        horizontal: most(ys, (p, at) => p.y < at && at < p.y + p.height),
        vertical: most(xs, (p, at) => p.x < at && at < p.x + p.width),
    };
}
