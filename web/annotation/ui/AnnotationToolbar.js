import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
// The tool bar: tool, legend position, width and colour, badges, leader
// lines and their settings, back to defaults.
import { useCallback, useEffect, useRef, useState } from 'react';
import { FillPicker } from '../../imaging/ui';
import { autoListWidth, LIST_WIDTH_MAX, LIST_WIDTH_MIN } from '../layout';
import { listPositionOptions } from '../records';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';
import { usePressOutside } from './usePressOutside';
const TOOLS = [
    { value: 'point', label: '点', title: '在图上单击落一个带序号的圆点' },
    { value: 'box', label: '框', title: '在图上按住拖出矩形框' },
    { value: 'ellipse', label: '圆', title: '在图上按住拖出外接矩形，松手成圆 / 椭圆' },
    { value: 'arrow', label: '箭头', title: '从起点按住拖到要指向的位置，松手成箭头（左上 / 左下 / 右上 / 右下四个方向都能画）' },
];
const LEADER_STYLES = [
    { value: 'solid', label: '实线' },
    { value: 'dashed', label: '虚线' },
    { value: 'dotted', label: '点线' },
];
function Seg({ options, value, onChange }) {
    return (_jsx("span", { className: "anno-seg", children: options.map((o) => (_jsx("button", { type: "button", className: o.value === value ? 'on' : '', title: o.title, onClick: () => onChange(o.value), children: o.label }, String(o.value)))) }));
}
const ON_OFF = [
    { value: true, label: '开' },
    { value: false, label: '关' },
];
export function AnnotationToolbar({ tool, onToolChange }) {
    const ctx = useAnnotationContext();
    const { display, leaderConfig: cfg, currentImage } = ctx;
    const [subOpen, setSubOpen] = useState(false);
    const subRef = useRef(null);
    const subButtonRef = useRef(null);
    const closeSub = useCallback(() => setSubOpen(false), []);
    usePressOutside(subOpen, [subRef, subButtonRef], closeSub, true);
    const onImage = display.position === 'on-image';
    useEffect(() => {
        if (onImage)
            setSubOpen(false);
    }, [onImage]);
    const longSide = currentImage ? Math.max(currentImage.width, currentImage.height) : 0;
    const auto = autoListWidth(longSide);
    return (_jsxs("div", { className: "anno-toolbar", children: [_jsxs("div", { className: "anno-tb-group", children: [_jsx("span", { className: "anno-tb-label", children: "\u6807\u6CE8\u7C7B\u578B" }), _jsx(Seg, { options: TOOLS, value: tool, onChange: onToolChange })] }), _jsxs("div", { className: "anno-tb-group", children: [_jsx("span", { className: "anno-tb-label", children: "\u6279\u6CE8\u4F4D\u7F6E" }), _jsx(Seg, { options: listPositionOptions, value: display.position, onChange: (position) => ctx.setDisplay({ position }) })] }), !onImage ? (_jsxs("div", { className: "anno-tb-group", children: [_jsx("span", { className: "anno-tb-label", children: "\u5BBD\u5EA6" }), display.position === 'bottom' ? (_jsx("input", { className: "anno-tb-width", readOnly: true, value: "\u81EA\u9002\u5E94", title: "\u5E95\u90E8\u6A21\u5F0F\u4E0B\u6E05\u5355\u5BBD\u5EA6\u81EA\u52A8\u6491\u6EE1\u6574\u884C\uFF0C\u65E0\u9700\u8BBE\u7F6E" })) : (_jsxs(_Fragment, { children: [_jsx(NumberField, { className: "anno-tb-width", ariaLabel: "\u6E05\u5355\u5BBD\u5EA6", value: display.width, min: LIST_WIDTH_MIN, max: LIST_WIDTH_MAX, fallback: auto, unit: "px", onChange: (v) => ctx.setListWidth(v), onClear: () => ctx.setListWidth(null) }), display.widthAuto ? (_jsx("span", { className: "anno-tb-auto", title: `自动宽度按【这张图】的长边算：当前长边 ${longSide > 0 ? longSide : '未知'}px → ${auto}px。改数字只锁定这张图（换到别的图仍是那张图自己的自动值，切回来还是你设的值）；清空输入框可恢复自动。`, children: "\u81EA\u52A8" })) : null] }))] })) : null, _jsx("div", { className: "anno-tb-group", children: _jsx(FillPicker, { value: { type: 'solid', color: display.bgColor }, allowTypes: ['solid'], triggerClassName: "anno-cpop-swatch24", onChange: (v) => v.type === 'solid' && ctx.setDisplay({ bgColor: v.color }) }) }), _jsxs("div", { className: "anno-tb-group", children: [_jsx("span", { className: "anno-tb-label", children: "\u5E8F\u53F7" }), _jsx(Seg, { options: ON_OFF, value: cfg.showOrder, onChange: (showOrder) => ctx.setLeaderConfig({ showOrder }) })] }), !onImage ? (_jsxs("div", { className: "anno-tb-group anno-tb-leaders", children: [_jsx("span", { className: "anno-tb-label", children: "\u5F15\u5BFC\u7EBF" }), _jsx(Seg, { options: ON_OFF, value: cfg.showLeaders, onChange: (showLeaders) => ctx.setLeaderConfig({ showLeaders }) }), _jsx("button", { ref: subButtonRef, type: "button", className: "anno-tb-btn", title: subOpen ? '收起引导线参数' : '展开引导线参数', onClick: () => setSubOpen((o) => !o), children: "\u8BBE\u7F6E \u25BE" }), subOpen ? (_jsx("div", { ref: subRef, className: "anno-pop anno-tb-sub", children: cfg.showLeaders ? (_jsxs(_Fragment, { children: [_jsxs("label", { children: ["\u7EBF\u5BBD", _jsx(NumberField, { value: cfg.leaderWidth, min: 1, max: 10, fallback: 2, unit: "px", onChange: (leaderWidth) => ctx.setLeaderConfig({ leaderWidth }) })] }), _jsxs("label", { children: ["\u900F\u660E", _jsx(NumberField, { value: cfg.leaderOpacity, min: 10, max: 100, fallback: 50, unit: "%", onChange: (leaderOpacity) => ctx.setLeaderConfig({ leaderOpacity }) })] }), _jsxs("label", { children: ["\u7EBF\u578B", _jsx(Seg, { options: LEADER_STYLES, value: cfg.leaderStyle, onChange: (leaderStyle) => ctx.setLeaderConfig({ leaderStyle }) })] })] })) : (_jsxs("label", { children: ["\u95F4\u8DDD", _jsx(NumberField, { value: cfg.leaderGap, min: 0, max: 100, fallback: 0, unit: "px", onChange: (leaderGap) => ctx.setLeaderConfig({ leaderGap }) })] })) })) : null] })) : null, _jsx("div", { className: "anno-tb-group anno-tb-end", children: _jsx("button", { type: "button", className: "anno-tb-btn", title: "\u628A\u5DE5\u5177\u680F\u53C2\u6570\u3001\u65B0\u5EFA\u6807\u6CE8\u6837\u5F0F\u3001\u4EE5\u53CA\u6240\u6709\u6807\u6CE8\u7684\u989C\u8272/\u5927\u5C0F/\u7EBF\u578B\u6062\u590D\u4E3A\u9ED8\u8BA4\u503C\uFF08\u6807\u6CE8\u4F4D\u7F6E\u3001\u6587\u5B57\u3001\u6570\u91CF\u4E0D\u53D8\uFF09", onClick: () => {
                        onToolChange('point');
                        ctx.restoreDefaults();
                    }, children: "\u21BA \u6062\u590D\u9ED8\u8BA4" }) })] }));
}
