import { Fragment, useState } from 'react';
import type { SizeMode } from '../../engine/config';
import { OUTPUT_LABEL, RATIO_PRESETS, applyRatio, isRatioActive, outputSizeOf, sizeModeChange } from '../../page/sizeMath';
import { FreeCropFields } from './FreeCropFields';
import type { SectionProps } from './types';

const RATIO_FIELDS = { a: '宽度比', b: '高度比' } as const;

const MODES: { mode: SizeMode; label: string }[] = [
  { mode: 'stretch', label: '拉伸' },
  { mode: 'crop', label: '比例裁剪' },
  { mode: 'freeCrop', label: '自由裁剪' },
];

export function SizeModeSection({ config, onChange }: SectionProps) {
  const [customOpen, setCustomOpen] = useState(false);
  const [ratioText, setRatioText] = useState({ a: '', b: '' });
  const [lastCustom, setLastCustom] = useState<string | null>(null);
  const out = outputSizeOf(config);

  const apply = (change: ReturnType<typeof applyRatio>) => {
    for (const [k, v] of Object.entries(change)) onChange(k as keyof typeof change, v);
  };
  const choosePreset = (a: number, b: number) => {
    apply(applyRatio(config, a, b));
    setCustomOpen(false);
    setLastCustom(null);
  };
  const applyCustom = (text: { a: string; b: string }) => {
    const a = Math.trunc(Number(text.a));
    const b = Math.trunc(Number(text.b));
    if (!(a > 0 && b > 0)) return;
    const key = `${a}:${b}`;
    if (key === lastCustom) return;
    setLastCustom(key);
    apply(applyRatio(config, a, b));
  };

  return (
    <section className="im-section">
      <div className="im-section-head">
        <h4>尺寸设置</h4>
        <div className="im-seg" role="radiogroup" aria-label="尺寸模式">
          {MODES.map((m) => (
            <button
              key={m.mode}
              type="button"
              role="radio"
              aria-checked={config.mode === m.mode}
              className={config.mode === m.mode ? 'im-seg-btn is-active' : 'im-seg-btn'}
              onClick={() => {
                for (const [k, v] of Object.entries(sizeModeChange(config, m.mode))) onChange(k as 'mode', v as SizeMode);
              }}
            >
              {m.label}
            </button>
          ))}
        </div>
      </div>
      {out ? (
        <div className="im-tags">
          <span className="im-tag">原图 {config.originalWidth} × {config.originalHeight}</span>
          <span className="im-tag">
            {OUTPUT_LABEL[config.mode]} {out.width} × {out.height}
          </span>
        </div>
      ) : null}
      {config.mode === 'freeCrop' ? (
        <FreeCropFields config={config} onChange={onChange} />
      ) : (
        <div className="im-ratio">
          <span className="im-label">宽高比预设:</span>
          {[RATIO_PRESETS.slice(0, 3), RATIO_PRESETS.slice(3)].map((row, i) => (
            <div className="im-btn-row" key={i}>
              {row.map((p) => (
                <button
                  key={p.label}
                  type="button"
                  title={p.tip}
                  className={!customOpen && isRatioActive(config, p.a, p.b) ? 'im-btn is-active' : 'im-btn'}
                  onClick={() => choosePreset(p.a, p.b)}
                >
                  {p.label}
                </button>
              ))}
              {i === 1 ? (
                <button type="button" title="自由比例" className={customOpen ? 'im-btn is-active' : 'im-btn'} onClick={() => setCustomOpen(true)}>
                  自由比例
                </button>
              ) : null}
            </div>
          ))}
          {customOpen ? (
            <div className="im-ratio-custom">
              <span className="im-label">比例值:</span>
              {(['a', 'b'] as const).map((side, i) => (
                <Fragment key={side}>
                  {i === 1 ? <span>:</span> : null}
                  <input
                    type="number"
                    min={1}
                    placeholder={RATIO_FIELDS[side]}
                    aria-label={RATIO_FIELDS[side]}
                    value={ratioText[side]}
                    onChange={(e) => setRatioText({ ...ratioText, [side]: e.target.value })}
                    onBlur={(e) => applyCustom({ ...ratioText, [side]: e.currentTarget.value })}
                  />
                </Fragment>
              ))}
            </div>
          ) : null}
        </div>
      )}
    </section>
  );
}
