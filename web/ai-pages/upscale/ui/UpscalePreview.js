import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The preview area: the source, the result, or both side by side; zoom in
// percent of the picture's natural size, pan with the hand tool, and the
// run's progress card over it.
import { useEffect, useRef, useState } from 'react';
import { CanvasEmptyState } from '../../../common';
import { PreviewCanvas } from '../../../watermark/ui';
import { clampZoom, remainingText, stageText, ZOOM_STEP } from '../model';
function Half({ shown, box, zoom }) {
    return (_jsx("div", { className: "upscale-half vq-preview-surface", style: { width: box.width, height: box.height }, children: _jsx(PreviewCanvas, { picture: shown.picture, style: { display: 'block' }, box: box, zoom: zoom }) }));
}
function RunCard({ single, label }) {
    return (_jsxs("div", { className: "upscale-run-card", role: "status", children: [_jsxs("div", { className: "upscale-run-title", children: [_jsx("span", { className: "upscale-spinner", "aria-hidden": "true" }), "\u6B63\u5728\u653E\u5927 \u00B7 ", label] }), _jsx("div", { className: "upscale-bar", children: _jsx("div", { className: "upscale-bar-fill", style: { width: `${Math.min(100, Math.max(0, single.progress))}%` } }) }), _jsx("div", { className: "upscale-run-line", children: single.tiles && single.tiles.total > 0 ? (_jsxs(_Fragment, { children: [_jsxs("span", { className: "upscale-tiles", children: ["\u7B2C ", single.tiles.done, " / ", single.tiles.total, " \u5757"] }), _jsx("span", { className: "upscale-remaining", children: remainingText(single.tiles, single.remaining) })] })) : (_jsx("span", { children: stageText(single.progress) })) })] }));
}
export function UpscalePreview(props) {
    const { hasImage, source, sourceFailed, result, showResult, compare, outputSize, view, onView, onFit, hand, onHand, single, runLabel, areaRef } = props;
    const drag = useRef(null);
    const [dragging, setDragging] = useState(false);
    const viewRef = useRef(view);
    viewRef.current = view;
    // The wheel's default scroll is suppressed, which a passive React listener cannot do.
    useEffect(() => {
        const el = areaRef.current;
        if (!el)
            return undefined;
        const onWheel = (e) => {
            e.preventDefault();
            if (e.deltaY === 0)
                return;
            const v = viewRef.current;
            onView({ ...v, zoom: clampZoom(v.zoom + (e.deltaY < 0 ? ZOOM_STEP : -ZOOM_STEP)) }, true);
        };
        el.addEventListener('wheel', onWheel, { passive: false });
        return () => el.removeEventListener('wheel', onWheel);
    }, [areaRef, onView]);
    const onPointerDown = (e) => {
        if (!hand || e.button !== 0)
            return;
        e.currentTarget.setPointerCapture(e.pointerId);
        drag.current = { id: e.pointerId, x: e.clientX, y: e.clientY, pan: view.pan };
        setDragging(true);
    };
    const onPointerMove = (e) => {
        const d = drag.current;
        if (!d || d.id !== e.pointerId)
            return;
        onView({ ...viewRef.current, pan: { x: d.pan.x + e.clientX - d.x, y: d.pan.y + e.clientY - d.y } }, true);
    };
    const endDrag = (e) => {
        if (drag.current?.id !== e.pointerId)
            return;
        drag.current = null;
        setDragging(false);
    };
    const base = source ?? (showResult ? result : null);
    const box = base ? { width: source?.width ?? base.width, height: source?.height ?? base.height } : null;
    // The stage is laid out at the natural size and zoomed by a transform about its centre.
    const stage = (children) => (_jsx("div", { className: "upscale-stage", style: { transform: `translate(${view.pan.x}px, ${view.pan.y}px) scale(${view.zoom / 100})` }, children: children }));
    let body;
    if (!hasImage) {
        body = _jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u4ECE\u4E0B\u65B9\u56FE\u7247\u5E93\u9009\u62E9\u6216\u4E0A\u4F20\u4E00\u5F20\u56FE\u7247" });
    }
    else if (sourceFailed && !result) {
        body = _jsx("div", { className: "upscale-note", children: "\u65E0\u6CD5\u751F\u6210\u9884\u89C8" });
    }
    else if (!box) {
        body = _jsx("div", { className: "upscale-note", children: "\u52A0\u8F7D\u4E2D\u2026" });
    }
    else if (compare && source && result) {
        const out = outputSize ?? { width: result.width, height: result.height };
        body = (_jsxs(_Fragment, { children: [stage(_jsxs("div", { className: "upscale-compare", children: [_jsx(Half, { shown: source, box: box, zoom: view.zoom }), _jsx(Half, { shown: result, box: box, zoom: view.zoom })] })), _jsx("div", { className: "upscale-half-label is-left", children: `原图 ${source.width}×${source.height}` }), _jsx("div", { className: "upscale-half-label is-right", children: `放大后 ${out.width}×${out.height}` })] }));
    }
    else {
        const shown = showResult && result ? result : source;
        body = shown ? stage(_jsx(Half, { shown: shown, box: box, zoom: view.zoom })) : null;
    }
    return (_jsxs("div", { className: "upscale-preview", children: [_jsxs("div", { ref: areaRef, className: `upscale-area${hand ? ' is-hand' : ''}${dragging ? ' is-dragging' : ''}`, onPointerDown: onPointerDown, onPointerMove: onPointerMove, onPointerUp: endDrag, onPointerCancel: endDrag, children: [body, single.running ? _jsx(RunCard, { single: single, label: runLabel }) : null] }), hasImage ? (_jsxs("div", { className: "upscale-zoombar", children: [_jsx("button", { type: "button", title: "\u7F29\u5C0F", onClick: () => onView({ ...view, zoom: clampZoom(view.zoom - ZOOM_STEP) }, true), children: "\u2212" }), _jsxs("span", { className: "upscale-zoom-readout", title: "\u53CC\u51FB\u9002\u5E94\u7A97\u53E3", onDoubleClick: onFit, children: [view.zoom, "%"] }), _jsx("button", { type: "button", title: "\u653E\u5927", onClick: () => onView({ ...view, zoom: clampZoom(view.zoom + ZOOM_STEP) }, true), children: "+" }), _jsx("button", { type: "button", onClick: onFit, children: "\u9002\u5E94\u7A97\u53E3" }), _jsx("button", { type: "button", className: hand ? 'active' : '', "aria-pressed": hand, title: hand ? '抓手已开启，可拖动图片' : '开启抓手，拖动平移图片', onClick: () => onHand(!hand), children: "\u270B" })] })) : null] }));
}
