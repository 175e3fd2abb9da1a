// Named parameter presets, one list per scope in local storage, oldest first.
import { defineRecord, isPlainObject } from '../common/storage';
export const PRESET_NAME_MAX = 30;
export const PRESETS_PER_SCOPE = 20;
export const PRESET_JSON_MAX = 2_097_152;
export const PRESET_MESSAGES = {
    emptyName: '请输入预设名称',
    nameTooLong: '预设名称过长（最多 30 字）',
    tooLarge: '预设体积过大，无法保存',
    storageFailed: '保存失败（存储空间不足？）',
};
export function presetStorageKey(scope) {
    return `config_templates_${scope}`;
}
function isTemplate(value) {
    return isPlainObject(value) && typeof value.name === 'string' && typeof value.savedAt === 'number' && 'config' in value;
}
// The reset forgets these scopes (in this removal order); EXIF presets stay.
const RESET_ORDER = { watermark: 1, 'watermark-layers': 2, filter: 3 };
const records = new Map();
function presetRecord(scope) {
    let record = records.get(scope);
    if (!record) {
        record = defineRecord({
            key: presetStorageKey(scope),
            validate: (raw) => (Array.isArray(raw) ? raw.filter(isTemplate) : null),
            defaults: () => [],
            reset: RESET_ORDER[scope] !== undefined,
            resetOrder: RESET_ORDER[scope],
        });
        records.set(scope, record);
    }
    return record;
}
// Registered up front: the reset must forget them even if no page has read them yet.
for (const scope of Object.keys(RESET_ORDER))
    presetRecord(scope);
/** The stored presets of a scope; malformed entries are left out. */
export function loadConfigTemplates(scope) {
    return presetRecord(scope).load();
}
/** Saves (or replaces) a preset; null on success, else the message to show. */
export function saveConfigTemplate(scope, name, config, shrink) {
    const trimmed = name.trim();
    if (trimmed === '')
        return PRESET_MESSAGES.emptyName;
    if ([...trimmed].length > PRESET_NAME_MAX)
        return PRESET_MESSAGES.nameTooLong;
    const list = loadConfigTemplates(scope);
    let preset = { name: trimmed, savedAt: Date.now(), config };
    if (shrink) {
        let text;
        try {
            text = JSON.stringify(preset);
            if (text.length > PRESET_JSON_MAX) {
                preset = { ...preset, config: shrink(config) };
                text = JSON.stringify(preset);
            }
        }
        catch {
            return PRESET_MESSAGES.tooLarge;
        }
        if (text.length > PRESET_JSON_MAX)
            return PRESET_MESSAGES.tooLarge;
    }
    const next = [...list.filter((p) => p.name !== trimmed), preset].slice(-PRESETS_PER_SCOPE);
    return presetRecord(scope).save(next) ? null : PRESET_MESSAGES.storageFailed;
}
/** A storage failure is not reported: the preset simply stays. */
export function deleteConfigTemplate(scope, name) {
    const record = presetRecord(scope);
    record.save(record.load().filter((p) => p.name !== name));
}
