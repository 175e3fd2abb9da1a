// Whole layer stacks as named presets ("整套预设").
import { useCallback, useRef, useState } from 'react';
import { PRESET_NAME_MAX } from '../../library';
import { deleteLayerSetPreset, loadLayerSetPresets, saveLayerSetPreset } from '../layerPresets';
import type { LayerStack } from '../layers';
import { usePressOutside } from './popover';

export interface LayerSetPresetButtonProps {
  stack: LayerStack;
  onApply: (stored: unknown) => void;
}

export function LayerSetPresetButton({ stack, onApply }: LayerSetPresetButtonProps) {
  const [open, setOpen] = useState(false);
  const [presets, setPresets] = useState<Array<{ name: string; value: unknown }>>([]);
  const [choice, setChoice] = useState('');
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const hostRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [hostRef], close);

  const save = () => {
    const error = saveLayerSetPreset(name, stack);
    if (error) {
      setMessage(error);
      return;
    }
    setPresets(loadLayerSetPresets());
    setChoice(name.trim());
    setName('');
    setMessage('');
    setOpen(false);
  };

  return (
    <div ref={hostRef} className="popover-host">
      <button
        type="button"
        className="wm-btn wm-btn-small"
        title="保存 / 载入整套图层搭配（几层、什么类型、放在哪、谁压谁）"
        onClick={() => {
          if (!open) setPresets(loadLayerSetPresets());
          setOpen(!open);
        }}
      >
        整套预设
      </button>
      {open && (
        <div className="wm-popover preset-popover" style={{ top: 'calc(100% + 8px)', right: 0 }}>
          <div className="preset-title">整套预设</div>
          <div className="preset-row">
            <select value={choice} onChange={(e) => setChoice(e.target.value)}>
              <option value="">选择预设…</option>
              {presets.map((p) => (
                <option key={p.name} value={p.name}>
                  {p.name}
                </option>
              ))}
            </select>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                const entry = presets.find((p) => p.name === choice);
                if (entry) onApply(entry.value);
                setOpen(false);
              }}
            >
              应用
            </button>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                deleteLayerSetPreset(choice);
                setPresets(loadLayerSetPresets());
                setChoice('');
              }}
            >
              删除
            </button>
          </div>
          <div className="preset-row">
            <input
              value={name}
              maxLength={PRESET_NAME_MAX}
              placeholder="输入名称，保存当前图层搭配"
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => e.key === 'Enter' && save()}
            />
            <button type="button" onClick={save}>
              保存
            </button>
          </div>
          <div className="preset-message">{message}</div>
          <p className="preset-note">
            应用后会用预设里的图层<b>替换当前全部图层</b>。图片水印的图片文件不会随预设保存，载入后需重新选择图片。
          </p>
        </div>
      )}
    </div>
  );
}
