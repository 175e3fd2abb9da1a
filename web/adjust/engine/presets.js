// Built-in filter presets and the user's own (scope "filter").
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate } from '../../library/model';
import { adjustmentKeys, defaultAdjustments, validateAdjustments } from './config';
const preset = (id, name, v) => ({
    id,
    name,
    values: { brightness: v[0], contrast: v[1], saturate: v[2], grayscale: v[3], blur: v[4], sepia: v[5], temperature: v[6] },
});
//                                       bright contr satur grey blur sepia temp
export const filterPresets = [
    preset('none', '原图', [100, 100, 100, 0, 0, 0, 0]),
    preset('portrait', '人像', [106, 104, 96, 0, 0, 0, 8]),
    preset('landscape', '风景', [102, 112, 122, 0, 0, 0, -8]),
    preset('food', '美食', [106, 108, 118, 0, 0, 4, 12]),
    preset('retro', '复古', [98, 96, 88, 0, 0, 38, 4]),
    preset('warm', '暖色调', [104, 102, 106, 0, 0, 0, 45]),
    preset('cool', '冷色调', [102, 106, 100, 0, 0, 0, -45]),
    preset('mono', '黑白', [100, 108, 100, 100, 0, 0, 0]),
    preset('fresh', '清新', [110, 94, 96, 0, 0, 0, -12]),
    preset('soft', '柔和', [104, 92, 104, 0, 0, 4, 6]),
];
export const FILTER_PRESET_SCOPE = 'filter';
/** Every key differs by less than 0.001; a missing value counts as 0. */
export function isSameAdjustments(a, b) {
    const v = (x, k) => {
        const n = x?.[k];
        return typeof n === 'number' && Number.isFinite(n) ? n : 0;
    };
    return adjustmentKeys.every((k) => Math.abs(v(a, k) - v(b, k)) < 0.001);
}
/** defaultAdjustments overlaid with a preset's values: what applying it stores. */
export function withDefaults(values) {
    return { ...defaultAdjustments, ...(values ?? {}) };
}
/** The user's filter presets, each config held to the adjustment ranges. */
export function loadFilterPresets() {
    return loadConfigTemplates(FILTER_PRESET_SCOPE).map((t) => ({ ...t, config: validateAdjustments(t.config) }));
}
/** null on success, else the message to show. */
export function saveFilterPreset(name, adjustments) {
    return saveConfigTemplate(FILTER_PRESET_SCOPE, name, validateAdjustments(adjustments));
}
export function deleteFilterPreset(name) {
    deleteConfigTemplate(FILTER_PRESET_SCOPE, name);
}
/** A built-in match wins over a custom preset with the same values. */
export function activePreset(current, custom) {
    const now = withDefaults(current);
    const builtin = filterPresets.find((p) => isSameAdjustments(p.values, now));
    if (builtin)
        return { kind: 'builtin', id: builtin.id };
    const mine = custom.find((p) => isSameAdjustments(withDefaults(p.config), now));
    return mine ? { kind: 'custom', name: mine.name } : null;
}
