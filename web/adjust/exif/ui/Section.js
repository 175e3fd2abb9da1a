import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from 'react';
/** A form section that opens and closes by its heading. */
export function Section({ title, defaultOpen = true, children }) {
    const [open, setOpen] = useState(defaultOpen);
    return (_jsxs("section", { className: open ? 'exif-section is-open' : 'exif-section', children: [_jsxs("button", { type: "button", className: "exif-section-head", "aria-expanded": open, onClick: () => setOpen((o) => !o), children: [_jsx("span", { children: title }), _jsx("span", { className: "exif-section-chevron", "aria-hidden": "true", children: open ? '▾' : '▸' })] }), open ? _jsx("div", { className: "exif-section-body", children: children }) : null] }));
}
export function FieldLabel({ label, modified, error }) {
    return (_jsxs("span", { className: "exif-field-label", children: [label, modified ? _jsx("span", { className: "exif-modified-mark", children: "\u25CF \u5DF2\u4FEE\u6539" }) : null, error ? _jsx("span", { className: "exif-field-error", role: "alert", children: error }) : null] }));
}
