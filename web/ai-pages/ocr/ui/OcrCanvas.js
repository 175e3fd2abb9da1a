import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The image view: the picture with the found line boxes and, in region
// mode, the regions; pan, zoom and drawing regions.
import { useEffect, useRef, useState } from 'react';
import { pointInBox } from '../../../ai';
import { useSpaceHeld, isTypingTarget } from '../../../common';
import { useOcrContext } from '../OcrProvider';
const MIN_ZOOM = 10;
const MAX_ZOOM = 800;
const clampZoom = (z) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));
/**
 * The region a drag from `a` to `b` (image pixels) draws, clamped to the
 * picture; null unless the pointer moved 5 screen px and the region is at
 * least 8 × 8 image px and 10 × 10 screen px.
 */
export function regionFromDrag(a, b, movedPx, scale, w, h) {
    const box = { x1: Math.max(0, Math.min(a.x, b.x)), y1: Math.max(0, Math.min(a.y, b.y)), x2: Math.min(w, Math.max(a.x, b.x)), y2: Math.min(h, Math.max(a.y, b.y)) };
    const iw = box.x2 - box.x1;
    const ih = box.y2 - box.y1;
    return movedPx >= 5 && iw >= 8 && ih >= 8 && iw * scale >= 10 && ih * scale >= 10 ? box : null;
}
export function OcrCanvas({ selectedLine, onSelectLine }) {
    const ctx = useOcrContext();
    const { currentImage, results, lineSrc, mode, rects, selectedRectId } = ctx;
    const id = currentImage?.id ?? null;
    const result = id ? results[id] : undefined;
    const src = id ? (lineSrc[id] ?? []) : [];
    const w = result?.width ?? currentImage?.width ?? 0;
    const h = result?.height ?? currentImage?.height ?? 0;
    const area = useRef(null);
    const [size, setSize] = useState({ width: 0, height: 0 });
    const [zoom, setZoom] = useState(100);
    const [pan, setPan] = useState({ x: 0, y: 0 });
    const userZoomed = useRef(false);
    const [hand, setHand] = useState(mode === 'whole');
    const { spaceHeld: space } = useSpaceHeld(true);
    const gesture = useRef(null);
    const [draft, setDraft] = useState(null);
    useEffect(() => setHand(mode === 'whole'), [mode]);
    useEffect(() => {
        const el = area.current;
        if (!el)
            return;
        setSize({ width: el.clientWidth, height: el.clientHeight });
        if (typeof ResizeObserver === 'undefined')
            return;
        const observer = new ResizeObserver(() => setSize({ width: el.clientWidth, height: el.clientHeight }));
        observer.observe(el);
        return () => observer.disconnect();
    }, []);
    const fitZoom = () => (w > 0 && h > 0 && size.width > 0 ? clampZoom(Math.floor(100 * Math.min((size.width - 40) / w, (size.height - 40) / h))) : 100);
    const fit = () => {
        setZoom(fitZoom());
        setPan({ x: 0, y: 0 });
    };
    // A newly shown picture is fitted until the user zooms.
    useEffect(() => {
        if (!userZoomed.current)
            fit();
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [id, w, h, size.width, size.height]);
    const zoomBy = (delta) => {
        userZoomed.current = true;
        setZoom((z) => clampZoom(Math.round((z + delta) / 10) * 10));
    };
    useEffect(() => {
        const onKey = (e) => {
            if ((e.key === 'Delete' || e.key === 'Backspace') && !isTypingTarget(e.target) && selectedRectId) {
                e.preventDefault();
                ctx.removeRect(selectedRectId);
            }
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    }, [ctx, selectedRectId]);
    const scale = zoom / 100;
    const stageLeft = size.width / 2 - (w * scale) / 2 + pan.x;
    const stageTop = size.height / 2 - (h * scale) / 2 + pan.y;
    const toImage = (clientX, clientY) => {
        const r = area.current.getBoundingClientRect();
        return { x: (clientX - r.left - stageLeft) / scale, y: (clientY - r.top - stageTop) / scale };
    };
    const onMouseDown = (e) => {
        if (e.button === 2 || !currentImage || e.target.closest('button, input'))
            return;
        const p = toImage(e.clientX, e.clientY);
        const outside = p.x < 0 || p.y < 0 || p.x > w || p.y > h;
        const panning = space || hand || mode === 'whole' || e.button === 1 || outside;
        gesture.current = { kind: panning ? 'pan' : 'region', startX: e.clientX, startY: e.clientY, panX: pan.x, panY: pan.y, dragged: false, ix: p.x, iy: p.y };
    };
    const onMouseMove = (e) => {
        const g = gesture.current;
        if (!g)
            return;
        const dx = e.clientX - g.startX;
        const dy = e.clientY - g.startY;
        if (Math.hypot(dx, dy) > 4)
            g.dragged = true;
        if (!g.dragged)
            return;
        if (g.kind === 'pan')
            setPan({ x: g.panX + dx, y: g.panY + dy });
        else {
            const p = toImage(e.clientX, e.clientY);
            setDraft({ x1: Math.min(g.ix, p.x), y1: Math.min(g.iy, p.y), x2: Math.max(g.ix, p.x), y2: Math.max(g.iy, p.y) });
        }
    };
    const onMouseUp = (e) => {
        const g = gesture.current;
        gesture.current = null;
        setDraft(null);
        if (!g)
            return;
        if (g.dragged) {
            if (g.kind !== 'region')
                return;
            const p = toImage(e.clientX, e.clientY);
            const box = regionFromDrag({ x: g.ix, y: g.iy }, p, Math.hypot(e.clientX - g.startX, e.clientY - g.startY), scale, w, h);
            if (box)
                ctx.addRect(box);
            return;
        }
        // A click selects what lies under it: a line box first, then a region.
        const p = toImage(e.clientX, e.clientY);
        const boxes = result?.lines ?? [];
        for (let i = boxes.length - 1; i >= 0; i--) {
            if (pointInBox(boxes[i].box, p.x, p.y, 3)) {
                const line = src.indexOf(i);
                onSelectLine(selectedLine !== null && src[selectedLine] === i ? null : line >= 0 ? line : null);
                return;
            }
        }
        if (mode === 'region') {
            for (let i = rects.length - 1; i >= 0; i--) {
                if (pointInBox(rects[i], p.x, p.y)) {
                    ctx.selectRect(selectedRectId === rects[i].id ? null : rects[i].id);
                    return;
                }
            }
        }
        onSelectLine(null);
        ctx.selectRect(null);
    };
    const pct = (b) => ({
        left: `${(b.x1 / w) * 100}%`,
        top: `${(b.y1 / h) * 100}%`,
        width: `${((b.x2 - b.x1) / w) * 100}%`,
        height: `${((b.y2 - b.y1) / h) * 100}%`,
    });
    const activeBox = selectedLine !== null ? src[selectedLine] : null;
    const cursor = space || hand ? 'grab' : mode === 'region' ? 'crosshair' : 'default';
    return (_jsxs("div", { className: "ocr-canvas", children: [_jsxs("div", { ref: area, className: "ocr-canvas-area", style: { cursor }, onMouseDown: onMouseDown, onMouseMove: onMouseMove, onMouseUp: onMouseUp, onMouseLeave: () => {
                    gesture.current = null;
                    setDraft(null);
                }, onWheel: (e) => currentImage && zoomBy(e.deltaY < 0 ? 10 : -10), children: [currentImage ? (_jsxs("div", { className: "ocr-stage", style: { left: stageLeft, top: stageTop, width: w * scale, height: h * scale }, children: [_jsx("img", { className: "ocr-image", src: currentImage.objectUrl, alt: currentImage.name, draggable: false }), result?.lines.map((l, i) => _jsx("div", { className: `ocr-linebox${activeBox === i ? ' active' : ''}`, style: pct(l.box) }, i)), mode === 'region' && rects.map((r) => _jsx("div", { className: `ocr-region${r.id === selectedRectId ? ' selected' : ''}`, style: pct(r) }, r.id)), draft && _jsx("div", { className: "ocr-region ocr-region--draft", style: pct(draft) })] })) : (_jsxs("div", { className: "ocr-empty", children: [_jsx("div", { children: "\u6682\u65E0\u56FE\u7247\u9884\u89C8" }), _jsx("div", { children: "\u8BF7\u5148\u4ECE\u4E0B\u65B9\u56FE\u7247\u5E93\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247" })] })), currentImage && mode === 'region' && rects.length === 0 && (_jsx("div", { className: "ocr-hint", children: hand ? '当前为抓手工件，左键拖动平移图片；关闭下方抓手后可拖拽框选识别区域' : '在图片上按住拖动即可画出识别区域，可画多个；按住空格拖动可临时平移图片' }))] }), _jsxs("div", { className: "ocr-toolbar", children: [_jsx("button", { type: "button", className: hand ? 'active' : '', title: hand ? '抓手已开启，左键拖动平移图片（关闭后区域模式可画识别区域）' : '开启抓手，左键拖动平移图片', onClick: () => setHand((x) => !x), children: "\u270B" }), _jsx("button", { type: "button", title: "\u9002\u5E94\u7A97\u53E3\uFF08100%\uFF09", onClick: fit, children: "\u2922" }), _jsx("button", { type: "button", title: "\u7F29\u5C0F", onClick: () => zoomBy(-10), children: "\u2212" }), _jsxs("span", { className: "ocr-zoom", onDoubleClick: fit, children: [zoom, "%"] }), _jsx("button", { type: "button", title: "\u653E\u5927", onClick: () => zoomBy(10), children: "+" })] })] }));
}
