import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The bar across the top of the free canvas: tools, connector and grid settings, history and clearing.
import { useEffect, useRef, useState } from 'react';
import { confirmDialog } from '../../common/confirmDialog';
import { gridLeft, gridTyped, strokeLeft, strokeTyped, tensionLabel } from '../tools/panels';
import { Choice, InspectorColorButton } from './controls';
import { ToolButtons } from './ToolButtons';
import { usePressOutside } from './usePressOutside';
import './tools.css';
export function FreeCanvasToolbar({ settings, followSourceStroke, canUndo, canRedo, actions }) {
    const [pop, setPop] = useState(null);
    const gridRef = useRef(null);
    const connRef = useRef(null);
    usePressOutside(pop !== null, [pop === 'grid' ? gridRef : connRef], () => setPop(null));
    useEffect(() => {
        if (pop === null)
            return undefined;
        const onKey = (e) => {
            if (e.key === 'Escape')
                setPop(null);
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    }, [pop]);
    const style = settings.connectorStyle;
    const setStyle = (patch) => actions.setConnectorStyle({ ...style, ...patch });
    const merge = settings.mergeOutput && settings.mergeInput;
    return (_jsxs("div", { className: "fc-toolbar", role: "toolbar", "aria-label": "\u81EA\u7531\u753B\u5E03\u5DE5\u5177\u680F", children: [_jsx(ToolButtons, { settings: settings, set: actions.setSettings }), _jsx("span", { className: "fc-sep" }), _jsxs("label", { className: settings.smartConnect ? 'fc-check fc-check-off' : 'fc-check', title: settings.smartConnect
                    ? '「智能连线」开启时，连线端点已由「离另一端最近的边」自动决定，此功能不再生效'
                    : '勾选后，从同一张图片同一条边拉出的多条连线，起点汇聚为一点；连到同一条边的多条连线，终点也汇聚为一点', children: [_jsx("input", { type: "checkbox", checked: merge, disabled: settings.smartConnect, onChange: (e) => actions.setMergeEndpoints(e.target.checked) }), "\u7AEF\u70B9\u6C47\u805A"] }), _jsxs("label", { className: "fc-check", title: "\u52FE\u9009\u540E\uFF0C\u8FDE\u7EBF\u6807\u7B7E\u6CBF\u7EBF\u7684\u8D70\u5411\u65CB\u8F6C\u663E\u793A\uFF1B\u4E0D\u52FE\u9009\u5219\u4FDD\u6301\u6C34\u5E73", children: [_jsx("input", { type: "checkbox", checked: settings.labelFollowCurve, onChange: (e) => actions.setSettings({ labelFollowCurve: e.target.checked }) }), "\u6807\u7B7E\u968F\u7EBF"] }), _jsxs("label", { className: "fc-check", title: "\u52FE\u9009\u540E\uFF0C\u8FDE\u7EBF\u7AEF\u70B9\u81EA\u52A8\u5438\u9644\u5230\u79BB\u53E6\u4E00\u7AEF\u6700\u8FD1\u7684\u90A3\u6761\u8FB9/\u951A\u70B9\uFF1B\u79FB\u52A8\u5143\u7D20\u540E\u7EBF\u4F1A\u81EA\u52A8\u91CD\u8FDE\u5230\u6700\u8FD1\u70B9\uFF0C\u4E0D\u518D\u6B7B\u7ED1\u5F53\u521D\u9009\u4E2D\u7684\u70B9", children: [_jsx("input", { type: "checkbox", checked: settings.smartConnect, onChange: (e) => actions.setSettings({ smartConnect: e.target.checked }) }), "\u667A\u80FD\u8FDE\u7EBF"] }), _jsxs("span", { className: "fc-pop-anchor", ref: gridRef, children: [_jsx("button", { type: "button", className: pop === 'grid' ? 'fc-pop-button fc-pop-open' : 'fc-pop-button', title: pop === 'grid' ? '收起网格与对齐设置' : '展开网格与对齐设置（对齐辅助线 / 显示网格 / 吸附网格 / 网格间距）', onClick: () => setPop(pop === 'grid' ? null : 'grid'), children: "\u7F51\u683C\u5BF9\u9F50" }), pop === 'grid' && (_jsxs("div", { className: "fc-popover", children: [_jsxs("label", { className: "fc-check", children: [_jsx("input", { type: "checkbox", checked: settings.alignEnabled, onChange: (e) => actions.setSettings({ alignEnabled: e.target.checked }) }), "\u5BF9\u9F50\u8F85\u52A9\u7EBF"] }), _jsxs("label", { className: "fc-check", children: [_jsx("input", { type: "checkbox", checked: settings.showGrid, onChange: (e) => actions.setSettings({ showGrid: e.target.checked }) }), "\u663E\u793A\u7F51\u683C"] }), _jsxs("label", { className: "fc-check", children: [_jsx("input", { type: "checkbox", checked: settings.snapToGrid, onChange: (e) => actions.setSettings({ snapToGrid: e.target.checked }) }), "\u5438\u9644\u7F51\u683C"] }), _jsxs("label", { className: "fc-field", children: ["\u95F4\u8DDD", _jsx(TypedNumber, { value: settings.gridSize, typed: gridTyped, left: gridLeft, label: "\u7F51\u683C\u95F4\u8DDD", onChange: (gridSize) => actions.setSettings({ gridSize }) }), "px"] })] }))] }), _jsxs("span", { className: "fc-pop-anchor", ref: connRef, children: [_jsx("button", { type: "button", className: pop === 'connector' ? 'fc-pop-button fc-pop-open' : 'fc-pop-button', title: pop === 'connector' ? '收起连线参数' : '展开连线参数（线形 / 线宽 / 颜色 / 弯曲度）', onClick: () => setPop(pop === 'connector' ? null : 'connector'), children: "\u8FDE\u7EBF\u8BBE\u7F6E" }), pop === 'connector' && (_jsxs("div", { className: "fc-popover", children: [_jsxs("div", { className: "fc-field", children: ["\u7EBF\u5F62", _jsx(Choice, { value: style.strokeDash, options: [
                                            ['solid', '实线'],
                                            ['dashed', '虚线'],
                                        ], onChange: (strokeDash) => setStyle({ strokeDash }) })] }), _jsxs("label", { className: "fc-field", children: ["\u7EBF\u5BBD", _jsx(TypedNumber, { value: style.strokeWidth, typed: strokeTyped, left: strokeLeft, label: "\u8FDE\u7EBF\u7EBF\u5BBD", onChange: (strokeWidth) => setStyle({ strokeWidth }) }), "px"] }), _jsxs("div", { className: "fc-field", children: ["\u989C\u8272", _jsx(InspectorColorButton, { value: style.strokeColor, onChange: (strokeColor) => setStyle({ strokeColor }) })] }), _jsxs("label", { className: "fc-check", children: [_jsx("input", { type: "checkbox", checked: followSourceStroke, onChange: (e) => actions.setFollowSourceStroke(e.target.checked) }), "\u8DDF\u968F\u6E90\u5143\u7D20\u63CF\u8FB9"] }), _jsxs("label", { className: "fc-field", children: ["\u5F2F\u66F2\u5EA6", _jsx("input", { type: "range", min: -3, max: 3, step: 0.25, value: style.curveTension, title: "\u5F2F\u66F2\u5EA6\uFF08\u2196 \u5DE6\u51F8 / \u76F4 / \u2197 \u53F3\u51F8\uFF09", onChange: (e) => setStyle({ curveTension: Number(e.target.value) }) }), _jsx("span", { className: "fc-suffix", children: tensionLabel(style.curveTension, '↖', '↗') })] })] }))] }), _jsx("span", { className: "fc-sep" }), _jsx("button", { type: "button", disabled: !canUndo, title: canUndo ? '撤销（Ctrl+Z）' : '没有可撤销的操作', onClick: actions.undo, children: "\u21B6" }), _jsx("button", { type: "button", disabled: !canRedo, title: canRedo ? '重做（Ctrl+Shift+Z）' : '没有可重做的操作', onClick: actions.redo, children: "\u21B7" }), _jsx("button", { type: "button", title: "\u6E05\u7A7A\u6574\u5F20\u753B\u5E03\uFF1A\u5220\u9664\u6240\u6709\u56FE\u7247\u3001\u6807\u6CE8\u3001\u8FDE\u7EBF\uFF08\u4E0D\u53EF\u64A4\u9500\uFF0C\u4F1A\u5148\u4E8C\u6B21\u786E\u8BA4\uFF09", onClick: () => {
                    void confirmDialog('确定要清空整张画布吗？所有图片、标注、连线都会被删除，且无法撤销。', { title: '清空画布', kind: 'warning' }).then((yes) => {
                        if (yes)
                            actions.clearCanvas();
                    });
                }, children: "\u6E05\u7A7A\u753B\u5E03" }), _jsx("button", { type: "button", title: "\u6062\u590D\u8FDE\u7EBF\u6837\u5F0F\uFF08\u5B9E\u865A\u7EBF\u3001\u7EBF\u5BBD\u3001\u989C\u8272\u3001\u5F2F\u66F2\u5EA6\uFF09\u4E3A\u9ED8\u8BA4\u503C\uFF0C\u5E76\u52FE\u9009\u300C\u6807\u7B7E\u968F\u7EBF\u300D\u4E0E\u300C\u667A\u80FD\u8FDE\u7EBF\u300D\uFF1B\u4E0D\u4F1A\u5220\u9664\u753B\u5E03\u4E0A\u7684\u4EFB\u4F55\u5185\u5BB9", onClick: actions.reset, children: "\u6062\u590D\u9ED8\u8BA4" })] }));
}
function TypedNumber({ value, typed, left, label, onChange }) {
    const [text, setText] = useState(String(value));
    const [focused, setFocused] = useState(false);
    useEffect(() => {
        if (!focused)
            setText(String(value));
    }, [value, focused]);
    return (_jsx("input", { className: "fc-num", type: "text", inputMode: "decimal", "aria-label": label, value: focused ? text : String(value), onFocus: () => setFocused(true), onChange: (e) => {
            setText(e.target.value);
            const v = typed(e.target.value);
            if (v !== null)
                onChange(v);
        }, onBlur: (e) => {
            setFocused(false);
            onChange(left(e.target.value));
        } }));
}
