import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// Guide lines over the canvas, and on the free grids the dividers: drag to
// move, drop outside the canvas to remove, double-click to even out, drag in
// from an edge strip to add.
import { useState } from 'react';
import { useCollageContext } from '../CollageProvider';
import { addDivider, moveDivider, removeDivider } from '../model/dividers';
import { computeGuideLines } from '../model/guides';
import { currentRatios, gridSize, isSplit } from '../model/state';
import { isFreeGridTemplate, MAX_GRID_TRACKS } from '../model/templates';
export function SplitEditor({ handMode, spaceHeld, stageRef }) {
    const { state, templateCells, update, current } = useCollageContext();
    const [preview, setPreview] = useState(null);
    if (!state.showGuideLines || templateCells.length === 0)
        return null;
    const { width, height } = state.canvasSize;
    const lines = computeGuideLines(state.currentTemplate, templateCells, isSplit(state) ? 0 : state.gap, state.canvasSize);
    const editable = isFreeGridTemplate(state.currentTemplate) && !handMode && !spaceHeld;
    const zoom = state.scaleRatio;
    const toCanvas = (ev) => {
        const box = stageRef.current.getBoundingClientRect();
        return { x: (ev.clientX - box.left) / zoom, y: (ev.clientY - box.top) / zoom };
    };
    const layoutOf = (axis) => {
        const s = current();
        const split = isSplit(s);
        return { gap: split ? 0 : s.gap, outerGap: split ? false : s.includeSurroundingGap, length: axis === 'vertical' ? s.canvasSize.width : s.canvasSize.height };
    };
    const store = (axis, ratios, grow) => update((s) => {
        const { rows, cols } = gridSize(s);
        const r = currentRatios(s);
        const nextRows = axis === 'horizontal' ? rows + grow : rows;
        const nextCols = axis === 'vertical' ? cols + grow : cols;
        const next = ratios ? (axis === 'vertical' ? { rowRatios: r.rowRatios, colRatios: ratios } : { rowRatios: ratios, colRatios: r.colRatios }) : null;
        const key = `${s.currentTemplate}-${nextRows}x${nextCols}`;
        const map = { ...s.cellRatiosMap };
        if (next)
            map[key] = next;
        else
            delete map[key];
        return { ...s, gridRows: nextRows, gridCols: nextCols, cellRatiosMap: map, freeGridMap: { ...s.freeGridMap, [s.currentTemplate]: { rows: nextRows, cols: nextCols } } };
    });
    const startMove = (line, e) => {
        e.preventDefault();
        e.stopPropagation();
        const axis = line.axis;
        const start = currentRatios(current());
        const startList = axis === 'vertical' ? start.colRatios : start.rowRatios;
        const along = (ev) => (axis === 'vertical' ? toCanvas(ev).x : toCanvas(ev).y);
        const move = (ev) => {
            const next = moveDivider(startList, line.index, along(ev), layoutOf(axis));
            if (next)
                store(axis, next, 0);
        };
        const up = (ev) => {
            window.removeEventListener('mousemove', move);
            window.removeEventListener('mouseup', up);
            const p = along(ev);
            const limit = axis === 'vertical' ? current().canvasSize.width : current().canvasSize.height;
            if (p < 0 || p > limit) {
                const merged = removeDivider(startList, line.index);
                if (merged)
                    store(axis, merged, -1);
            }
        };
        window.addEventListener('mousemove', move);
        window.addEventListener('mouseup', up);
    };
    const startAdd = (axis, e) => {
        e.preventDefault();
        e.stopPropagation();
        const along = (ev) => (axis === 'vertical' ? toCanvas(ev).x : toCanvas(ev).y);
        const move = (ev) => setPreview({ axis, at: along(ev) });
        const up = (ev) => {
            window.removeEventListener('mousemove', move);
            window.removeEventListener('mouseup', up);
            setPreview(null);
            const p = toCanvas(ev);
            const s = current();
            if (p.x < 0 || p.y < 0 || p.x > s.canvasSize.width || p.y > s.canvasSize.height)
                return;
            const r = currentRatios(s);
            const list = axis === 'vertical' ? r.colRatios : r.rowRatios;
            const next = addDivider(list, axis === 'vertical' ? p.x : p.y, layoutOf(axis));
            if (next)
                store(axis, next, 1);
        };
        window.addEventListener('mousemove', move);
        window.addEventListener('mouseup', up);
    };
    const { rows, cols } = gridSize(state);
    const stroke = state.guideLineWidth / zoom;
    return (_jsxs(_Fragment, { children: [_jsxs("svg", { className: "collage-guides", width: width, height: height, viewBox: `0 0 ${width} ${height}`, children: [lines.flatMap((l, i) => l.segments.map((s, j) => l.axis === 'vertical' ? (_jsx("line", { x1: l.position, x2: l.position, y1: s.start, y2: s.end, stroke: state.guideLineColor, strokeWidth: stroke, opacity: 0.8 }, `${i}-${j}`)) : (_jsx("line", { y1: l.position, y2: l.position, x1: s.start, x2: s.end, stroke: state.guideLineColor, strokeWidth: stroke, opacity: 0.8 }, `${i}-${j}`)))), preview ? (preview.axis === 'vertical' ? (_jsx("line", { x1: preview.at, x2: preview.at, y1: 0, y2: height, stroke: state.guideLineColor, strokeWidth: stroke, strokeDasharray: "8 6" })) : (_jsx("line", { y1: preview.at, y2: preview.at, x1: 0, x2: width, stroke: state.guideLineColor, strokeWidth: stroke, strokeDasharray: "8 6" }))) : null] }), editable
                ? lines.map((l) => (_jsx("div", { className: `collage-divider collage-divider-${l.axis}`, "data-index": l.index, title: "\u62D6\u52A8\u8C03\u6574\u5206\u5272\u7EBF\u4F4D\u7F6E\uFF1B\u53CC\u51FB\u590D\u4F4D", style: l.axis === 'vertical'
                        ? { left: l.position - 9 / zoom, top: 0, width: 18 / zoom, height }
                        : { top: l.position - 9 / zoom, left: 0, height: 18 / zoom, width }, onMouseDown: (e) => startMove(l, e), onDoubleClick: () => store(l.axis, null, 0) }, `${l.axis}-${l.index}`)))
                : null, editable
                ? ['top', 'bottom', 'left', 'right'].map((edge) => {
                    const axis = edge === 'left' || edge === 'right' ? 'vertical' : 'horizontal';
                    const full = axis === 'vertical' ? cols >= MAX_GRID_TRACKS : rows >= MAX_GRID_TRACKS;
                    const title = axis === 'vertical'
                        ? full ? '已达 10 列上限；把多余竖线拖出画布删除后可再加' : '按住往画布里拖 = 拖出竖向分割线'
                        : full ? '已达 10 行上限；把多余横线拖出画布删除后可再加' : '按住往画布里拖 = 拖出横向分割线';
                    return (_jsx("div", { className: `collage-edge-strip collage-edge-${edge}${full ? ' disabled' : ''}`, title: title, style: { background: state.guideLineColor, transform: `scale(${1 / zoom})` }, onMouseDown: full ? undefined : (e) => startAdd(axis, e) }, edge));
                })
                : null] }));
}
