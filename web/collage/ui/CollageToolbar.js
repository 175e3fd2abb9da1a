import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useRef, useState } from 'react';
import { useCollageContext } from '../CollageProvider';
import { FillPicker } from '../../imaging/ui';
const SOLID_ONLY = ['solid'];
const GUIDE_STEPS = ['选择模板：顶部「预设模板」里挑一个拼图或分图模板。', '添加图片：把「源图库」里的图片拖进格子；拖动格子里的图片可互换位置。', '自由模式：拖动分割线调整比例，从画布边缘拖出新分割线，拖出画布即删除。', '布局设置：右侧调整画布尺寸、间距、圆角和底色。', '单张调整：选中图片后可在右侧改位置、缩放、旋转和透明度，方向键微调。', '参考线：工具栏可改颜色、粗细或隐藏，参考线不会导出。', '导出：在右侧「导出设置」选好格式与位置后导出。'];
export function CollageToolbar({ zoomIn, zoomOut, zoomFit, zoomReset, handMode, onToggleHand }) {
    const { state, update } = useCollageContext();
    const [guideOpen, setGuideOpen] = useState(false);
    const [widthText, setWidthText] = useState(null);
    const box = useRef(null);
    useEffect(() => {
        if (!guideOpen)
            return;
        const down = (e) => !box.current?.contains(e.target) && setGuideOpen(false);
        const key = (e) => e.key === 'Escape' && setGuideOpen(false);
        window.addEventListener('mousedown', down);
        window.addEventListener('keydown', key);
        return () => {
            window.removeEventListener('mousedown', down);
            window.removeEventListener('keydown', key);
        };
    }, [guideOpen]);
    const setWidth = (w) => update((s) => ({ ...s, guideLineWidth: Math.min(20, Math.max(1, Math.round(w))) }));
    return (_jsxs("div", { className: "collage-toolbar", ref: box, onMouseDown: (e) => e.stopPropagation(), children: [_jsx("button", { type: "button", title: "\u67E5\u770B\u62FC\u56FE\u62C6\u5206\u64CD\u4F5C\u6307\u5357", onClick: () => setGuideOpen((o) => !o), children: "\u64CD\u4F5C\u6307\u5357" }), guideOpen ? (_jsxs("div", { className: "collage-guide-pop", children: [_jsx("h4", { children: "\u62FC\u56FE\u62C6\u5206\u64CD\u4F5C\u6307\u5357" }), _jsx("ol", { children: GUIDE_STEPS.map((s) => (_jsx("li", { children: s }, s))) }), _jsx("p", { children: "*\u7D20\u6750\u5E93\u4E0E\u753B\u5E03\u72EC\u7ACB\uFF1A\u6E05\u7A7A\u753B\u5E03\u4E0D\u4F1A\u5220\u9664\u7D20\u6750\u5E93\u56FE\u7247*" })] })) : null, _jsx("span", { className: "collage-guide-color", title: "\u53C2\u8003\u7EBF\u989C\u8272", children: _jsx(FillPicker, { value: { type: 'solid', color: state.guideLineColor }, allowTypes: SOLID_ONLY, onChange: (fill) => fill.type === 'solid' && update((s) => ({ ...s, guideLineColor: fill.color })) }) }), _jsx("input", { className: "collage-guide-width", title: "\u53C2\u8003\u7EBF\u7C97\u7EC6 (1-20px)", value: widthText ?? String(state.guideLineWidth), onChange: (e) => {
                    setWidthText(e.target.value);
                    const n = Number(e.target.value);
                    if (e.target.value.trim() !== '' && Number.isFinite(n))
                        setWidth(n);
                }, onBlur: () => {
                    const n = Number(widthText);
                    if (widthText !== null)
                        setWidth(widthText.trim() !== '' && Number.isFinite(n) ? n : 2);
                    setWidthText(null);
                } }), _jsx("button", { type: "button", onClick: () => setWidth(state.guideLineWidth + 1), children: "\u52A0\u7C97 +1" }), _jsx("button", { type: "button", onClick: () => setWidth(state.guideLineWidth - 1), children: "\u53D8\u7EC6 -1" }), _jsx("button", { type: "button", title: state.showGuideLines ? '隐藏参考线' : '显示参考线', onClick: () => update((s) => ({ ...s, showGuideLines: !s.showGuideLines })), children: state.showGuideLines ? '隐藏参考线' : '显示参考线' }), _jsx("span", { className: "collage-toolbar-sep" }), _jsx("button", { type: "button", className: handMode ? 'active' : '', title: "\u6293\u624B\uFF1A\u5F00\u542F\u540E\uFF0C\u6216\u6309\u4F4F\u7A7A\u683C\u952E\uFF0C\u5373\u53EF\u6309\u4F4F\u9F20\u6807\u62D6\u52A8\u5E73\u79FB\u753B\u5E03\uFF08\u62D6\u56FE\u524D\u5148\u5173\u95ED\uFF09", onClick: onToggleHand, children: "\u270B" }), _jsx("button", { type: "button", onClick: zoomFit, children: "\u9002\u5E94" }), _jsx("button", { type: "button", onClick: zoomOut, children: "\u7F29\u5C0F" }), _jsxs("span", { className: "collage-zoom-value", title: "\u7F29\u653E\u6BD4\u4F8B\uFF08\u53CC\u51FB\u56DE\u5230 100%\uFF09", onDoubleClick: zoomReset, children: [Math.round(state.scaleRatio * 100), "%"] }), _jsx("button", { type: "button", onClick: zoomIn, children: "\u653E\u5927" })] }));
}
