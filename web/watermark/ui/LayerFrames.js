import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
// Frames over the layers on the preview: the active one with its turn,
// scale and copy handles, the others invisible but clickable.
import { useRef } from 'react';
import { DuplicateIcon } from '../../common';
import { computeWatermarkBox } from '../renderer';
import { IDLE, gestureMove, startMove, startScale, startTurn } from './frameGesture';
import { frameRect, handleScale, layerCentre, pointerFraction, scaleLayerForPreview } from './previewMath';
function geometry(el, zoom, shown) {
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, width: shown.width, height: shown.height, zoom, imageWidth: shown.width, imageHeight: shown.height };
}
export function LayerFrames(props) {
    const { layers, activeLayerId, preview, shown, zoom, showHandles, panning } = props;
    const gesture = useRef(IDLE);
    const previewSize = { width: preview.width, height: preview.height };
    const boxOf = (layer) => (layer.position === 'tile' && layer.type !== 'infoCard' ? null : computeWatermarkBox(scaleLayerForPreview(layer, preview.scale), preview.width, preview.height));
    const begin = (e, next) => {
        if (next.kind === 'idle')
            return;
        e.stopPropagation();
        e.preventDefault();
        gesture.current = next;
        props.onGesture(true);
        const el = e.currentTarget;
        el.setPointerCapture?.(e.pointerId);
        const move = (ev) => {
            const wrapper = props.wrapperRef.current;
            if (!wrapper)
                return;
            const fraction = pointerFraction(ev.clientX, ev.clientY, geometry(wrapper, zoom, shown));
            const partial = gestureMove(gesture.current, fraction, { x: ev.clientX, y: ev.clientY });
            if (partial && gesture.current.kind !== 'idle')
                props.onChange(gesture.current.layerId, partial);
        };
        const end = () => {
            el.removeEventListener('pointermove', move);
            el.removeEventListener('pointerup', end);
            el.removeEventListener('pointercancel', end);
            gesture.current = IDLE;
            props.onGesture(false);
        };
        el.addEventListener('pointermove', move);
        el.addEventListener('pointerup', end);
        el.addEventListener('pointercancel', end);
    };
    const screenCentre = (el) => {
        const frame = el.closest('.layer-frame');
        const r = (frame ?? el).getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    };
    const pressFrame = (e, layer, box) => {
        if (panning || e.button !== 0)
            return;
        const wrapper = props.wrapperRef.current;
        if (!wrapper)
            return;
        if (layer.id !== activeLayerId)
            props.onActivate(layer.id);
        const pointer = pointerFraction(e.clientX, e.clientY, geometry(wrapper, zoom, shown));
        const centre = layerCentre(layer, box, preview.width, preview.height) ?? { x: 0.5, y: 0.5 };
        begin(e, startMove(layer.id, pointer, centre));
    };
    const hs = handleScale(zoom);
    const others = layers.length > 1 ? layers.filter((l) => l.visible && l.id !== activeLayerId) : [];
    const active = layers.find((l) => l.id === activeLayerId);
    const frameStyle = (layer, box) => {
        const f = frameRect(box, previewSize, shown, shown, zoom);
        return { left: f.left, top: f.top, width: f.width, height: f.height, transform: `rotate(${layer.rotation ?? 0}deg)`, transformOrigin: `${f.originX}px ${f.originY}px` };
    };
    return (_jsxs("div", { className: "layer-frames", children: [others.map((layer) => {
                const box = boxOf(layer);
                if (!box)
                    return null;
                return _jsx("div", { className: "layer-frame layer-frame-other", title: "\u70B9\u51FB\u7F16\u8F91\u8FD9\u4E00\u5C42\uFF08\u6309\u4F4F\u53EF\u76F4\u63A5\u62D6\u52A8\uFF09", style: frameStyle(layer, box), onPointerDown: (e) => pressFrame(e, layer, box) }, layer.id);
            }), active?.visible !== false &&
                active &&
                (() => {
                    const box = boxOf(active);
                    if (!box)
                        return null;
                    return (_jsx("div", { className: `layer-frame layer-frame-active${showHandles ? '' : ' frame-hidden'}`, "data-layer-id": active.id, title: "\u6309\u4F4F\u62D6\u52A8\u753B\u6846\u53EF\u8C03\u6574\u6C34\u5370\u4F4D\u7F6E", style: frameStyle(active, box), onPointerDown: (e) => pressFrame(e, active, box), children: showHandles && (_jsxs(_Fragment, { children: [_jsx("div", { className: "frame-handle handle-turn", title: "\u62D6\u52A8\u65CB\u8F6C\u6C34\u5370", 
                                    // Scaled about the frame's top edge, so its distance above the frame keeps its screen size too.
                                    style: { transform: `translateX(-50%) scale(${hs})`, transformOrigin: '50% 26px' }, onPointerDown: (e) => begin(e, startTurn(active, { x: e.clientX, y: e.clientY }, screenCentre(e.currentTarget))) }), _jsx("div", { className: "frame-handle handle-scale", title: active.type === 'infoCard' ? '拖动缩放字号' : '拖动缩放水印', style: { transform: `scale(${hs})` }, onPointerDown: (e) => begin(e, startScale(active, { x: e.clientX, y: e.clientY }, screenCentre(e.currentTarget))) }), _jsx("button", { type: "button", className: "frame-handle handle-copy", title: "\u590D\u5236\u8FD9\u4E2A\u6C34\u5370\uFF08\u526F\u672C\u76D6\u5728\u5B83\u4E0A\u9762\uFF0C\u4F4D\u7F6E\u53F3\u4E0B\u5404\u9519\u5F00 2%\uFF09", style: { transform: `scale(${hs})` }, onPointerDown: (e) => e.stopPropagation(), onClick: (e) => {
                                        e.stopPropagation();
                                        props.onDuplicate(active.id);
                                    }, children: _jsx(DuplicateIcon, { size: 9 }) })] })) }));
                })()] }));
}
