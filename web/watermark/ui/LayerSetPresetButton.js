import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Whole layer stacks as named presets ("整套预设").
import { deleteLayerSetPreset, loadLayerSetPresets, saveLayerSetPreset } from '../layerPresets';
import { PresetPopover } from './PresetPopover';
export function LayerSetPresetButton({ stack, onApply }) {
    return (_jsx(PresetPopover, { label: "\u6574\u5957\u9884\u8BBE", buttonTitle: "\u4FDD\u5B58 / \u8F7D\u5165\u6574\u5957\u56FE\u5C42\u642D\u914D\uFF08\u51E0\u5C42\u3001\u4EC0\u4E48\u7C7B\u578B\u3001\u653E\u5728\u54EA\u3001\u8C01\u538B\u8C01\uFF09", title: "\u6574\u5957\u9884\u8BBE", placeholder: "\u8F93\u5165\u540D\u79F0\uFF0C\u4FDD\u5B58\u5F53\u524D\u56FE\u5C42\u642D\u914D", load: loadLayerSetPresets, onApply: (entry) => onApply(entry.value), onDelete: deleteLayerSetPreset, onSave: (name) => saveLayerSetPreset(name, stack), note: _jsxs("p", { className: "preset-note", children: ["\u5E94\u7528\u540E\u4F1A\u7528\u9884\u8BBE\u91CC\u7684\u56FE\u5C42", _jsx("b", { children: "\u66FF\u6362\u5F53\u524D\u5168\u90E8\u56FE\u5C42" }), "\u3002\u56FE\u7247\u6C34\u5370\u7684\u56FE\u7247\u6587\u4EF6\u4E0D\u4F1A\u968F\u9884\u8BBE\u4FDD\u5B58\uFF0C\u8F7D\u5165\u540E\u9700\u91CD\u65B0\u9009\u62E9\u56FE\u7247\u3002"] }) }));
}
