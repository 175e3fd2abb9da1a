import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The editing surface: the photo at its natural size in one CSS-transformed
// container with the marks over it, the legend beside or below it as it will
// be exported, and the leader lines; zoom, pan and the mouse and key edits.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { CanvasEmptyState, isTypingTarget, useSpaceHeld } from '../../common';
import { PreviewCanvas } from '../../watermark/ui';
import { clampMarkStart } from '../geometry';
import { badgeRadius, baseBadgeRadius, computeLayout, leaderPaths } from '../layout';
import { DEFAULT_LIST_TITLE, NEW_MARK_TEXT } from '../records';
import { newMarkStyle } from '../marks';
import { clampPan, clampZoom, fitView, zoomAbout } from '../view';
import { AnnotationListPreview } from './AnnotationListPreview';
import { useAnnotationContext } from './AnnotationProvider';
import { CanvasGuide } from './CanvasGuide';
import { DraftShape, ZoomBar } from './CanvasParts';
import { LeaderLinesOverlay } from './LeaderLinesOverlay';
import { MarkShape } from './MarkShape';
import { usePhoto } from './usePhoto';
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
export function AnnotationCanvas({ tool }) {
    const ctx = useAnnotationContext();
    const { currentImage, annotations: marks, selectedAnnotationId: selectedId, display, leaderConfig: cfg } = ctx;
    const { photo, failed } = usePhoto(currentImage);
    const W = photo?.width ?? 0;
    const H = photo?.height ?? 0;
    const viewportRef = useRef(null);
    const imageRef = useRef(null);
    const [viewport, setViewport] = useState({ width: 0, height: 0 });
    const [view, setView] = useState({ zoom: 1, panX: 0, panY: 0 });
    const viewRef = useRef(view);
    viewRef.current = view;
    const [hand, setHand] = useState(false);
    const { spaceHeld } = useSpaceHeld(true);
    const [hovered, setHovered] = useState(null);
    const [drag, setDrag] = useState(null);
    const dragRef = useRef(null);
    const layout = useMemo(() => (W > 0 ? computeLayout(W, H, marks, display, cfg) : null), [W, H, marks, display, cfg]);
    const content = useMemo(() => ({ width: layout?.canvasW ?? 0, height: layout?.canvasH ?? 0 }), [layout]);
    const contentRef = useRef(content);
    contentRef.current = content;
    useLayoutEffect(() => {
        const el = viewportRef.current;
        if (!el)
            return;
        const measure = () => setViewport({ width: el.clientWidth, height: el.clientHeight });
        measure();
        const ro = new ResizeObserver(measure);
        ro.observe(el);
        return () => ro.disconnect();
    }, [currentImage]);
    // Fitted when the picture, the position, the legend width or the viewport changes.
    const fitKey = `${currentImage?.id}|${W}x${H}|${display.position}|${layout?.plan.listW}|${viewport.width}x${viewport.height}`;
    const fit = useCallback(() => setView(fitView(viewport, contentRef.current)), [viewport]);
    useLayoutEffect(() => {
        if (W > 0)
            fit();
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [fitKey]);
    // In "left" the image moves right when the gap grows: move the view back so it stays put.
    const gap = layout?.gap ?? 0;
    const lastGap = useRef(gap);
    useLayoutEffect(() => {
        const delta = gap - lastGap.current;
        lastGap.current = gap;
        if (delta !== 0 && display.position === 'left')
            setView((v) => ({ ...v, panX: v.panX - delta * v.zoom }));
    }, [gap, display.position]);
    // Wheel zoom about the pointer; the page must not scroll.
    useEffect(() => {
        const el = viewportRef.current;
        if (!el)
            return;
        const onWheel = (e) => {
            e.preventDefault();
            if (e.deltaY === 0)
                return;
            const r = el.getBoundingClientRect();
            const at = { x: e.clientX - r.left, y: e.clientY - r.top };
            const size = { width: el.clientWidth, height: el.clientHeight };
            // Notches that come faster than frames each count: every one builds on the last.
            setView((v) => zoomAbout(v, e.deltaY < 0 ? v.zoom * 1.1 : v.zoom / 1.1, at, size, contentRef.current));
        };
        el.addEventListener('wheel', onWheel, { passive: false });
        return () => el.removeEventListener('wheel', onWheel);
    }, [currentImage]);
    const setZoomCentred = (z) => {
        const v = viewRef.current;
        setView(zoomAbout(v, clampZoom(z), { x: viewport.width / 2, y: viewport.height / 2 }, viewport, content));
    };
    /** The pointer as fractions of the image (not clamped). */
    const fractionAt = (clientX, clientY) => {
        const r = imageRef.current?.getBoundingClientRect();
        if (!r || r.width === 0 || r.height === 0)
            return { x: 0, y: 0 };
        return { x: (clientX - r.left) / r.width, y: (clientY - r.top) / r.height };
    };
    const panning = hand || spaceHeld;
    // What the window listeners of a drag read: always the latest render's values.
    const live = useRef({ tool, W, H, viewport, ctx });
    live.current = { tool, W, H, viewport, ctx };
    const finishDrag = (e) => {
        const d = dragRef.current;
        dragRef.current = null;
        setDrag(null);
        if (!d || d.kind !== 'create' || !e)
            return;
        const { tool: t, W: w0, H: h0, ctx: c } = live.current;
        const a = d.start;
        const b = d.end;
        if (t === 'box' || t === 'ellipse') {
            const w = Math.abs(b.x - a.x);
            const h = Math.abs(b.y - a.y);
            if (w > 0.01 && h > 0.01)
                c.addAnnotation({ type: t, text: NEW_MARK_TEXT, x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), width: w, height: h, ...newMarkStyle(t, c.lastStyle) });
        }
        else if (t === 'arrow') {
            const screen = Math.hypot((b.x - a.x) * w0, (b.y - a.y) * h0) * viewRef.current.zoom;
            if (screen > 12)
                c.addAnnotation({ type: 'arrow', text: NEW_MARK_TEXT, x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y, ...newMarkStyle('arrow', c.lastStyle) });
        }
    };
    const moveDrag = (e) => {
        const d = dragRef.current;
        if (!d)
            return;
        const { W: w0, H: h0, viewport: vp, ctx: c } = live.current;
        const z = viewRef.current.zoom;
        if (d.kind === 'pan') {
            setView((v) => clampPan({ ...v, panX: d.panX + e.clientX - d.x, panY: d.panY + e.clientY - d.y }, vp, contentRef.current));
            return;
        }
        const f = fractionAt(e.clientX, e.clientY);
        if (d.kind === 'create') {
            const next = { ...d, end: { x: clamp(f.x, 0, 1), y: clamp(f.y, 0, 1) } };
            dragRef.current = next;
            setDrag(next);
            return;
        }
        const dx = (e.clientX - d.x) / (w0 * z);
        const dy = (e.clientY - d.y) / (h0 * z);
        const m = d.mark;
        if (d.kind === 'move')
            c.updateAnnotation(m.id, clampMarkStart(m, m.x + dx, m.y + dy));
        else if (d.kind === 'resize') {
            const minW = Math.max(0.01, 16 / (w0 * z));
            const minH = Math.max(0.01, 16 / (h0 * z));
            c.updateAnnotation(m.id, {
                width: clamp((m.width ?? 0) + dx, minW, Math.max(minW, 1 - m.x)),
                height: clamp((m.height ?? 0) + dy, minH, Math.max(minH, 1 - m.y)),
            });
        }
        else if (d.kind === 'arrowStart') {
            const tipX = m.x + (m.width ?? 0);
            const tipY = m.y + (m.height ?? 0);
            const sx = clamp(f.x, 0, 1);
            const sy = clamp(f.y, 0, 1);
            c.updateAnnotation(m.id, { x: sx, y: sy, width: tipX - sx, height: tipY - sy });
        }
        else if (d.kind === 'arrowEnd') {
            c.updateAnnotation(m.id, { width: clamp(f.x, 0, 1) - m.x, height: clamp(f.y, 0, 1) - m.y });
        }
    };
    /** Window-level listeners from the press on, so no release is missed; a move with no button ends the drag. */
    const startDrag = (d) => {
        dragRef.current = d;
        setDrag(d);
        const move = (e) => {
            if (e.buttons === 0)
                return up(e);
            moveDrag(e);
        };
        const up = (e) => {
            window.removeEventListener('pointermove', move);
            window.removeEventListener('pointerup', up);
            window.removeEventListener('pointercancel', up);
            finishDrag(e.type === 'pointercancel' ? null : e);
        };
        window.addEventListener('pointermove', move);
        window.addEventListener('pointerup', up);
        window.addEventListener('pointercancel', up);
    };
    const onViewportDown = (e) => {
        if (panning && e.button === 0) {
            e.preventDefault();
            startDrag({ kind: 'pan', x: e.clientX, y: e.clientY, panX: view.panX, panY: view.panY });
        }
    };
    const onImageDown = (e) => {
        if (panning || !currentImage)
            return;
        e.preventDefault();
        const f = fractionAt(e.clientX, e.clientY);
        const p = { x: clamp(f.x, 0, 1), y: clamp(f.y, 0, 1) };
        if (tool === 'point') {
            ctx.addAnnotation({ type: 'point', text: NEW_MARK_TEXT, x: p.x, y: p.y, ...newMarkStyle('point', ctx.lastStyle) });
            return;
        }
        startDrag({ kind: 'create', start: p, end: p });
    };
    const onMarkPress = (e, mark, kind) => {
        if (panning)
            return;
        e.stopPropagation();
        e.preventDefault();
        ctx.selectAnnotation(mark.id);
        startDrag({ kind, mark, x: e.clientX, y: e.clientY });
    };
    // Delete and arrow keys on the selected mark.
    useEffect(() => {
        const onKey = (e) => {
            if (isTypingTarget(e.target) || !selectedId)
                return;
            const mark = marks.find((m) => m.id === selectedId);
            if (!mark)
                return;
            if (e.key === 'Delete' || e.key === 'Backspace') {
                e.preventDefault();
                ctx.removeAnnotation(mark.id);
                return;
            }
            const step = (e.shiftKey ? 10 : 1) / Math.max(1e-9, viewRef.current.zoom);
            const dir = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
            const d = dir[e.key];
            if (!d || W === 0)
                return;
            e.preventDefault();
            ctx.updateAnnotation(mark.id, clampMarkStart(mark, mark.x + (d[0] * step) / W, mark.y + (d[1] * step) / H));
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    }, [selectedId, marks, ctx, W, H]);
    if (!currentImage) {
        return (_jsx("div", { className: "anno-canvas-area", children: _jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u5728\u5E95\u90E8\u300C\u6E90\u56FE\u5E93\u300D\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247" }) }));
    }
    const L = Math.max(W, H);
    const s = L > 0 ? L / 1000 : 1;
    const c = baseBadgeRadius(L);
    const look = {
        W,
        H,
        s,
        c,
        B: badgeRadius(marks, cfg),
        zoom: view.zoom,
        showOrder: cfg.showOrder,
        follow: cfg.badgeFollowPoint,
        onImage: display.position === 'on-image',
    };
    const showLegend = layout && display.position !== 'on-image';
    const activeId = selectedId ?? hovered;
    const colors = new Map(marks.map((m) => [m.id, m.color]));
    const paths = showLegend && cfg.showLeaders ? leaderPaths(layout, marks, 6).map((p) => ({ ...p, color: colors.get(p.id) })) : [];
    const cursor = panning ? (drag?.kind === 'pan' ? 'grabbing' : 'grab') : 'crosshair';
    const draft = drag?.kind === 'create' && W > 0 ? _jsx(DraftShape, { tool: tool, start: drag.start, end: drag.end, W: W, H: H, zoom: view.zoom }) : null;
    return (_jsxs("div", { className: "anno-canvas-area", children: [_jsx("div", { ref: viewportRef, className: "anno-viewport", style: { cursor }, onPointerDown: onViewportDown, "data-zoom": view.zoom, children: layout && photo ? (_jsxs("div", { className: "anno-stage", style: { width: layout.canvasW, height: layout.canvasH, transform: `translate(${view.panX}px, ${view.panY}px) scale(${view.zoom})` }, children: [_jsxs("div", { ref: imageRef, className: "anno-image", style: { left: layout.imgRect.x, top: layout.imgRect.y, width: W, height: H }, onPointerDown: onImageDown, children: [_jsx(PreviewCanvas, { picture: photo.picture, style: { position: 'absolute', left: 0, top: 0 }, box: { width: W, height: H }, zoom: view.zoom * 100 }), _jsxs("svg", { className: "anno-marks", width: W, height: H, viewBox: `0 0 ${W} ${H}`, children: [marks.map((m) => (_jsx(MarkShape, { mark: m, look: look, selected: m.id === selectedId, onPress: onMarkPress, onHover: setHovered }, m.id))), draft] })] }), showLegend ? (_jsx("div", { className: "anno-list-box", style: { left: layout.listRect.x, top: layout.listRect.y }, children: _jsx(AnnotationListPreview, { plan: layout.plan, title: cfg.listTitle || DEFAULT_LIST_TITLE, bgColor: display.bgColor, selectedId: selectedId, onSelect: ctx.selectAnnotation, onHover: setHovered }) })) : null, paths.length > 0 ? (_jsx(LeaderLinesOverlay, { paths: paths, width: layout.canvasW, height: layout.canvasH, lineWidth: cfg.leaderWidth, scale: s, style: cfg.leaderStyle, opacity: cfg.leaderOpacity, activeId: activeId })) : null] })) : (_jsx("div", { className: "anno-loading", children: failed ? '图片加载失败' : '加载中…' })) }), _jsx(CanvasGuide, {}), _jsx(ZoomBar, { zoom: view.zoom, hand: hand, onHand: () => setHand((h) => !h), onFit: fit, onZoom: setZoomCentred, showBadgeSize: cfg.showOrder })] }));
}
