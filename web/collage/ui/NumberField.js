import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from 'react';
/** A number field that applies readable numbers while typing and cleans up on leaving. */
export function NumberField({ value, onType, onCommit, min, max, step = 1, label, unit }) {
    const [text, setText] = useState(null);
    return (_jsxs("label", { className: "collage-field", children: [_jsx("span", { children: label }), _jsx("input", { type: "number", "aria-label": label, min: min, max: max, step: step, value: text ?? String(Math.round(value * 100) / 100), onFocus: () => setText(String(Math.round(value * 100) / 100)), onChange: (e) => {
                    setText(e.target.value);
                    const n = Number(e.target.value);
                    if (e.target.value.trim() !== '' && Number.isFinite(n))
                        onType(n);
                }, onBlur: () => {
                    if (text !== null)
                        onCommit(text);
                    setText(null);
                } }), unit ? _jsx("em", { children: unit }) : null] }));
}
