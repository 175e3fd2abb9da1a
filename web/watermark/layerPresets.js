// Whole layer stacks saved as named presets ("整套预设").
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate } from '../library';
import { stripStackForPreset } from './layers';
export const LAYER_SET_SCOPE = 'watermark-layers';
export const LAYER_SET_EMPTY_NAME = '请先输入预设名称';
/** Null on success, else the message for the pop-over's message line. */
export function saveLayerSetPreset(name, stack) {
    if (name.trim() === '')
        return LAYER_SET_EMPTY_NAME;
    // The pictures are data URLs of megabytes; a layer set keeps only the arrangement.
    return saveConfigTemplate(LAYER_SET_SCOPE, name, stripStackForPreset(stack), stripStackForPreset);
}
/** Stored values go through replaceLayers, which validates them. */
export function loadLayerSetPresets() {
    return loadConfigTemplates(LAYER_SET_SCOPE).map((t) => ({ name: t.name, value: t.config }));
}
export function deleteLayerSetPreset(name) {
    deleteConfigTemplate(LAYER_SET_SCOPE, name);
}
