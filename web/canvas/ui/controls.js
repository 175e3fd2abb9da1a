import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Small controls shared by the inspector panels.
import { useEffect, useRef, useState } from 'react';
import { FillPicker } from '../../watermark/ui';
import { sizeLeft, sizeTyped, sliderLeft, sliderTyped, spinnerValue } from '../tools/panels';
const DEFAULT_MARK_COLOR = '#007bff';
export function Row({ label, title, children }) {
    return (_jsxs("div", { className: "fc-row", title: title, children: [_jsx("span", { className: "fc-row-label", children: label }), _jsx("div", { className: "fc-row-control", children: children })] }));
}
/** A solid colour; an absent or transparent value shows the marks' blue. */
export function InspectorColorButton({ value, onChange, disabled, triggerClassName = 'cpop-trg-16' }) {
    const shown = !value || value === 'transparent' ? DEFAULT_MARK_COLOR : value;
    return (_jsx(FillPicker, { value: { type: 'solid', color: shown }, allowTypes: ['solid'], triggerClassName: triggerClassName, disabled: disabled, onChange: (v) => v.type === 'solid' && onChange(v.color) }));
}
/** A solid colour or none ("transparent"); `noClear` offers solid colours only. */
export function InspectorFillButton({ value, onChange, disabled, triggerClassName = 'cpop-trg-22', noClear }) {
    const none = !value || value === 'transparent';
    return (_jsx(FillPicker, { value: none && !noClear ? { type: 'none' } : { type: 'solid', color: none ? DEFAULT_MARK_COLOR : value }, allowTypes: noClear ? ['solid'] : ['none', 'solid'], triggerClassName: triggerClassName, disabled: disabled, onChange: (v) => {
            if (v.type === 'solid')
                onChange(v.color);
            else if (v.type === 'none')
                onChange('transparent');
        } }));
}
/** Keeps the typed text while the field has the focus; shows the value otherwise. */
function useFieldText(value) {
    const [text, setText] = useState(String(value));
    const [focused, setFocused] = useState(false);
    useEffect(() => {
        if (!focused)
            setText(String(value));
    }, [value, focused]);
    return [focused ? text : String(value), setText, setFocused];
}
export function NumberSliderField({ value, min, max, step = 1, suffix = 'px', onChange, label }) {
    const shown = Math.min(max, Math.max(min, value));
    const [text, setText, setFocused] = useFieldText(Math.round(value));
    return (_jsxs("span", { className: "fc-slider", children: [_jsx("input", { type: "range", min: min, max: max, step: step, value: shown, "aria-label": label, onChange: (e) => onChange(Number(e.target.value)) }), _jsx("input", { className: "fc-num", type: "text", inputMode: "decimal", value: text, "aria-label": label, onFocus: () => setFocused(true), onChange: (e) => {
                    setText(e.target.value);
                    const v = sliderTyped(e.target.value, max);
                    if (v !== null)
                        onChange(v);
                }, onBlur: (e) => {
                    setFocused(false);
                    onChange(sliderLeft(e.target.value, min, max, value));
                } }), _jsx("span", { className: "fc-suffix", children: suffix })] }));
}
export function NumberField({ value, onChange, label }) {
    const [text, setText, setFocused] = useFieldText(Math.round(value));
    return (_jsxs("span", { className: "fc-numfield", children: [_jsx("input", { className: "fc-num", type: "text", inputMode: "numeric", value: text, "aria-label": label, onFocus: () => setFocused(true), onChange: (e) => {
                    setText(e.target.value);
                    const v = sizeTyped(e.target.value);
                    if (v !== null)
                        onChange(v);
                }, onBlur: (e) => {
                    setFocused(false);
                    onChange(sizeLeft(e.target.value, value));
                } }), _jsx("span", { className: "fc-suffix", children: "px" })] }));
}
export function FontSizeSpinner({ value, min, max, step, suffix = 'px', title, onChange }) {
    const shown = `${value}${suffix}`;
    const [text, setText] = useState(shown);
    const ref = useRef(null);
    useEffect(() => setText(shown), [shown]);
    const bump = (d) => {
        const v = Math.min(max, Math.max(min, value + d));
        if (v !== value)
            onChange(v);
    };
    const commit = () => {
        const v = spinnerValue(text, min, max);
        if (v === null)
            setText(shown);
        else if (v !== value)
            onChange(v);
        else
            setText(shown);
    };
    // The wheel must not scroll the panel while it changes the size.
    useEffect(() => {
        const input = ref.current;
        if (!input)
            return;
        const onWheel = (e) => {
            e.preventDefault();
            bump(e.deltaY < 0 ? step : -step);
        };
        input.addEventListener('wheel', onWheel, { passive: false });
        return () => input.removeEventListener('wheel', onWheel);
    });
    return (_jsxs("span", { className: "fc-spinner", title: title, children: [_jsx("input", { ref: ref, className: "fc-num", type: "text", value: text, "aria-label": "\u5B57\u53F7", onFocus: (e) => e.currentTarget.select(), onChange: (e) => setText(e.target.value), onBlur: commit, onKeyDown: (e) => {
                    if (e.key === 'Enter')
                        commit();
                } }), _jsxs("span", { className: "fc-spin-buttons", children: [_jsx("button", { type: "button", title: `增大 ${step}`, tabIndex: -1, onMouseDown: (e) => e.preventDefault(), onClick: () => bump(step), children: "\u25B2" }), _jsx("button", { type: "button", title: `减小 ${step}`, tabIndex: -1, onMouseDown: (e) => e.preventDefault(), onClick: () => bump(-step), children: "\u25BC" })] })] }));
}
function Padlock({ closed }) {
    return (_jsxs("svg", { width: "12", height: "12", viewBox: "0 0 12 12", "aria-hidden": "true", children: [_jsx("rect", { x: "2", y: "5.5", width: "8", height: "6", rx: "1", fill: "currentColor" }), _jsx("path", { d: closed ? 'M3.8 5.5V3.8a2.2 2.2 0 0 1 4.4 0v1.7' : 'M3.8 5.5V3.8a2.2 2.2 0 0 1 4.3-.6', fill: "none", stroke: "currentColor", strokeWidth: "1.3" })] }));
}
export function LockToggle({ locked, onToggle }) {
    return (_jsxs("button", { type: "button", className: locked ? 'fc-lock fc-lock-on' : 'fc-lock', title: locked ? '已锁定：不可移动 / 缩放 / 旋转 / 删除 / 编辑。点这里解锁' : '锁定这个元素：防止误拖动（仍可点选、可拉连线）', onClick: onToggle, children: [_jsx(Padlock, { closed: locked }), locked ? '已锁定' : '锁定'] }));
}
export function GroupTag({ name, title = '这个元素属于一个编组：点它会选中整组，整组可一起移动 / 锁定 / 删除' }) {
    return (_jsx("span", { className: "fc-group-tag", title: title, children: name }));
}
export function ResetButton({ title, onClick, disabled }) {
    return (_jsx("button", { type: "button", className: "fc-reset", title: title, disabled: disabled, onClick: onClick, children: "\u91CD\u7F6E" }));
}
export function Choice({ value, options, onChange }) {
    return (_jsx("span", { className: "fc-choice", children: options.map(([v, label, title]) => (_jsx("button", { type: "button", title: title, className: v === value ? 'fc-choice-on' : undefined, "aria-pressed": v === value, onClick: () => onChange(v), children: label }, v))) }));
}
/** A panel body that a lock makes inert: shown at 55 % and deaf to input. */
export function LockableBody({ locked, children }) {
    return (_jsx("div", { className: locked ? 'fc-panel-body fc-inert' : 'fc-panel-body', inert: locked, "aria-disabled": locked, children: children }));
}
