import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The preview of the selected photo with the page's effect: zoom, pan,
// comparison, the layer frames (watermark) or the crop, border and corner
// overlays (modify).
import { useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { CanvasEmptyState, useSpaceHeld } from '../../common';
import { computeWatermarkBox } from '../renderer';
import { operationGuides, watermarkGuide } from './guides';
import { LayerFrames } from './LayerFrames';
import { DUPLICATE_OFFSET, displaySize, layerCentre, pictureUnderPointer, scaleLayerForPreview } from './previewMath';
import { PreviewCanvas } from './PreviewCanvas';
import { PreviewPopover } from './PreviewPopover';
import { dragFrameRecord, PreviewToolbar } from './PreviewToolbar';
import { usePreviewKeys } from './usePreviewKeys';
import { usePreviewImage } from './usePreviewImage';
import { usePreviewView } from './usePreviewView';
export { dragFrameRecord } from './PreviewToolbar';
export function PreviewPanel(props) {
    const { images, selectedImageId, mode, layers, activeLayerId, perspectiveMode = false } = props;
    const areaRef = useRef(null);
    const wrapperRef = useRef(null);
    const gestureRef = useRef(false);
    const [handTool, setHandTool] = useState(mode === 'modify');
    const [compare, setCompare] = useState(false);
    const [showFrame, setShowFrame] = useState(() => dragFrameRecord.load());
    const [panning, setPanning] = useState(false);
    const { spaceHeld } = useSpaceHeld(true);
    const [areaLong, setAreaLong] = useState(null);
    const config = props.config;
    const modify = mode === 'modify' ? props.effect : undefined;
    const cropAdjusting = modify ? modify.cropAdjusting(config) : false;
    const { preview, loading, source, sourceFailed, copy, selected, redraw } = usePreviewImage({
        images,
        selectedImageId,
        mode,
        config,
        effect: modify,
        layers,
        areaLongSide: areaLong,
        perspectiveMode,
        onImageUpdate: props.onImageUpdate,
        gestureRef,
    });
    const geometry = modify && source ? modify.geometry(config, source.width, source.height) : null;
    const shown = geometry
        ? geometry.picture
        : preview && source
            ? displaySize({ width: source.width, height: source.height }, preview)
            : source
                ? { width: source.width, height: source.height }
                : null;
    const totalBox = geometry ? geometry.total : shown;
    const resetKey = `${selectedImageId ?? ''}|${mode}|${props.viewResetKey ?? ''}`;
    const comparing = compare && !cropAdjusting;
    const { view, area, wheelPanning, fit, zoomIn, zoomOut, reset100, onWheel, startPan } = usePreviewView(areaRef, totalBox, resetKey, perspectiveMode ? 0.8 : 1, comparing);
    useEffect(() => {
        if (area)
            setAreaLong(Math.max(area.width, area.height));
    }, [area]);
    useEffect(() => {
        setHandTool(mode === 'modify');
    }, [mode]);
    useEffect(() => {
        if (cropAdjusting)
            setCompare(false);
    }, [cropAdjusting]);
    // The wheel zooms only over a visible part of a shown picture, decided by
    // the pointer's position: the layer frames and the crop overlays lie over
    // the picture and are what the events hit. The pop-overs keep their wheel.
    useEffect(() => {
        const area = areaRef.current;
        if (!area)
            return undefined;
        const handler = (e) => {
            if (e.target instanceof Element && e.target.closest('.preview-overlay-buttons'))
                return;
            const pictures = [...area.querySelectorAll('.preview-picture')].map((picture) => {
                const frame = picture.closest('.compare-half') ?? area;
                return { frame, rects: { picture: picture.getBoundingClientRect(), frame: frame.getBoundingClientRect() } };
            });
            const at = pictureUnderPointer({ x: e.clientX, y: e.clientY }, pictures.map((p) => p.rects));
            if (at >= 0)
                onWheel(e, pictures[at].frame);
        };
        area.addEventListener('wheel', handler, { passive: false });
        return () => area.removeEventListener('wheel', handler);
    }, [onWheel]);
    const activeLayer = layers?.find((l) => l.id === activeLayerId);
    const latest = useRef({ preview, layers });
    latest.current = { preview, layers };
    const keyTargets = useRef({ preview, activeLayer });
    keyTargets.current = { preview, activeLayer, onLayerConfigChange: props.onLayerConfigChange, onConfigChange: props.onConfigChange, onPerspectiveExit: props.onPerspectiveExit };
    usePreviewKeys(mode, perspectiveMode, keyTargets);
    const getDuplicateOffset = useCallback((layerId) => {
        const { preview: p, layers: ls } = latest.current;
        const layer = ls?.find((l) => l.id === layerId);
        if (!p || !layer || layer.position === 'tile')
            return undefined;
        const box = computeWatermarkBox(scaleLayerForPreview(layer, p.scale), p.width, p.height);
        const c = layerCentre(layer, box, p.width, p.height);
        return c ? { nx: c.x, ny: c.y, dx: DUPLICATE_OFFSET, dy: DUPLICATE_OFFSET } : undefined;
    }, []);
    useImperativeHandle(props.ref, () => ({ getDuplicateOffset }), [getDuplicateOffset]);
    const [gestureEnds, setGestureEnds] = useState(0);
    const onGesture = useCallback((active) => {
        gestureRef.current = active;
        if (!active)
            setGestureEnds((n) => n + 1);
    }, []);
    // One redraw when a layer gesture ends, after the last change of the gesture is rendered.
    useEffect(() => {
        if (gestureEnds > 0)
            void redraw();
    }, [gestureEnds, redraw]);
    const panMode = handTool || spaceHeld;
    const onAreaPointerDown = (e) => {
        if (!panMode || e.button !== 0)
            return;
        setPanning(true);
        e.currentTarget.setPointerCapture?.(e.pointerId);
        startPan(e.clientX, e.clientY, e.currentTarget);
        const done = () => {
            setPanning(false);
            window.removeEventListener('pointerup', done);
        };
        window.addEventListener('pointerup', done);
    };
    const guide = mode === 'watermark' ? watermarkGuide : operationGuides[props.guideTab ?? 'rotate'];
    // Until the effect is drawn (or while it no longer fits the crop frame) the modify page shows the photo itself.
    const modifyPicture = preview && geometry && (!cropAdjusting || Math.abs(preview.width / preview.height - geometry.picture.width / geometry.picture.height) < 0.01) ? preview.picture : copy;
    const effect = mode === 'modify' ? modifyPicture : preview?.picture;
    const zoomStyle = { transform: `translate(-50%, -50%) scale(${view.zoom / 100}) translate(${view.pan.x}px, ${view.pan.y}px)` };
    let body;
    if (images.length === 0)
        body = _jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", subtitle: "\u8BF7\u5148\u5728\u4E0B\u65B9\u300C\u6E90\u56FE\u5E93\u300D\u4E2D\u9009\u62E9\u56FE\u7247" });
    else if (!selected)
        body = _jsx(CanvasEmptyState, { title: "\u672A\u9009\u62E9\u56FE\u7247", subtitle: "\u8BF7\u5728\u4E0B\u65B9\u300C\u6E90\u56FE\u5E93\u300D\u4E2D\u70B9\u51FB\u9009\u62E9\u4E00\u5F20\u56FE\u7247" });
    else if (!effect || !shown || !totalBox) {
        body = loading || (!source && !sourceFailed) ? (_jsxs("div", { className: "preview-status", children: [_jsx("span", { className: "spinner" }), "\u751F\u6210\u9884\u89C8\u4E2D..."] })) : (_jsx(CanvasEmptyState, { title: "\u65E0\u6CD5\u751F\u6210\u9884\u89C8" }));
    }
    else if (comparing) {
        body = (_jsx("div", { className: "preview-compare", children: [
                ['原图', copy],
                ['水印图', effect],
            ].map(([label, picture]) => (_jsxs("div", { className: "compare-half", children: [_jsx("span", { className: "compare-label", children: mode === 'modify' && label === '水印图' ? '效果图' : label }), _jsx("div", { className: "preview-wrapper", style: { ...zoomStyle, width: shown.width, height: shown.height }, children: picture && _jsx(PreviewCanvas, { picture: picture, box: shown, zoom: view.zoom, style: { width: shown.width, height: shown.height } }) })] }, label))) }));
    }
    else {
        body = (_jsxs("div", { ref: wrapperRef, className: "preview-wrapper", style: { ...zoomStyle, width: totalBox.width, height: totalBox.height }, children: [_jsx(PreviewCanvas, { picture: effect, box: shown, zoom: view.zoom, style: geometry ? { position: 'absolute', left: geometry.offset.x, top: geometry.offset.y, width: shown.width, height: shown.height } : { width: shown.width, height: shown.height } }), mode === 'watermark' && preview && layers && activeLayerId && !panMode && (_jsx(LayerFrames, { layers: layers, activeLayerId: activeLayerId, preview: preview, shown: shown, zoom: view.zoom, showHandles: showFrame, panning: panMode, wrapperRef: wrapperRef, onActivate: (id) => props.onActiveLayerChange?.(id), onChange: (id, c) => (props.onLayerConfigChange ? props.onLayerConfigChange(id, c) : props.onConfigChange?.(c)), onDuplicate: (id) => props.onDuplicateLayer?.(id), onGesture: onGesture })), modify &&
                    geometry &&
                    source &&
                    modify.overlays({
                        config,
                        geometry,
                        zoom: view.zoom,
                        source: { width: source.width, height: source.height },
                        perspectiveMode,
                        spaceHeld,
                        onConfigChange: (c) => props.onConfigChange?.(c),
                    })] }));
    }
    return (_jsxs("div", { className: "preview-panel", children: [_jsx(PreviewToolbar, { mode: mode, handTool: handTool, onToggleHand: () => setHandTool((h) => !h), zoom: view.zoom, onFit: fit, onZoomIn: zoomIn, onZoomOut: zoomOut, onReset100: reset100, compare: compare, cropAdjusting: cropAdjusting, onToggleCompare: () => setCompare((c) => !c), showFrame: showFrame, onShowFrameChange: setShowFrame }), _jsxs("div", { ref: areaRef, className: `preview-area vq-preview-surface${panMode ? (panning ? ' grabbing' : ' grab') : ''}${wheelPanning ? ' wheel-panning' : ''}`, onPointerDown: onAreaPointerDown, children: [body, _jsxs("div", { className: "preview-overlay-buttons", children: [_jsx(PreviewPopover, { label: "\u64CD\u4F5C\u6307\u5357", title: mode === 'watermark' ? '查看水印操作指南' : `查看${guide.title}`, align: "left", children: _jsxs("div", { className: "guide", children: [_jsx("h4", { children: guide.title }), guide.items.map((item) => (_jsxs("p", { children: [_jsx("b", { children: item.heading }), " ", item.text] }, item.heading))), _jsx("p", { className: "guide-note", children: guide.note })] }) }), mode === 'watermark' && props.layerPanel && (_jsx(PreviewPopover, { label: `水印图层 ${props.layerCount ?? layers?.length ?? 0}`, title: "\u56FE\u5C42\u5217\u8868\uFF1A\u70B9\u4E00\u884C\u5207\u6362\u7F16\u8F91\u5BF9\u8C61\uFF0C\u53EF\u62D6\u52A8\u6392\u5E8F / \u9690\u85CF / \u5220\u9664", align: "right", className: "layers-button", children: props.layerPanel }))] })] })] }));
}
