// Single-layer presets ("本层预设"): the active layer's settings by name.
import { deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate } from '../../library';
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
  return (
    <PresetPopover
      label="本层预设"
      buttonTitle="保存 / 应用本层预设（只作用于当前选中的这一层）"
      title="本层预设"
      placeholder="输入名称保存当前水印设置"
      load={readPresets}
      onApply={(entry) => {
        // Stored presets are checked like any stored layer before they reach the stack.
        const stored = normalizeLayer(entry.config);
        if (stored) onApply(layerSettings(stored));
      }}
      onDelete={(name) => deleteConfigTemplate(SCOPE, name)}
      // Pictures stay in the preset when it fits the store; otherwise only the settings are kept.
      onSave={(name) => saveConfigTemplate(SCOPE, name, layerSettings(config), withoutImages)}
    />
  );
}
