// Named parameter presets, one list per scope in local storage, oldest first.
import { defineRecord, isPlainObject, type StoredRecord } from '../common/storage';

export interface ConfigTemplate<T = unknown> {
  name: string;
  savedAt: number;
  config: T;
}

export type PresetScope = 'watermark' | 'watermark-layers' | 'filter' | 'exif-preset';

export const PRESET_NAME_MAX = 30;
export const PRESETS_PER_SCOPE = 20;
export const PRESET_JSON_MAX = 2_097_152;

export const PRESET_MESSAGES = {
  emptyName: '请输入预设名称',
  nameTooLong: '预设名称过长（最多 30 字）',
  tooLarge: '预设体积过大，无法保存',
  storageFailed: '保存失败（存储空间不足？）',
} as const;

export function presetStorageKey(scope: string): string {
  return `config_templates_${scope}`;
}

function isTemplate(value: unknown): value is ConfigTemplate {
  return isPlainObject(value) && typeof value.name === 'string' && typeof value.savedAt === 'number' && 'config' in value;
}

// The reset forgets these scopes (in this removal order); EXIF presets stay.
const RESET_ORDER: Partial<Record<string, number>> = { watermark: 1, 'watermark-layers': 2, filter: 3 };

const records = new Map<string, StoredRecord<ConfigTemplate[]>>();

function presetRecord(scope: string): StoredRecord<ConfigTemplate[]> {
  let record = records.get(scope);
  if (!record) {
    record = defineRecord<ConfigTemplate[]>({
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
for (const scope of Object.keys(RESET_ORDER)) presetRecord(scope);

/** The stored presets of a scope; malformed entries are left out. */
export function loadConfigTemplates<T = unknown>(scope: string): ConfigTemplate<T>[] {
  return presetRecord(scope).load() as ConfigTemplate<T>[];
}

/** Saves (or replaces) a preset; null on success, else the message to show. */
export function saveConfigTemplate<T>(
  scope: string,
  name: string,
  config: T,
  shrink?: (config: T) => T,
): string | null {
  const trimmed = name.trim();
  if (trimmed === '') return PRESET_MESSAGES.emptyName;
  if ([...trimmed].length > PRESET_NAME_MAX) return PRESET_MESSAGES.nameTooLong;

  const list = loadConfigTemplates(scope);
  let preset: ConfigTemplate<T> = { name: trimmed, savedAt: Date.now(), config };
  if (shrink) {
    let text: string;
    try {
      text = JSON.stringify(preset);
      if (text.length > PRESET_JSON_MAX) {
        preset = { ...preset, config: shrink(config) };
        text = JSON.stringify(preset);
      }
    } catch {
      return PRESET_MESSAGES.tooLarge;
    }
    if (text.length > PRESET_JSON_MAX) return PRESET_MESSAGES.tooLarge;
  }
  const next = [...list.filter((p) => p.name !== trimmed), preset].slice(-PRESETS_PER_SCOPE);
  return presetRecord(scope).save(next) ? null : PRESET_MESSAGES.storageFailed;
}

/** A storage failure is not reported: the preset simply stays. */
export function deleteConfigTemplate(scope: string, name: string): void {
  const record = presetRecord(scope);
  record.save(record.load().filter((p) => p.name !== name));
}
