import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Small controls of the settings panel.
import { useEffect, useState } from 'react';
/** A number field that keeps the typed text and applies it on leaving the field or Enter. */
export function CommitField({ value, onCommit, placeholder, suffix, maxLength, className, title, live }) {
    const [text, setText] = useState(value);
    const [editing, setEditing] = useState(false);
    useEffect(() => {
        if (!editing)
            setText(value);
    }, [value, editing]);
    return (_jsxs("span", { className: `commit-field ${className ?? ''}`, children: [_jsx("input", { value: editing ? text : value, placeholder: placeholder, maxLength: maxLength, title: title, onFocus: () => {
                    setText(value);
                    setEditing(true);
                }, onChange: (e) => {
                    setText(e.target.value);
                    if (live)
                        onCommit(e.target.value);
                }, onBlur: () => {
                    setEditing(false);
                    onCommit(text);
                }, onKeyDown: (e) => {
                    if (e.key === 'Enter')
                        e.currentTarget.blur();
                } }), suffix !== undefined && _jsx("span", { className: "field-suffix", children: suffix })] }));
}
export function SliderRow({ label, min, max, step, value, onChange, field, title, hint }) {
    return (_jsxs("div", { className: "cfg-slider-row", children: [_jsxs("div", { className: "cfg-slider-head", children: [_jsx("span", { className: "cfg-label", children: label }), field] }), _jsx("input", { type: "range", min: min, max: max, step: step, value: value, title: title, onChange: (e) => onChange(Number(e.target.value)) }), hint && _jsx("div", { className: "cfg-hint", children: hint })] }));
}
export function Section({ title, extra, children }) {
    return (_jsxs("section", { className: "cfg-section", children: [_jsxs("div", { className: "cfg-section-head", children: [_jsx("h4", { className: "cfg-section-title", children: title }), extra] }), children] }));
}
