import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Two overlapping squares, drawn rather than typed: the usual glyph for it
// (U+29C9) is in none of the fonts the app runs with and showed as a box.
export function DuplicateIcon({ size = 12 }) {
    return (_jsxs("svg", { className: "duplicate-icon", width: size, height: size, viewBox: "0 0 12 12", "aria-hidden": "true", focusable: "false", children: [_jsx("rect", { x: "1", y: "1", width: "7", height: "7", rx: "1", fill: "none", stroke: "currentColor", strokeWidth: "1.3" }), _jsx("rect", { x: "4", y: "4", width: "7", height: "7", rx: "1", fill: "currentColor", fillOpacity: "0.25", stroke: "currentColor", strokeWidth: "1.3" })] }));
}
