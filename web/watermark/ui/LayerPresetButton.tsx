// Single-layer presets ("本层预设"): the active layer's settings by name.
import { useCallback, useEffect, useState } from 'react';
import { deleteConfigTemplate, loadConfigTemplates, RESET_EVENT, saveConfigTemplate } from '../../library';
import { normalizeLayer, type WatermarkConfig } from '../layers';
import { PresetPopover } from './PresetPopover';

const SCOPE = 'watermark';

function layerSettings(config: WatermarkConfig & { id?: string; name?: string; visible?: boolean }): WatermarkConfig {
  const copy = { ...config };
  delete copy.id;
  delete copy.name;
  delete copy.visible;
  return copy;
}

function withoutImages(config: WatermarkConfig): WatermarkConfig {
  const copy = { ...config };
  delete copy.whiteWatermarkImage;
  delete copy.blackWatermarkImage;
  return copy;
}

const readPresets = () => loadConfigTemplates(SCOPE).map((t) => ({ name: t.name, config: t.config }));

export function LayerPresetButton({ config, onApply }: { config: WatermarkConfig; onApply: (partial: Partial<WatermarkConfig>) => void }) {
  // Read when the panel is created and again after "重置初始化".
  const [presets, setPresets] = useState(readPresets);
  const reload = useCallback(() => setPresets(readPresets()), []);
  useEffect(() => {
    window.addEventListener(RESET_EVENT, reload);
    return () => window.removeEventListener(RESET_EVENT, reload);
  }, [reload]);
  return (
    <PresetPopover
      label="本层预设"
      buttonTitle="保存 / 应用本层预设（只作用于当前选中的这一层）"
      title="本层预设"
      placeholder="输入名称保存当前水印设置"
      names={presets.map((p) => p.name)}
      reload={reload}
      onApply={(name) => {
        // Stored presets are checked like any stored layer before they reach the stack.
        const entry = presets.find((p) => p.name === name);
        const stored = entry ? normalizeLayer(entry.config) : null;
        if (stored) onApply(layerSettings(stored));
      }}
      onDelete={(name) => deleteConfigTemplate(SCOPE, name)}
      // Pictures stay in the preset when it fits the store; otherwise only the settings are kept.
      onSave={(name) => saveConfigTemplate(SCOPE, name, layerSettings(config), withoutImages)}
    />
  );
}
