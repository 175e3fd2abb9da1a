import { jsx as _jsx } from "react/jsx-runtime";
// Single-layer presets ("本层预设"): the active layer's settings by name.
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate } from '../../library';
import { normalizeLayer } from '../layers';
import { PresetPopover } from './PresetPopover';
const SCOPE = 'watermark';
function layerSettings(config) {
    const copy = { ...config };
    delete copy.id;
    delete copy.name;
    delete copy.visible;
    return copy;
}
function withoutImages(config) {
    const copy = { ...config };
    delete copy.whiteWatermarkImage;
    delete copy.blackWatermarkImage;
    return copy;
}
const readPresets = () => loadConfigTemplates(SCOPE).map((t) => ({ name: t.name, config: t.config }));
export function LayerPresetButton({ config, onApply }) {
    return (_jsx(PresetPopover, { label: "\u672C\u5C42\u9884\u8BBE", buttonTitle: "\u4FDD\u5B58 / \u5E94\u7528\u672C\u5C42\u9884\u8BBE\uFF08\u53EA\u4F5C\u7528\u4E8E\u5F53\u524D\u9009\u4E2D\u7684\u8FD9\u4E00\u5C42\uFF09", title: "\u672C\u5C42\u9884\u8BBE", placeholder: "\u8F93\u5165\u540D\u79F0\u4FDD\u5B58\u5F53\u524D\u6C34\u5370\u8BBE\u7F6E", load: readPresets, onApply: (entry) => {
            // Stored presets are checked like any stored layer before they reach the stack.
            const stored = normalizeLayer(entry.config);
            if (stored)
                onApply(layerSettings(stored));
        }, onDelete: (name) => deleteConfigTemplate(SCOPE, name), 
        // Pictures stay in the preset when it fits the store; otherwise only the settings are kept.
        onSave: (name) => saveConfigTemplate(SCOPE, name, layerSettings(config), withoutImages) }));
}
