import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// A number field that applies on leaving it or on Enter, and otherwise
// shows the value from outside.
import { useState } from 'react';
export function CommitField({ label, value, min, max, unit, placeholder, disabled, title, onCommit }) {
    // The typed text while editing; null shows the owner's value (clamped or unchanged after a commit).
    const [text, setText] = useState(null);
    return (_jsxs("span", { className: "im-num", title: title, children: [_jsx("input", { type: "number", "aria-label": label, min: min, max: max, placeholder: placeholder, disabled: disabled, value: text ?? String(value), onChange: (e) => setText(e.target.value), onBlur: (e) => {
                    // The field's own value: a blur right after typing may come before the typed text reached the state.
                    if (text !== null || e.currentTarget.value !== String(value))
                        onCommit(e.currentTarget.value);
                    setText(null);
                }, onKeyDown: (e) => {
                    if (e.key === 'Enter')
                        e.currentTarget.blur();
                } }), unit ? _jsx("span", { className: "im-num-unit", children: unit }) : null] }));
}
