import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// One labelled range with a number field that keeps its own text while the
// user types (a lone "-" or an empty field is not yet a value).
import { useEffect, useState } from 'react';
import { sliderCommit, sliderTyping } from './fieldText';
export function AdjustmentSlider({ label, value, min, max, step, unit, onChange }) {
    const [text, setText] = useState(String(value));
    useEffect(() => setText(String(value)), [value]);
    return (_jsxs("div", { className: "im-adj-row", children: [_jsx("span", { className: "im-adj-label", children: label }), _jsx("input", { type: "range", "aria-label": label, min: min, max: max, step: step, value: value, onChange: (e) => onChange(Number(e.target.value)) }), _jsxs("span", { className: "im-num", children: [_jsx("input", { type: "text", inputMode: "decimal", "aria-label": `${label}数值`, value: text, onChange: (e) => {
                            setText(e.target.value);
                            const n = sliderTyping(e.target.value, max);
                            if (n !== null)
                                onChange(n);
                        }, onBlur: (e) => {
                            const n = sliderCommit(e.currentTarget.value, min, max);
                            setText(String(n ?? value));
                            if (n !== null)
                                onChange(n);
                        } }), _jsx("span", { className: "im-num-unit", children: unit })] })] }));
}
