// Named parameter presets, one list per scope in local storage, oldest first.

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
  if (typeof value !== 'object' || value === null) return false;
  const v = value as Record<string, unknown>;
  return typeof v.name === 'string' && typeof v.savedAt === 'number' && 'config' in v;
}

/** The stored presets of a scope; malformed entries are left out. */
export function loadConfigTemplates<T = unknown>(scope: string): ConfigTemplate<T>[] {
  try {
    const raw = localStorage.getItem(presetStorageKey(scope));
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(isTemplate) as ConfigTemplate<T>[];
  } catch {
    return [];
  }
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
  try {
    localStorage.setItem(presetStorageKey(scope), JSON.stringify(next));
    return null;
  } catch {
    return PRESET_MESSAGES.storageFailed;
  }
}

export function deleteConfigTemplate(scope: string, name: string): void {
  try {
    const rest = loadConfigTemplates(scope).filter((p) => p.name !== name);
    localStorage.setItem(presetStorageKey(scope), JSON.stringify(rest));
  } catch {
    // Nothing to report: the preset simply stays.
  }
}
