import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The tool buttons; the annotation and shape buttons open a sub-menu when held or by their triangle.
import { useRef, useState } from 'react';
import { markKindName } from '../tools/panels';
import { usePressOutside } from './usePressOutside';
export const HOLD_MS = 320;
const SHAPES = [
    { kind: 'rect', name: '矩形', hint: '按住 Shift 画正方形', glyph: '▭' },
    { kind: 'circle', name: '圆形', hint: '按住 Shift 画正圆', glyph: '◯' },
    { kind: 'triangle', name: '三角形', hint: '按住 Shift 画正三角', glyph: '△' },
    { kind: 'line', name: '直线', hint: '按住 Shift 吸尘到 15° 角度', glyph: '╱' },
];
const MARKS = [
    { kind: 'point', name: '点标注', glyph: '•' },
    { kind: 'box', name: '框标注', glyph: '⬚' },
    { kind: 'circle', name: '圆标注', glyph: '◌' },
];
function MenuToolButton({ active, title, icon, items, current, onTool, onPick }) {
    const [open, setOpen] = useState(false);
    const timer = useRef(null);
    const held = useRef(false);
    const box = useRef(null);
    usePressOutside(open, [box], () => setOpen(false));
    const cancelHold = () => {
        if (timer.current)
            clearTimeout(timer.current);
        timer.current = null;
    };
    const toggleMenu = () => {
        onTool();
        setOpen((o) => !o);
    };
    return (_jsxs("span", { className: "fc-tool-menu", ref: box, children: [_jsx("button", { type: "button", className: active ? 'fc-tool fc-tool-on' : 'fc-tool', title: title, onPointerDown: () => {
                    held.current = false;
                    cancelHold();
                    timer.current = setTimeout(() => {
                        held.current = true;
                        toggleMenu();
                    }, HOLD_MS);
                }, onPointerUp: cancelHold, onPointerLeave: cancelHold, onClick: () => {
                    if (held.current)
                        return;
                    onTool();
                }, children: icon }), _jsx("button", { type: "button", className: "fc-tool-caret", title: "\u9009\u62E9\u5F62\u72B6", "aria-label": "\u9009\u62E9\u5F62\u72B6", onClick: toggleMenu, children: "\u25BE" }), open && (_jsx("span", { className: "fc-submenu", role: "menu", children: items.map((it) => (_jsxs("button", { type: "button", role: "menuitem", onClick: () => {
                        onPick(it.kind);
                        setOpen(false);
                    }, children: [_jsx("span", { className: "fc-submenu-glyph", children: it.glyph }), it.name, it.kind === current ? ' ●' : ''] }, it.kind))) }))] }));
}
export function ToolButtons({ settings, set }) {
    const tool = settings.tool;
    const chooseTool = (t) => set({ tool: t });
    const shape = SHAPES.find((s) => s.kind === settings.shapeKind) ?? SHAPES[0];
    const mark = MARKS.find((m) => m.kind === settings.annotationKind) ?? MARKS[0];
    return (_jsxs("span", { className: "fc-tools", children: [_jsx("button", { type: "button", className: tool === 'select' ? 'fc-tool fc-tool-on' : 'fc-tool', title: "\u9009\u62E9 / \u79FB\u52A8 / \u7F29\u653E (V)", onClick: () => chooseTool('select'), children: "\u27A4" }), _jsx("button", { type: "button", className: tool === 'text' ? 'fc-tool fc-tool-on' : 'fc-tool', title: "\u6587\u5B57 (T)", onClick: () => chooseTool('text'), children: "T" }), _jsx(MenuToolButton, { active: tool === 'annotation', title: `标注 · ${markKindName[settings.annotationKind]} (U)\n长按/三角打开子菜单`, icon: mark.glyph, items: MARKS, current: settings.annotationKind, onTool: () => chooseTool('annotation'), onPick: (annotationKind) => set({ annotationKind, tool: 'annotation' }) }), _jsx(MenuToolButton, { active: tool === 'shape', title: `形状 · ${shape.name} (M)\n长按/三角打开子菜单\n${shape.hint}`, icon: shape.glyph, items: SHAPES, current: settings.shapeKind, onTool: () => chooseTool('shape'), onPick: (shapeKind) => set({ shapeKind, tool: 'shape' }) }), _jsx("button", { type: "button", className: tool === 'connect' ? 'fc-tool fc-tool-on' : 'fc-tool', title: "\u8FDE\u7EBF (P)", onClick: () => chooseTool('connect'), children: "\u219D" }), _jsx("button", { type: "button", className: tool === 'dimension' ? 'fc-tool fc-tool-on' : 'fc-tool', title: "\u5C3A\u5BF8\u6807\u6CE8 (D)\uFF1A\u62D6\u51FA\u4E00\u6761\u7EBF\u6807\u6CE8\u5C3A\u5BF8\uFF0C\u6309\u4F4F Shift \u5F3A\u5236\u6B63\u6A2A\u7EBF / \u6B63\u7AD6\u7EBF", onClick: () => chooseTool('dimension'), children: "\uD83D\uDCCF" })] }));
}
