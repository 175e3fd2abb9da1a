import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Editing a gradient: its type, presets, the stop strip with draggable
// handles, the selected stop's colour and position, and the angle knob.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { HexColorInput, HexColorPicker } from 'react-colorful';
import { GRADIENT_TYPES, gradientToCss, gradientTypeLabels, interpolateStopColor } from '../fills';
import { placeBelowOrAbove, usePressOutside } from './popover';
import { addStopAt, clampStopPos, knobAngle, removeStop } from './gradientMath';
const SAVED_MS = 1000;
export function GradientEditor({ gradType, angle, stops, presets, onChange, onSavePreset }) {
    const [selected, setSelected] = useState(0);
    const [colorOpen, setColorOpen] = useState(false);
    const [saved, setSaved] = useState(false);
    const [ctrl, setCtrl] = useState(false);
    const [alt, setAlt] = useState(false);
    const stripRef = useRef(null);
    const swatchRef = useRef(null);
    const popRef = useRef(null);
    const latest = useRef({ gradType, angle, stops });
    latest.current = { gradType, angle, stops };
    const index = Math.min(selected, stops.length - 1);
    const stop = stops[index];
    useEffect(() => {
        const keys = (e) => {
            setCtrl(e.ctrlKey || e.metaKey);
            setAlt(e.altKey);
        };
        window.addEventListener('keydown', keys);
        window.addEventListener('keyup', keys);
        return () => {
            window.removeEventListener('keydown', keys);
            window.removeEventListener('keyup', keys);
        };
    }, []);
    useEffect(() => {
        if (!saved)
            return undefined;
        const t = setTimeout(() => setSaved(false), SAVED_MS);
        return () => clearTimeout(t);
    }, [saved]);
    usePressOutside(colorOpen, [popRef, swatchRef], () => setColorOpen(false));
    const emit = (next) => onChange({ ...latest.current, ...next });
    const stripPercent = (clientX) => {
        const r = stripRef.current?.getBoundingClientRect();
        if (!r || r.width === 0)
            return 0;
        return Math.round(Math.min(100, Math.max(0, ((clientX - r.left) / r.width) * 100)));
    };
    const onStripDown = (e) => {
        if (!(e.ctrlKey || e.metaKey) || e.target !== e.currentTarget)
            return;
        const pos = stripPercent(e.clientX);
        const { stops: next, index: at } = addStopAt(latest.current.stops, pos, interpolateStopColor(latest.current.stops, pos));
        setSelected(at);
        emit({ stops: next });
    };
    const onHandleDown = (e, i) => {
        e.stopPropagation();
        if (e.altKey) {
            const next = removeStop(latest.current.stops, i);
            if (next) {
                setSelected(Math.min(i, next.length - 1));
                emit({ stops: next });
            }
            return;
        }
        setSelected(i);
        const el = e.currentTarget;
        el.setPointerCapture?.(e.pointerId);
        const move = (ev) => {
            const cur = latest.current.stops;
            const pos = clampStopPos(cur, i, stripPercent(ev.clientX));
            emit({ stops: cur.map((s, k) => (k === i ? { ...s, pos } : s)) });
        };
        const up = () => {
            el.removeEventListener('pointermove', move);
            el.removeEventListener('pointerup', up);
            el.removeEventListener('pointercancel', up);
        };
        el.addEventListener('pointermove', move);
        el.addEventListener('pointerup', up);
        el.addEventListener('pointercancel', up);
    };
    const onKnobDown = (e) => {
        const el = e.currentTarget;
        el.setPointerCapture?.(e.pointerId);
        const turn = (ev) => {
            const r = el.getBoundingClientRect();
            emit({ angle: knobAngle(r.left + r.width / 2, r.top + r.height / 2, ev.clientX, ev.clientY) });
        };
        turn(e);
        const up = () => {
            el.removeEventListener('pointermove', turn);
            el.removeEventListener('pointerup', up);
        };
        el.addEventListener('pointermove', turn);
        el.addEventListener('pointerup', up);
    };
    const setStopColor = (color) => emit({ stops: latest.current.stops.map((s, k) => (k === index ? { ...s, color } : s)) });
    const popPos = colorOpen && swatchRef.current ? placeBelowOrAbove(swatchRef.current.getBoundingClientRect(), 260, window.innerWidth, window.innerHeight, 228) : null;
    const css = gradientToCss(gradType, angle, stops);
    return (_jsxs("div", { className: "gradient-editor", children: [_jsxs("div", { className: "ge-row", children: [_jsx("span", { className: "ge-label", children: "\u7C7B\u578B" }), _jsx("div", { className: "ge-types", children: GRADIENT_TYPES.map((t) => (_jsx("button", { type: "button", className: `ge-type${t === gradType ? ' active' : ''}`, onClick: () => emit({ gradType: t }), children: gradientTypeLabels[t] }, t))) })] }), _jsx("div", { className: "ge-label", children: "\u9884\u8BBE\u6E10\u53D8" }), _jsx("div", { className: "ge-presets", children: presets.map((p, i) => (_jsx("button", { type: "button", className: "ge-preset", title: `${p.angle}°`, style: { background: gradientToCss(p.gradType, p.angle, p.stops) }, onClick: () => {
                        setSelected(0);
                        onChange({ gradType: p.gradType, angle: p.angle, stops: p.stops.map((s) => ({ ...s })) });
                    } }, i))) }), _jsx("div", { className: "ge-hint", children: "Ctrl+\u70B9\u52A0\u6807 \u00B7 \u62D6\u52A8\u8C03\u4F4D \u00B7 Alt+\u70B9\u5220\u6807" }), _jsx("div", { ref: stripRef, className: "ge-strip", style: { background: css, cursor: ctrl ? 'copy' : undefined }, onPointerDown: onStripDown, children: stops.map((s, i) => (_jsx("div", { className: `ge-handle${i === index ? ' selected' : ''}`, style: { left: `${s.pos}%`, background: s.color, cursor: alt ? 'not-allowed' : 'grab' }, title: `${s.pos}% ${s.color}（Alt+点击删除）`, onPointerDown: (e) => onHandleDown(e, i) }, i))) }), stop && (_jsxs("div", { className: "ge-row", children: [_jsx("button", { ref: swatchRef, type: "button", className: "ge-swatch", style: { background: stop.color }, title: "\u9009\u4E2D\u8272\u6807\u989C\u8272\uFF08\u70B9\u51FB\u53D6\u8272\uFF09", onClick: () => setColorOpen((o) => !o) }), _jsxs("label", { className: "ge-pos", children: ["\u4F4D\u7F6E", _jsx("input", { type: "number", min: 0, max: 100, value: stop.pos, onChange: (e) => {
                                    const n = Number(e.target.value);
                                    if (!Number.isFinite(n))
                                        return;
                                    const pos = clampStopPos(latest.current.stops, index, Math.round(n));
                                    emit({ stops: latest.current.stops.map((s, k) => (k === index ? { ...s, pos } : s)) });
                                } }), "%"] }), _jsx("button", { type: "button", className: "ge-save", onClick: () => {
                            onSavePreset();
                            setSaved(true);
                        }, children: saved ? '已保存 ✓' : '保存预设' })] })), (gradType === 'linear' || gradType === 'conic' || gradType === 'reflect') && (_jsxs("div", { className: "ge-row", children: [_jsx("span", { className: "ge-label", children: "\u89D2\u5EA6" }), _jsx("div", { className: "ge-knob", title: "\u62D6\u52A8\u65CB\u8F6C\u8C03\u6574\u89D2\u5EA6", onPointerDown: onKnobDown, children: _jsx("div", { className: "ge-knob-tick", style: { transform: `rotate(${angle}deg)` } }) }), _jsx("input", { type: "number", className: "ge-angle", min: 0, max: 360, value: angle, onChange: (e) => {
                            const n = Number(e.target.value);
                            if (Number.isFinite(n))
                                emit({ angle: Math.min(360, Math.max(0, Math.round(n))) });
                        } }), "\u00B0"] })), popPos &&
                stop &&
                createPortal(_jsxs("div", { ref: popRef, className: "wm-popover color-popover", style: { position: 'fixed', left: popPos.left, top: popPos.top }, children: [_jsx(HexColorPicker, { color: stop.color, onChange: setStopColor }), _jsx(HexColorInput, { className: "hex-input", color: stop.color, onChange: setStopColor, prefixed: true })] }), document.body)] }));
}
