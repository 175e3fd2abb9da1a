// Single-layer presets ("本层预设"): the active layer's settings by name.
import { useCallback, useEffect, useRef, useState } from 'react';
import { deleteConfigTemplate, loadConfigTemplates, PRESET_NAME_MAX, RESET_EVENT, saveConfigTemplate } from '../../library';
import { normalizeLayer, type WatermarkConfig } from '../layers';
import { usePressOutside } from './popover';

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

/** The preset list, read at creation and again after "重置初始化". */
function usePresetNames(): [Array<{ name: string; config: unknown }>, () => void] {
  const read = () => loadConfigTemplates(SCOPE).map((t) => ({ name: t.name, config: t.config }));
  const [list, setList] = useState(read);
  const reload = useCallback(() => setList(read()), []);
  useEffect(() => {
    window.addEventListener(RESET_EVENT, reload);
    return () => window.removeEventListener(RESET_EVENT, reload);
  }, [reload]);
  return [list, reload];
}

export function LayerPresetButton({ config, onApply }: { config: WatermarkConfig; onApply: (partial: Partial<WatermarkConfig>) => void }) {
  const [open, setOpen] = useState(false);
  const [presets, reload] = usePresetNames();
  const [choice, setChoice] = useState('');
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const hostRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [hostRef], close);

  const save = () => {
    if (name.trim() === '') {
      setMessage('请先输入预设名称');
      return;
    }
    // Pictures stay in the preset when it fits the store; otherwise only the settings are kept.
    const error = saveConfigTemplate(SCOPE, name, layerSettings(config), withoutImages);
    if (error) {
      setMessage(error);
      return;
    }
    reload();
    setChoice(name.trim());
    setName('');
    setMessage('');
    setOpen(false);
  };

  return (
    <div ref={hostRef} className="popover-host">
      <button type="button" className="wm-btn wm-btn-small" title="保存 / 应用本层预设（只作用于当前选中的这一层）" onClick={() => setOpen(!open)}>
        本层预设
      </button>
      {open && (
        <div className="wm-popover preset-popover" style={{ top: 'calc(100% + 8px)', right: 0 }}>
          <div className="preset-title">本层预设</div>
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
                // Stored presets are checked like any stored layer before they reach the stack.
                const stored = entry ? normalizeLayer(entry.config) : null;
                if (stored) onApply(layerSettings(stored));
                setOpen(false);
              }}
            >
              应用
            </button>
            <button
              type="button"
              disabled={!choice}
              onClick={() => {
                deleteConfigTemplate(SCOPE, choice);
                reload();
                setChoice('');
              }}
            >
              删除
            </button>
          </div>
          <div className="preset-row">
            <input value={name} maxLength={PRESET_NAME_MAX} placeholder="输入名称保存当前水印设置" onChange={(e) => setName(e.target.value)} onKeyDown={(e) => e.key === 'Enter' && save()} />
            <button type="button" onClick={save}>
              保存
            </button>
          </div>
          <div className="preset-message">{message}</div>
        </div>
      )}
    </div>
  );
}
