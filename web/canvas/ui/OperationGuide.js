import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The "操作指南" button and its pop-over of how the board is worked.
import { useEffect, useRef, useState } from 'react';
import { usePressOutside } from './usePressOutside';
const TOPICS = [
    ['工具与快捷键', ['V 选择 / 移动 / 缩放', 'T 文字', 'U 标注（再按切换 点 → 框 → 圆）', 'M 形状（再按切换 矩形 → 圆形 → 三角形 → 直线）', 'P 连线', 'D 尺寸标注', 'Esc 取消选择']],
    ['选择', ['点选元素；在空白处拖出框选', '按住 Shift 框选可追加到已选元素']],
    ['移动', ['拖动元素移动', '方向键移动 1 px，Shift+方向键移动 10 px']],
    ['缩放与旋转', ['拖右下角的手柄缩放', '拖左上角的手柄旋转；双击手柄恢复']],
    ['编组与锁定', ['多选后可编组、解组', '锁定后不可移动 / 缩放 / 旋转 / 删除（仍可点选、可拉连线）']],
    ['连线', ['连线工具下，从元素边上的圆点拖到另一个元素']],
    ['尺寸标注', ['尺寸标注工具下拖出一条线，按住 Shift 强制正横线 / 正竖线']],
    ['粘贴', ['Ctrl+V 粘贴剪贴板里的截图或复制的图片']],
    ['撤销与删除', ['Ctrl+Z 撤销，Ctrl+Shift+Z 或 Ctrl+Y 重做', 'Delete 或 Backspace 删除所选']],
    ['视图', ['按住空格或开启抓手后拖动画布', '滚轮缩放；右下角缩放条可放大、缩小、适应全部内容']],
    ['图层', ['属性面板的「上移一层」「下移一层」调整前后顺序']],
];
export function OperationGuide() {
    const [open, setOpen] = useState(false);
    const button = useRef(null);
    const pop = useRef(null);
    usePressOutside(open, [button, pop], () => setOpen(false));
    useEffect(() => {
        if (!open)
            return undefined;
        const close = () => setOpen(false);
        const onKey = (e) => {
            if (e.key === 'Escape')
                close();
        };
        window.addEventListener('keydown', onKey);
        window.addEventListener('resize', close);
        return () => {
            window.removeEventListener('keydown', onKey);
            window.removeEventListener('resize', close);
        };
    }, [open]);
    return (_jsxs(_Fragment, { children: [_jsx("button", { ref: button, type: "button", className: "fc-guide-button", title: "\u67E5\u770B\u753B\u5E03\u64CD\u4F5C\u6307\u5357", onPointerDown: (e) => e.stopPropagation(), onClick: () => setOpen((o) => !o), children: "\u64CD\u4F5C\u6307\u5357" }), open && (_jsxs("div", { ref: pop, className: "fc-guide", role: "dialog", "aria-label": "\u81EA\u7531\u753B\u5E03\u64CD\u4F5C\u6307\u5357", onPointerDown: (e) => e.stopPropagation(), children: [_jsx("strong", { children: "\u81EA\u7531\u753B\u5E03\u64CD\u4F5C\u6307\u5357" }), TOPICS.map(([title, lines]) => (_jsxs("div", { children: [_jsx("h4", { children: title }), _jsx("ul", { children: lines.map((l) => (_jsx("li", { children: l }, l))) })] }, title)))] }))] }));
}
