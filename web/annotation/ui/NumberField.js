import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// A number field with the page's rules: while typing a number is applied up
// to the maximum; on leaving it is held to the range, or the fallback.
import { useEffect, useState } from 'react';
import { committedValue, typedValue } from '../fields';
export function NumberField({ value, min, max, fallback, onChange, onClear, disabled, unit, className, ariaLabel }) {
    const [text, setText] = useState(value === null ? '' : String(value));
    const [editing, setEditing] = useState(false);
    useEffect(() => {
        if (!editing)
            setText(value === null ? '' : String(value));
    }, [value, editing]);
    return (_jsxs("span", { className: `anno-number ${className ?? ''}`, children: [_jsx("input", { type: "text", inputMode: "numeric", "aria-label": ariaLabel, value: text, disabled: disabled, onFocus: () => setEditing(true), onChange: (e) => {
                    setText(e.target.value);
                    const v = typedValue(e.target.value, max);
                    if (v !== null)
                        onChange(v);
                }, onBlur: () => {
                    setEditing(false);
                    if (text.trim() === '' && onClear) {
                        onClear();
                        return;
                    }
                    const v = committedValue(text, min, max, fallback);
                    setText(String(v));
                    onChange(v);
                }, onKeyDown: (e) => {
                    if (e.key === 'Enter')
                        e.target.blur();
                } }), unit ? _jsx("span", { className: "anno-unit", children: unit }) : null] }));
}
