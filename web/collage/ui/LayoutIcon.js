import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Layout icons drawn from the template's own parts, so an icon can never
// disagree with the layout it stands for.
import { templateById } from '../model/templates';
export function LayoutIcon({ templateId, size = 30, alt }) {
    const t = templateById(templateId);
    if (!t?.layout)
        return null;
    return (_jsxs("svg", { className: "layout-icon", width: size, height: size, viewBox: "0 0 100 100", role: "img", "aria-label": alt, children: [_jsx("rect", { x: "0", y: "0", width: "100", height: "100", rx: "6", fill: "#f1f3f6" }), t.layout.parts.map((p, i) => (_jsx("rect", { x: p.x * 100 + 4, y: p.y * 100 + 4, width: Math.max(1, p.width * 100 - 8), height: Math.max(1, p.height * 100 - 8), rx: "3", fill: "#5b8def" }, i)))] }));
}
