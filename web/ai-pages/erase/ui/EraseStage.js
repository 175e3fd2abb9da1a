import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The picture area of the erase page: the shown picture with the mask over
// it, the pending rectangle, the brush ring, and panning.
import { useRef, useState } from 'react';
import { CanvasEmptyState } from '../../../common';
import { capturePointer, toImagePoint } from '../../shared/view';
import { useDrawn } from '../../shared/ui/useDrawn';
import { MASK_OPACITY, normalisedRect, padRect } from '../model';
function CompareHalves({ source, result }) {
    const a = useRef(null);
    const b = useRef(null);
    useDrawn(a, source, 1600);
    useDrawn(b, result, 1600);
    return (_jsxs("div", { className: "aipage-compare", children: [_jsxs("figure", { children: [_jsx("figcaption", { children: "\u539F\u56FE" }), _jsx("canvas", { ref: a })] }), _jsxs("figure", { children: [_jsx("figcaption", { children: "\u6548\u679C\u56FE" }), _jsx("canvas", { ref: b })] })] }));
}
export function EraseStage(p) {
    const shownRef = useRef(null);
    useDrawn(shownRef, p.shown);
    const gesture = useRef(null);
    const [pending, setPendingState] = useState(null);
    // Events can arrive faster than renders: the gesture reads the box it last set, not the rendered one.
    const pendingRef = useRef(null);
    const setPending = (r) => {
        pendingRef.current = r;
        setPendingState(r);
    };
    const [ring, setRing] = useState(null);
    const size = p.source ? { width: p.source.width, height: p.source.height } : null;
    const panning = p.hand || p.spaceHeld;
    const imagePoint = (e) => {
        const el = shownRef.current;
        if (!el || !size)
            return null;
        return toImagePoint(e.clientX, e.clientY, el.getBoundingClientRect(), size);
    };
    const onDown = (e) => {
        if (!size || p.comparing)
            return;
        if (panning || e.button === 1) {
            capturePointer(e.currentTarget, e.pointerId);
            gesture.current = { kind: 'pan', x: e.clientX, y: e.clientY, pan: p.view.pan };
            return;
        }
        if (e.button !== 0 || p.locked)
            return;
        const at = imagePoint(e);
        if (!at)
            return;
        capturePointer(e.currentTarget, e.pointerId);
        if (p.tool === 'brush') {
            p.mask.snapshot();
            p.mask.drawSegment(at, at, p.brushSize);
            gesture.current = { kind: 'paint', last: at };
        }
        else
            gesture.current = { kind: 'rect', start: at };
    };
    const onMove = (e) => {
        const g = gesture.current;
        const area = p.areaRef.current?.getBoundingClientRect();
        setRing(area && p.tool === 'brush' && !panning && !p.comparing ? { x: e.clientX - area.left, y: e.clientY - area.top } : null);
        if (!g)
            return;
        if (g.kind === 'pan') {
            p.view.setPan({ x: g.pan.x + e.clientX - g.x, y: g.pan.y + e.clientY - g.y });
            return;
        }
        const at = imagePoint(e);
        if (!at || !size)
            return;
        if (g.kind === 'paint') {
            p.mask.drawSegment(g.last, at, p.brushSize);
            g.last = at;
        }
        else {
            const r = normalisedRect(g.start, at);
            if (r)
                setPending(p.expand ? padRect(r, size.width, size.height) : r);
        }
    };
    const onUp = () => {
        const g = gesture.current;
        gesture.current = null;
        const box = pendingRef.current;
        if (g?.kind === 'rect' && box) {
            p.mask.snapshot();
            p.mask.fillRect(box);
        }
        setPending(null);
    };
    const scale = p.view.zoom / 100;
    const cursor = !p.source || p.comparing ? 'default' : panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : 'crosshair';
    return (_jsxs("div", { ref: p.areaRef, className: "aipage-stage", style: { cursor }, onPointerDown: onDown, onPointerMove: onMove, onPointerUp: onUp, onPointerCancel: onUp, onPointerLeave: () => setRing(null), children: [!p.source ? _jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u4ECE\u4E0B\u65B9\u56FE\u7247\u5E93\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247" }) : null, p.comparing ? _jsx(CompareHalves, { source: p.source, result: p.result }) : null, _jsxs("div", { className: "aipage-picture", style: {
                    display: p.source && !p.comparing ? 'block' : 'none',
                    width: size?.width,
                    height: size?.height,
                    transform: `translate(-50%, -50%) translate(${p.view.pan.x}px, ${p.view.pan.y}px) scale(${scale})`,
                }, children: [_jsx("canvas", { ref: shownRef, className: "aipage-layer" }), _jsx("canvas", { ref: p.mask.canvasRef, className: "aipage-layer", style: { opacity: MASK_OPACITY }, "data-role": "mask" }), pending ? _jsx("div", { className: "aipage-pending", style: { left: pending.x, top: pending.y, width: pending.w, height: pending.h, borderWidth: 1 / scale } }) : null] }), ring && p.source && p.tool === 'brush' ? (_jsx("div", { className: "aipage-ring", style: { left: ring.x, top: ring.y, width: p.brushSize * scale, height: p.brushSize * scale } })) : null, p.children] }));
}
