import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import './common.css';
export function CanvasEmptyState({ title, subtitle, hints, plainGuide }) {
    if (plainGuide !== undefined && plainGuide !== null) {
        return _jsx("div", { className: "canvas-empty-plain", children: plainGuide });
    }
    return (_jsxs("div", { className: "canvas-empty", children: [_jsxs("svg", { className: "canvas-empty-icon", width: "30", height: "30", viewBox: "0 0 24 24", "aria-hidden": "true", children: [_jsx("path", { d: "M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12Z", fill: "none", stroke: "currentColor", strokeWidth: "1.6", strokeLinejoin: "round" }), _jsx("circle", { cx: "12", cy: "12", r: "3", fill: "none", stroke: "currentColor", strokeWidth: "1.6" })] }), title ? _jsx("h3", { className: "canvas-empty-title", children: title }) : null, subtitle ? _jsx("p", { className: "canvas-empty-sub", children: subtitle }) : null, hints && hints.length > 0 ? (_jsx("div", { className: "canvas-empty-hints", children: hints.map((h, i) => (_jsx("span", { children: h }, i))) })) : null] }));
}
