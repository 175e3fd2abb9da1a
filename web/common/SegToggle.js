import { jsx as _jsx } from "react/jsx-runtime";
import './common.css';
export function SegToggle({ value, options, onChange }) {
    return (_jsx("div", { className: "seg-toggle-group", role: "group", children: options.map((o) => (_jsx("button", { type: "button", className: `seg-toggle-btn${o.value === value ? ' active' : ''}`, title: o.title, "aria-pressed": o.value === value, onClick: () => onChange(o.value), children: o.label }, o.value))) }));
}
