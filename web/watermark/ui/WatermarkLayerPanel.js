import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The layer list: one row per layer, top layer first, with hide, delete,
// add, copy and drag reordering.
import { useCallback, useRef, useState } from 'react';
import { HelpTooltip, usePopoverPlacement } from '../../common';
import { layerDisplayLabel, MAX_WATERMARK_LAYERS } from '../layers';
import { LayerSetPresetButton } from './LayerSetPresetButton';
import { dropMark, dropSlot, dropTarget } from './layerRows';
import { usePressOutside } from '../../imaging/ui/popover';
const KIND_LABEL = { text: '文字', image: '图片', infoCard: '打卡' };
/** An image layer that names a picture it no longer holds (applied from a preset) draws nothing until it is chosen again. */
export function needsPicture(layer) {
    if (layer.type !== 'image')
        return false;
    const missing = (image, name) => !image && !!name;
    return missing(layer.whiteWatermarkImage, layer.whiteWatermarkFileName) || (!!layer.dualColorDetection && missing(layer.blackWatermarkImage, layer.blackWatermarkFileName));
}
const ADD_CHOICES = [
    ['text', '文字'],
    ['image', '图片'],
    ['infoCard', '打卡'],
];
function EyeIcon({ open }) {
    return (_jsxs("svg", { width: "14", height: "14", viewBox: "0 0 24 24", "aria-hidden": "true", children: [_jsx("path", { d: "M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12Z", fill: "none", stroke: "currentColor", strokeWidth: "2" }), _jsx("circle", { cx: "12", cy: "12", r: "3", fill: "none", stroke: "currentColor", strokeWidth: "2" }), !open && _jsx("path", { d: "M3 3l18 18", stroke: "currentColor", strokeWidth: "2" })] }));
}
export function WatermarkLayerPanel(props) {
    const { layers, activeLayerId } = props;
    const rows = [...layers].reverse();
    const full = layers.length >= MAX_WATERMARK_LAYERS;
    const visibleCount = layers.filter((l) => l.visible).length;
    const [addOpen, setAddOpen] = useState(false);
    const [dragged, setDragged] = useState(null);
    const [mark, setMark] = useState(null);
    const slotRef = useRef(null);
    const addRef = useRef(null);
    const closeAdd = useCallback(() => setAddOpen(false), []);
    usePressOutside(addOpen, [addRef], closeAdd);
    const addPopRef = useRef(null);
    // The layer list sits in a scrolling pop-over: placed in the window, the menu shows whole.
    const addPlaced = usePopoverPlacement(addOpen, addRef, addPopRef, 'right', 6);
    const draggable = layers.length >= 2;
    const endDrag = () => {
        setDragged(null);
        setMark(null);
        slotRef.current = null;
    };
    const over = (e, row) => {
        if (dragged === null)
            return;
        e.preventDefault();
        const r = e.currentTarget.getBoundingClientRect();
        const slot = dropSlot(row, e.clientY < r.top + r.height / 2);
        slotRef.current = slot;
        setMark(dropMark(dragged, slot, rows.length));
    };
    const drop = (e) => {
        e.preventDefault();
        if (dragged !== null && slotRef.current !== null)
            props.onReorder(dragged, dropTarget(dragged, slotRef.current));
        endDrag();
    };
    return (_jsxs("div", { className: "layer-panel", children: [_jsxs("div", { className: "layer-panel-header", children: [_jsxs("span", { className: "layer-panel-title", children: ["\u6C34\u5370\u56FE\u5C42", _jsxs(HelpTooltip, { title: "\u6C34\u5370\u56FE\u5C42\u8BF4\u660E", children: [_jsx("p", { children: "\u5217\u8868\u6700\u4E0A\u9762\u7684\u4E00\u5C42\u76D6\u5728\u6700\u4E0A\u9762\uFF1B\u5BFC\u51FA\u65F6\u4ECE\u4E0B\u5F80\u4E0A\u4F9D\u6B21\u7ED8\u5236\u3002" }), _jsx("p", { children: "\u773C\u775B\u6309\u94AE\u9690\u85CF\u6216\u663E\u793A\u8FD9\u4E00\u5C42\uFF08\u9690\u85CF\u7684\u5C42\u4E0D\u5BFC\u51FA\uFF09\uFF1B\u00D7 \u5220\u9664\u8FD9\u4E00\u5C42\uFF0C\u81F3\u5C11\u4FDD\u7559\u4E00\u5C42\u3002" }), _jsxs("p", { children: ["\u300C\uFF0B \u6DFB\u52A0\u300D\u65B0\u5EFA\u6587\u5B57\u3001\u56FE\u7247\u6216\u6253\u5361\u5C42\uFF1B\u300C\u590D\u5236\u5F53\u524D\u56FE\u5C42\u300D\u505A\u4E00\u4EFD\u526F\u672C\uFF0C\u6700\u591A ", MAX_WATERMARK_LAYERS, " \u5C42\u3002"] }), _jsx("p", { children: "\u4E0B\u65B9\u8BBE\u7F6E\u53EA\u4F5C\u7528\u4E8E\u5F53\u524D\u9009\u4E2D\uFF08\u9AD8\u4EAE\uFF09\u7684\u8FD9\u4E00\u5C42\u3002" }), _jsx("p", { children: "\u300C\u6574\u5957\u9884\u8BBE\u300D\u4FDD\u5B58\u6574\u5957\u56FE\u5C42\u642D\u914D\uFF1B\u8BBE\u7F6E\u9762\u677F\u91CC\u7684\u300C\u672C\u5C42\u9884\u8BBE\u300D\u53EA\u4FDD\u5B58\u5F53\u524D\u8FD9\u4E00\u5C42\u3002" })] })] }), _jsxs("div", { className: "layer-panel-actions", children: [_jsx(LayerSetPresetButton, { stack: { layers: [...layers], activeLayerId }, onApply: props.onApplyPreset }), _jsxs("div", { ref: addRef, className: "popover-host", children: [_jsx("button", { type: "button", className: "wm-btn wm-btn-small wm-btn-primary", disabled: full, title: full ? '最多 10 层水印' : '新增一层水印', onClick: () => setAddOpen((o) => !o), children: "\uFF0B \u6DFB\u52A0" }), addOpen && (_jsx("div", { ref: addPopRef, className: "wm-popover add-popover", style: addPlaced, children: ADD_CHOICES.map(([type, label]) => (_jsx("button", { type: "button", className: "add-choice", onClick: () => {
                                                props.onAdd(type);
                                                setAddOpen(false);
                                            }, children: label }, type))) }))] })] })] }), _jsx("ul", { className: "layer-rows", onDragOver: (e) => dragged !== null && e.preventDefault(), onDrop: drop, children: rows.map((layer, row) => {
                    const active = layer.id === activeLayerId;
                    const label = layerDisplayLabel(layer);
                    const onlyVisible = layer.visible && visibleCount <= 1;
                    const classes = [
                        'layer-row',
                        active && 'active',
                        !layer.visible && 'hidden-layer',
                        dragged === row && 'dragging',
                        mark?.row === row && `drop-${mark.where}`,
                    ]
                        .filter(Boolean)
                        .join(' ');
                    return (_jsxs("li", { className: classes, title: `${active ? '正在编辑' : '点击编辑'}：${label}${draggable ? '（按住可拖动调整顺序）' : ''}`, draggable: draggable, onClick: () => props.onSelect(layer.id), onDragStart: (e) => {
                            e.dataTransfer.effectAllowed = 'move';
                            e.dataTransfer.setData('text/plain', String(row));
                            setDragged(row);
                        }, onDragOver: (e) => over(e, row), onDragEnd: endDrag, children: [_jsx("button", { type: "button", className: "layer-eye", disabled: onlyVisible, title: onlyVisible ? '至少要保留一层可见的水印' : layer.visible ? '点击隐藏这一层' : '点击显示这一层', onClick: (e) => {
                                    e.stopPropagation();
                                    props.onToggleVisible(layer.id);
                                }, children: _jsx(EyeIcon, { open: layer.visible }) }), _jsx("span", { className: "layer-label", children: label }), needsPicture(layer) && (_jsx("span", { className: "layer-missing", title: "\u9884\u8BBE\u4E0D\u4FDD\u5B58\u56FE\u7247\u6587\u4EF6\uFF1A\u8BF7\u5728\u53F3\u4FA7\u91CD\u65B0\u9009\u62E9\u56FE\u7247", children: "\u9700\u91CD\u9009\u56FE\u7247" })), _jsx("span", { className: "layer-kind", children: KIND_LABEL[layer.type] }), _jsx("button", { type: "button", className: "layer-delete", disabled: layers.length <= 1, title: layers.length <= 1 ? '至少要保留一层水印' : '删除这一层', onClick: (e) => {
                                    e.stopPropagation();
                                    props.onRemove(layer.id);
                                }, children: "\u00D7" })] }, layer.id));
                }) }), _jsx("button", { type: "button", className: "wm-btn layer-duplicate", disabled: full, onClick: props.onDuplicate, children: "\u590D\u5236\u5F53\u524D\u56FE\u5C42" })] }));
}
