import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The picture area of the background-removal page: the source with the
// green hint marks before a run, the cut-out on its backdrop after, the
// lasso of the fix-ups, and panning. Pictures come at the pixels their box
// takes on the screen (the cut-out from the pixel worker); marks are vector
// shapes the screen draws at its own resolution.
import { useEffect, useRef, useState } from 'react';
import { CanvasEmptyState } from '../../../common';
import { PreviewCanvas } from '../../../watermark/ui';
import { capturePointer, toImagePoint } from '../../shared/view';
import { backdropStyle, commitRect, HINT_COLOR, LASSO_COLORS, lassoClick, strokeCounts } from '../model';
/** The hint marks as vector shapes over the picture: drawn by the screen at its own pixels, whatever the photo's size. */
function HintMarks({ strokes, rects, live, size }) {
    const path = (st) => st.pts.map((q, i) => `${i ? 'L' : 'M'}${q.x} ${q.y}`).join(' ') + (st.pts.length === 1 ? ' l0 0' : '');
    return (_jsxs("svg", { className: "aipage-layer", viewBox: `0 0 ${size.width} ${size.height}`, style: { pointerEvents: 'none', opacity: 0.55 }, "data-role": "hint", children: [_jsx("g", { fill: HINT_COLOR, stroke: "none", children: rects.map((r, i) => (_jsx("rect", { x: r.x, y: r.y, width: r.w, height: r.h }, i))) }), _jsx("g", { fill: "none", stroke: HINT_COLOR, strokeLinecap: "round", strokeLinejoin: "round", children: [...strokes, ...(live ? [live] : [])].map((st, i) => (_jsx("path", { d: path(st), strokeWidth: st.size }, i))) })] }));
}
/** A picture at most `maxSide` long, fitted in its box by the page's style (the comparison halves). */
function FittedPicture({ picture, maxSide, background }) {
    const ref = useRef(null);
    useEffect(() => {
        const c = ref.current;
        if (!c || !picture)
            return undefined;
        const k = Math.min(1, maxSide / Math.max(picture.width, picture.height));
        let alive = true;
        picture.scaled(Math.max(1, Math.round(picture.width * k)), Math.max(1, Math.round(picture.height * k))).then((b) => {
            const ctx = alive ? c.getContext('bitmaprenderer') : null;
            if (!ctx)
                return b.close();
            c.width = b.width;
            c.height = b.height;
            ctx.transferFromImageBitmap(b);
        }, () => undefined);
        return () => {
            alive = false;
        };
    }, [picture, maxSide]);
    return _jsx("canvas", { ref: ref, width: 0, height: 0, style: { background } });
}
function Halves({ source, result, backdrop }) {
    return (_jsxs("div", { className: "aipage-compare", children: [_jsxs("figure", { children: [_jsx("figcaption", { children: "\u539F\u56FE" }), _jsx(FittedPicture, { picture: source, maxSide: 1600 })] }), _jsxs("figure", { children: [_jsx("figcaption", { children: "\u62A0\u56FE\u7ED3\u679C" }), _jsx(FittedPicture, { picture: result, maxSide: 1600, background: backdrop })] })] }));
}
/** The source as the preview shows it: one copy taken from its canvas, scaled from there to each size asked. */
function useSourcePicture(source) {
    const [picture, setPicture] = useState(null);
    useEffect(() => {
        setPicture(null);
        if (!source || source.width === 0)
            return undefined;
        let alive = true;
        let kept = null;
        createImageBitmap(source).then((b) => {
            if (!alive)
                return b.close();
            kept = b;
            setPicture({ width: b.width, height: b.height, scaled: (w, h) => createImageBitmap(b, { resizeWidth: Math.max(1, w), resizeHeight: Math.max(1, h), resizeQuality: 'high' }) });
        }, (e) => console.warn('原图预览失败:', e));
        return () => {
            alive = false;
            kept?.close();
        };
    }, [source]);
    return picture;
}
export function RemoveBgStage(p) {
    const pictureRef = useRef(null);
    const sourcePicture = useSourcePicture(p.source);
    const shown = p.result ?? sourcePicture;
    const [live, setLive] = useState(null);
    const size = p.source ? { width: p.source.width, height: p.source.height } : null;
    const gesture = useRef(null);
    const [pending, setPendingState] = useState(null);
    // Events can arrive faster than renders: the gesture reads the box it last set, not the rendered one.
    const pendingRef = useRef(null);
    const setPending = (r) => {
        pendingRef.current = r;
        setPendingState(r);
    };
    const [pointer, setPointer] = useState(null);
    const panning = p.hand || p.spaceHeld;
    const fixing = !!p.result && p.fixMode !== 'off' && !p.comparing;
    const { strokes, rects } = p;
    const imagePoint = (e) => {
        const el = pictureRef.current;
        if (!el || !size)
            return null;
        return toImagePoint(e.clientX, e.clientY, el.getBoundingClientRect(), size);
    };
    const onDown = (e) => {
        if (!size)
            return;
        if (panning || e.button === 1) {
            capturePointer(e.currentTarget, e.pointerId);
            gesture.current = { kind: 'pan', x: e.clientX, y: e.clientY, pan: p.view.pan };
            return;
        }
        if (e.button !== 0 || p.running)
            return;
        const at = imagePoint(e);
        if (!at)
            return;
        if (fixing) {
            const first = p.lasso[0];
            const el = pictureRef.current.getBoundingClientRect();
            const toScreen = (q) => ({ x: el.left + (q.x / size.width) * el.width, y: el.top + (q.y / size.height) * el.height });
            const d = first ? Math.hypot(toScreen(first).x - e.clientX, toScreen(first).y - e.clientY) : Infinity;
            const step = lassoClick(p.lasso, at, d);
            if (step.kind === 'close')
                p.onPolygon(step.pts);
            else if (step.kind === 'add')
                p.onLasso(step.pts);
            return;
        }
        if (p.result || p.comparing)
            return;
        capturePointer(e.currentTarget, e.pointerId);
        if (p.tool === 'rect')
            gesture.current = { kind: 'rect', start: at };
        else {
            gesture.current = { kind: 'stroke', pts: [at] };
            setLive({ pts: [at], size: p.brushSize });
        }
    };
    const onMove = (e) => {
        const area = p.areaRef.current?.getBoundingClientRect();
        const at = imagePoint(e);
        if (area)
            setPointer({ screen: { x: e.clientX - area.left, y: e.clientY - area.top }, image: at });
        const g = gesture.current;
        if (!g)
            return;
        if (g.kind === 'pan') {
            p.view.setPan({ x: g.pan.x + e.clientX - g.x, y: g.pan.y + e.clientY - g.y });
            return;
        }
        if (!at)
            return;
        if (g.kind === 'rect') {
            setPending({ x: Math.min(g.start.x, at.x), y: Math.min(g.start.y, at.y), w: Math.abs(at.x - g.start.x), h: Math.abs(at.y - g.start.y) });
        }
        else {
            g.pts.push(at);
            setLive({ pts: [...g.pts], size: p.brushSize });
        }
    };
    const onUp = () => {
        const g = gesture.current;
        gesture.current = null;
        const box = pendingRef.current;
        if (g?.kind === 'rect' && box && size) {
            const r = commitRect(box, size.width, size.height);
            if (r)
                p.onRect(r);
        }
        else if (g?.kind === 'stroke') {
            // A short click leaves nothing: only the committed marks stay drawn.
            if (strokeCounts(g.pts))
                p.onStroke({ pts: g.pts, size: p.brushSize });
        }
        setLive(null);
        setPending(null);
    };
    const scale = p.view.zoom / 100;
    const cursor = panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : !p.result && p.tool === 'rect' ? 'crosshair' : !p.result && p.source ? 'none' : fixing ? 'crosshair' : 'default';
    const lassoColor = p.fixMode === 'restore' ? LASSO_COLORS.restore : LASSO_COLORS.erase;
    const lassoPts = fixing && pointer?.image ? [...p.lasso, pointer.image] : p.lasso;
    return (_jsxs("div", { ref: p.areaRef, className: "aipage-stage", style: { cursor }, onPointerDown: onDown, onPointerMove: onMove, onPointerUp: onUp, onPointerCancel: onUp, onPointerLeave: () => setPointer(null), onDoubleClick: (e) => {
            const at = fixing ? imagePoint(e) : null;
            if (!at)
                return;
            const step = lassoClick(p.lasso, at, Infinity, true);
            if (step.kind === 'close')
                p.onPolygon(step.pts);
        }, children: [!p.source ? _jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u4ECE\u4E0B\u65B9\u56FE\u7247\u5E93\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247" }) : null, p.comparing ? _jsx(Halves, { source: sourcePicture, result: p.result, backdrop: backdropStyle(p.backdrop, p.customColor) }) : null, _jsxs("div", { ref: pictureRef, className: "aipage-picture", "data-picture-width": size?.width, "data-picture-height": size?.height, style: {
                    display: p.source && !p.comparing ? 'block' : 'none',
                    width: size?.width,
                    height: size?.height,
                    background: p.result ? backdropStyle(p.backdrop, p.customColor) : undefined,
                    transform: `translate(-50%, -50%) translate(${p.view.pan.x}px, ${p.view.pan.y}px) scale(${scale})`,
                }, children: [shown && size ? _jsx(PreviewCanvas, { picture: shown, box: size, zoom: p.view.zoom, style: { position: 'absolute', left: 0, top: 0 } }, p.result ? 'cutout' : 'source') : null, !p.result && size ? _jsx(HintMarks, { strokes: strokes, rects: rects, live: live, size: size }) : null, pending ? _jsx("div", { className: "aipage-pending green", style: { left: pending.x, top: pending.y, width: pending.w, height: pending.h, borderWidth: 1 / scale } }) : null, lassoPts.length > 0 && size ? (_jsxs("svg", { className: "aipage-layer", viewBox: `0 0 ${size.width} ${size.height}`, style: { pointerEvents: 'none', overflow: 'visible' }, children: [_jsx("polyline", { points: lassoPts.map((q) => `${q.x},${q.y}`).join(' '), fill: "none", stroke: lassoColor, strokeWidth: 2, strokeDasharray: "7 5", vectorEffect: "non-scaling-stroke" }), p.lasso.map((q, i) => (_jsx("rect", { x: q.x - 3 / scale, y: q.y - 3 / scale, width: 6 / scale, height: 6 / scale, fill: lassoColor }, i)))] })) : null] }), pointer && p.source && !p.result && p.tool === 'brush' && !panning ? (_jsx("div", { className: "aipage-ring", style: { left: pointer.screen.x, top: pointer.screen.y, width: p.brushSize * scale, height: p.brushSize * scale } })) : null, p.running ? _jsx("div", { className: "aipage-progress", children: "\u6B63\u5728\u62A0\u56FE\uFF0C\u8BF7\u7A0D\u5019\u2026" }) : null, p.children] }));
}
