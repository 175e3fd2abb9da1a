import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
const SWATCHES = [
    { value: 'checker', title: '棋盘格（看透明度）', style: 'repeating-conic-gradient(#d6dbe1 0 25%, #ffffff 0 50%) 0 0 / 8px 8px' },
    { value: 'white', title: '白底', style: '#ffffff' },
    { value: 'black', title: '黑底', style: '#000000' },
];
export function BackdropBar({ value, onChange, color, onColor }) {
    return (_jsxs("div", { className: "aipage-backdrops", children: [_jsx("span", { children: "\u80CC\u666F" }), SWATCHES.map((s) => (_jsx("button", { type: "button", className: `aipage-swatch${value === s.value ? ' active' : ''}`, title: s.title, style: { background: s.style }, onClick: () => onChange(s.value) }, s.value))), _jsx("input", { type: "color", className: `aipage-swatch${value === 'custom' ? ' active' : ''}`, value: color, onChange: (e) => {
                    onColor(e.target.value);
                    onChange('custom');
                } })] }));
}
