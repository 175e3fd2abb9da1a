import { useCallback, useEffect, useState } from 'react';
import { confirmDialog } from '../../../common';
import { RESET_EVENT } from '../../../common/storage';
import type { ConfigTemplate } from '../../../library/model';
import { defaultAdjustments, type FilterAdjustments } from '../../engine/config';
import { activePreset, deleteFilterPreset, filterPresets, loadFilterPresets, saveFilterPreset, withDefaults } from '../../engine/presets';
import { AdjustmentSlider } from './AdjustmentSlider';
import type { SectionProps } from './types';
import { usePresetThumbnails } from './usePresetThumbnails';

const SLIDERS: { label: string; key: keyof FilterAdjustments; min: number; max: number; step: number; unit: string }[] = [
  { label: '亮度', key: 'brightness', min: 0, max: 200, step: 1, unit: '%' },
  { label: '对比度', key: 'contrast', min: 0, max: 200, step: 1, unit: '%' },
  { label: '饱和度', key: 'saturate', min: 0, max: 200, step: 1, unit: '%' },
  { label: '灰度', key: 'grayscale', min: 0, max: 100, step: 1, unit: '%' },
  { label: '模糊', key: 'blur', min: 0, max: 20, step: 0.5, unit: 'px' },
  { label: '复古', key: 'sepia', min: 0, max: 100, step: 1, unit: '%' },
  { label: '色温', key: 'temperature', min: -100, max: 100, step: 1, unit: '%' },
];

function PresetButton({ name, thumb, active, title, onClick, children }: { name: string; thumb?: string; active: boolean; title: string; onClick: () => void; children?: React.ReactNode }) {
  return (
    <div className={active ? 'im-fp-item is-active' : 'im-fp-item'}>
      <button type="button" className="im-fp-btn" title={title} aria-pressed={active} onClick={onClick}>
        {thumb ? <img className="im-fp-thumb" src={thumb} alt="" width={44} height={44} /> : <span className="im-fp-thumb is-empty" />}
        <span className="im-fp-name">{name}</span>
      </button>
      {children}
    </div>
  );
}

export function FilterSection({ config, onChange, presetSampleSrc }: SectionProps & { presetSampleSrc?: string }) {
  const current = withDefaults(config.adjustments);
  const [custom, setCustom] = useState<ConfigTemplate<FilterAdjustments>[]>(() => loadFilterPresets());
  const [saving, setSaving] = useState(false);
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const reload = useCallback(() => setCustom(loadFilterPresets()), []);
  useEffect(() => {
    window.addEventListener(RESET_EVENT, reload);
    return () => window.removeEventListener(RESET_EVENT, reload);
  }, [reload]);
  const thumbs = usePresetThumbnails(presetSampleSrc, custom);
  const active = activePreset(current, custom);

  const applyValues = (values: Partial<FilterAdjustments>) => {
    onChange('adjustments', withDefaults(values));
    setMessage('');
  };
  const save = () => {
    const error = saveFilterPreset(name, current);
    if (error) return setMessage(error);
    reload();
    setName('');
    setSaving(false);
    setMessage('');
  };
  const remove = async (presetName: string) => {
    const yes = await confirmDialog(`确定删除滤镜预设「${presetName}」吗？此操作不可恢复。`, { title: '删除滤镜预设', kind: 'warning' });
    if (!yes) return;
    deleteFilterPreset(presetName);
    reload();
  };

  return (
    <section className="im-section">
      <div className="im-section-head">
        <h4>滤镜调整</h4>
        <button type="button" className="im-link" title="恢复默认" onClick={() => onChange('adjustments', { ...defaultAdjustments })}>
          重置
        </button>
      </div>
      <div className="im-fp-strip">
        {filterPresets.map((p) => (
          <PresetButton key={p.id} name={p.name} thumb={thumbs[`b:${p.id}`]} title={`套用「${p.name}」`} active={active?.kind === 'builtin' && active.id === p.id} onClick={() => applyValues(p.values)} />
        ))}
        {custom.map((p) => (
          <PresetButton key={p.name} name={p.name} thumb={thumbs[`c:${p.name}`]} title={`套用自定义预设「${p.name}」`} active={active?.kind === 'custom' && active.name === p.name} onClick={() => applyValues(p.config)}>
            <button type="button" className="im-fp-del" title="删除该预设" onClick={() => void remove(p.name)}>
              ×
            </button>
          </PresetButton>
        ))}
        <button
          type="button"
          className="im-fp-add"
          title="把当前滤镜参数保存为预设"
          onClick={() => {
            setSaving((s) => !s);
            setMessage('');
          }}
        >
          <span className="im-fp-thumb is-add">+</span>
          <span className="im-fp-name">存预设</span>
        </button>
      </div>
      {saving ? (
        <div className="im-fp-save">
          <input
            type="text"
            maxLength={30}
            placeholder="输入预设名称，如「店铺主图」"
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') save();
            }}
          />
          <button type="button" className="im-btn is-primary" onClick={save}>
            保存
          </button>
        </div>
      ) : null}
      {message ? <p className="im-fp-msg">{message}</p> : null}
      {SLIDERS.map((s) => (
        <AdjustmentSlider key={s.key} label={s.label} value={current[s.key]} min={s.min} max={s.max} step={s.step} unit={s.unit} onChange={(v) => onChange('adjustments', { ...current, [s.key]: v })} />
      ))}
    </section>
  );
}
