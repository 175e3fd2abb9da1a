// "重置初始化": forget every page's presets and export settings and put all
// pages back to their first-start state.
import type { RefObject } from 'react';
import type { PageHandle } from '../common';

export const RESET_EVENT = 'vq:reset-init';

export const RESET_CONFIRM_TEXT =
  '重置初始化将清空所有功能页面的设置参数，并删除已保存的水印模板、滤镜预设、拼图模板等自定义配置，此操作不可恢复，是否继续？';

/** Removed by the reset, in this order. Everything else in storage stays. */
export const RESET_KEYS: readonly string[] = [
  'config_templates_watermark',
  'config_templates_watermark-layers',
  'config_templates_filter',
  'collage_recent_templates',
  'collage_saved_canvas_sizes',
  'collage-cell-ratios',
  'collage-free-grid',
  'export_settings_watermark',
  'export_settings_modifier',
  'export_settings_collage',
  'export_settings_split',
  'export_settings_annotation',
  'export_settings_freecanvas',
  'export_settings_freecanvas_extra',
  'export_settings_exif',
  'export_settings_upscale',
  'export_settings_airemove',
  'ocr_export_settings',
  'annotation_leader_config_v2',
];

export interface ResetDeps {
  confirm: (message: string, options: { title: string; kind: 'warning' }) => Promise<boolean>;
  storage: Pick<Storage, 'removeItem'> | null;
  /** Page handles in reset order; only the page on show has one. */
  handles: readonly RefObject<PageHandle | null>[];
  clearStats: () => void;
  target?: EventTarget;
}

/** Returns whether the reset ran (false when the user said no). */
export async function resetToInitialState(deps: ResetDeps): Promise<boolean> {
  const ok = await deps.confirm(RESET_CONFIRM_TEXT, { title: '重置初始化', kind: 'warning' });
  if (!ok) return false;

  // Each key on its own: one key that cannot be removed must not keep the
  // ones after it alive.
  for (const key of RESET_KEYS) {
    try {
      deps.storage?.removeItem(key);
    } catch (err) {
      console.warn('[reset] could not remove', key, err);
    }
  }

  (deps.target ?? window).dispatchEvent(new CustomEvent(RESET_EVENT));

  for (const ref of deps.handles) {
    ref.current?.reset?.();
  }

  deps.clearStats();
  return true;
}
