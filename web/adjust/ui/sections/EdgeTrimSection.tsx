import { defaultEdgeTrim, normalizeRotation, type EdgeTrimConfig } from '../../engine/config';
import { rotatedSize } from '../../page/sizeMath';
import { CommitField } from './CommitField';
import { integerField, integerTyping } from './fieldText';
import type { SectionProps } from './types';
import { useEdgeTrimReadout, type Readout } from './useEdgeTrimReadout';
import { useEffect, useState } from 'react';

const SIDES = [
  { key: 'top', label: '上' },
  { key: 'right', label: '右' },
  { key: 'bottom', label: '下' },
  { key: 'left', label: '左' },
] as const;

function readoutText(readout: Readout, hasImage: boolean): { text: string; hit: boolean } {
  if (!hasImage) return { text: '先选一张图', hit: false };
  if (readout.state !== 'done') return { text: '检测中…', hit: false };
  const m = readout.measure;
  if (!m.detected) return { text: '未检测到可裁的边缘', hit: false };
  return { text: `上 ${m.top} · 下 ${m.bottom} · 左 ${m.left} · 右 ${m.right} px ${m.outWidth} × ${m.outHeight}`, hit: true };
}

function ToleranceField({ value, onChange }: { value: number; onChange: (n: number) => void }) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  return (
    <input
      type="number"
      aria-label="容差数值"
      min={0}
      max={60}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        const n = integerTyping(e.target.value, 0, 60);
        if (n !== null) onChange(n);
      }}
      onBlur={(e) => {
        const n = integerTyping(e.currentTarget.value, 0, 60);
        setText(String(n ?? value));
        if (n !== null) onChange(n);
      }}
    />
  );
}

export function EdgeTrimSection({ config, onChange, imageSrc }: SectionProps & { imageSrc?: string }) {
  const trim: EdgeTrimConfig = { ...defaultEdgeTrim, ...config.edgeTrim };
  const edit = (change: Partial<EdgeTrimConfig>) => onChange('edgeTrim', { ...defaultEdgeTrim, ...trim, ...change });
  const readout = useEdgeTrimReadout({ ...config, edgeTrim: trim }, imageSrc);
  const line = readoutText(readout, !!imageSrc);
  const W = config.originalWidth;
  const H = config.originalHeight;
  // The manual tip speaks of the turned picture too: that is what the four values cut.
  const turned = W && H ? rotatedSize(W, H, normalizeRotation(config.rotation)) : null;
  return (
    <section className="im-section im-edge-trim">
      <div className="im-section-head">
        <h4 title="每张图各自识别边缘，这里显示的是当前这张的结果">边缘裁切</h4>
        <label className="im-check">
          <input type="checkbox" checked={trim.enabled} onChange={(e) => edit({ enabled: e.target.checked })} />
          启用
        </label>
      </div>
      {trim.enabled ? (
        <>
          <div className="im-radio-row">
            {(['auto', 'manual'] as const).map((mode) => (
              <label key={mode} className="im-check">
                <input type="radio" name="im-et-mode" checked={trim.mode === mode} onChange={() => edit({ mode })} />
                {mode === 'auto' ? '自动识别' : '手动指定'}
              </label>
            ))}
            {trim.mode === 'manual' ? (
              <label className="im-check">
                <input type="checkbox" checked={trim.linkedEdges} onChange={(e) => edit({ linkedEdges: e.target.checked })} />
                四边相同
              </label>
            ) : null}
          </div>
          {trim.mode === 'auto' ? (
            <>
              <p className={line.hit ? 'im-et-result is-hit' : 'im-et-result'}>{line.text}</p>
              <p className="im-tip">白边太窄时预览里看不出，以这行数字为准。</p>
              <div className="im-adj-row">
                <span className="im-adj-label">容差</span>
                <input type="range" aria-label="容差" min={0} max={60} step={1} value={trim.tolerance} onChange={(e) => edit({ tolerance: Number(e.target.value) })} />
                <ToleranceField value={trim.tolerance} onChange={(tolerance) => edit({ tolerance })} />
              </div>
            </>
          ) : (
            <>
              <div className="im-et-sides">
                {SIDES.map((s) => (
                  <label key={s.key} className="im-et-side">
                    <span>{s.label}</span>
                    <CommitField
                      label={`裁切${s.label}`}
                      value={trim[s.key]}
                      min={0}
                      unit="px"
                      onCommit={(t) => {
                        const n = integerField(t, 0, Number.MAX_SAFE_INTEGER);
                        edit(trim.linkedEdges ? { top: n, right: n, bottom: n, left: n } : { [s.key]: n });
                      }}
                    />
                  </label>
                ))}
              </div>
              {turned ? (
                <p className="im-tip">
                  裁剪后 {Math.max(1, turned.width - trim.left - trim.right)} × {Math.max(1, turned.height - trim.top - trim.bottom)}（四边值对所有图统一生效）
                </p>
              ) : null}
            </>
          )}
        </>
      ) : null}
    </section>
  );
}
