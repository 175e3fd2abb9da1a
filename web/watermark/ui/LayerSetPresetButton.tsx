// Whole layer stacks as named presets ("整套预设").
import { deleteLayerSetPreset, loadLayerSetPresets, saveLayerSetPreset } from '../layerPresets';
import type { LayerStack } from '../layers';
import { PresetPopover } from './PresetPopover';

export interface LayerSetPresetButtonProps {
  stack: LayerStack;
  onApply: (stored: unknown) => void;
}

export function LayerSetPresetButton({ stack, onApply }: LayerSetPresetButtonProps) {
  return (
    <PresetPopover
      label="整套预设"
      buttonTitle="保存 / 载入整套图层搭配（几层、什么类型、放在哪、谁压谁）"
      title="整套预设"
      placeholder="输入名称，保存当前图层搭配"
      load={loadLayerSetPresets}
      onApply={(entry) => onApply(entry.value)}
      onDelete={deleteLayerSetPreset}
      onSave={(name) => saveLayerSetPreset(name, stack)}
      note={
        <p className="preset-note">
          应用后会用预设里的图层<b>替换当前全部图层</b>。图片水印的图片文件不会随预设保存，载入后需重新选择图片。
        </p>
      }
    />
  );
}
