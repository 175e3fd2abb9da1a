import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { normalizeRotation } from '../../engine/config';
import { rotatedSize, stepRotation } from '../../page/sizeMath';
const STEPS = [
    { label: '左旋 90°', step: -90, tip: '逆时针旋转 90 度（宽高互换）' },
    { label: '旋转 180°', step: 180, tip: '旋转 180 度（上下左右颠倒，宽高不变）' },
    { label: '右旋 90°', step: 90, tip: '顺时针旋转 90 度（宽高互换）' },
];
export function RotateSection({ config, onChange }) {
    const angle = normalizeRotation(config.rotation);
    const w = config.originalWidth;
    const h = config.originalHeight;
    const out = w && h ? rotatedSize(w, h, angle) : null;
    return (_jsxs("section", { className: "im-section", children: [_jsxs("div", { className: "im-section-head", children: [_jsx("h4", { children: "\u65CB\u8F6C" }), _jsxs("span", { className: "im-rotate-angle", children: ["\u5F53\u524D\u89D2\u5EA6\uFF1A", angle, "\u00B0"] })] }), _jsx("div", { className: "im-btn-row", children: STEPS.map((s) => (_jsx("button", { type: "button", className: "im-btn", title: s.tip, onClick: () => onChange('rotation', stepRotation(angle, s.step)), children: s.label }, s.label))) }), out ? (_jsxs("div", { className: "im-tags", children: [_jsxs("span", { className: "im-tag", children: ["\u539F\u56FE ", w, " \u00D7 ", h] }), _jsxs("span", { className: "im-tag", children: ["\u65CB\u8F6C\u540E\u8F93\u51FA ", out.width, " \u00D7 ", out.height] })] })) : null] }));
}
