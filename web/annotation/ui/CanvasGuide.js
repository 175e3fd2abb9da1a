import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// "操作指南": how the canvas is used.
import { useCallback, useRef, useState } from 'react';
import { usePressOutside } from './usePressOutside';
const ENTRIES = [
    ['新建', '选好上方的标注类型：点在图上单击落点；框、圆按住拖出范围；箭头从起点拖到要指向的位置。'],
    ['改大小', '选中框或圆后拖动右下角的手柄；选中箭头后拖动两端的圆点改起点或尖端。'],
    ['移动', '按住标注拖动即可移动，标注不会移出图片。'],
    ['微调', '选中标注后按方向键移动 1 像素，按住 Shift 每次移动 10 像素。'],
    ['复制', '选中标注后按 Ctrl+C 复制，Ctrl+V 粘贴到右下方；换到别的图也能粘贴。'],
    ['删除', '选中标注后按 Delete 或 Backspace，或在右侧图层列表点 ✕。'],
    ['平移', '打开抓手，或按住空格键，再按住鼠标拖动画布。'],
    ['缩放', '滚动鼠标滚轮以指针处为中心缩放；点「适应」让整张图放进画布。'],
    ['联动', '点图上的标注、清单里的条目或右侧图层列表，三处会同时选中同一个标注。'],
];
export function CanvasGuide() {
    const [open, setOpen] = useState(false);
    const buttonRef = useRef(null);
    const popRef = useRef(null);
    const close = useCallback(() => setOpen(false), []);
    usePressOutside(open, [buttonRef, popRef], close, true);
    return (_jsxs("div", { className: "anno-guide", children: [_jsx("button", { ref: buttonRef, type: "button", className: "anno-guide-btn", title: "\u67E5\u770B\u753B\u5E03\u64CD\u4F5C\u6307\u5357", onClick: () => setOpen((o) => !o), children: "\u64CD\u4F5C\u6307\u5357" }), open ? (_jsxs("div", { ref: popRef, className: "anno-pop anno-guide-pop", role: "dialog", "aria-label": "\u6279\u6CE8\u753B\u5E03\u64CD\u4F5C\u6307\u5357", children: [_jsx("div", { className: "anno-pop-title", children: "\u6279\u6CE8\u753B\u5E03\u64CD\u4F5C\u6307\u5357" }), _jsx("dl", { children: ENTRIES.map(([k, v]) => (_jsxs("div", { className: "anno-guide-row", children: [_jsx("dt", { children: k }), _jsx("dd", { children: v })] }, k))) })] })) : null] }));
}
