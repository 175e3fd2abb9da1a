import type { ReactNode } from 'react';
import { toBorderFill, type BorderFill } from '../../engine/fill';
import type { LengthUnit } from '../../engine/config';
import { FillPicker } from '../../page/outside';
import type { FillValue } from '../../../imaging/fills';
import { CommitField } from './CommitField';
import { integerField } from './fieldText';
import type { SectionProps } from './types';

const RANGE: Record<LengthUnit, number> = { '%': 50, px: 500 };

function SizeRow(p: { label: string; title?: string; unit: LengthUnit; value: number; disabled?: boolean; disabledTip?: string; onSet: (n: number) => void }) {
  const max = RANGE[p.unit];
  const tip = p.disabled ? p.disabledTip : undefined;
  return (
    <div className="im-adj-row" title={p.title}>
      <span className="im-adj-label">{p.label}</span>
      <input type="range" aria-label={p.label} min={0} max={max} step={1} value={p.value} disabled={p.disabled} title={tip} onChange={(e) => p.onSet(Number(e.target.value))} />
      <CommitField label={`${p.label}数值`} value={p.value} min={0} max={max} unit={p.unit} disabled={p.disabled} title={tip} onCommit={(t) => p.onSet(integerField(t, 0, max))} />
    </div>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="im-row">
      <span className="im-label">{label}</span>
      {children}
    </div>
  );
}

export function BorderSection({ config, onChange }: SectionProps) {
  const percent = config.borderWidthUnit === '%';
  const unit: LengthUnit = percent ? '%' : 'px';
  const stretch = config.mode === 'stretch';
  const expand = config.borderMode === 'expand';
  const setUnit = (u: LengthUnit) => {
    onChange('borderWidthUnit', u);
    onChange('borderRadiusUnit', u);
  };
  return (
    <section className="im-section">
      <div className="im-section-head">
        <h4>边框设置</h4>
        <label className="im-check">
          <input type="checkbox" checked={config.borderEnabled} onChange={(e) => onChange('borderEnabled', e.target.checked)} />
          添加边框
        </label>
      </div>
      {config.borderEnabled ? (
        <>
          <Row label="边框方式:">
            <div className="im-btn-row">
              <button type="button" className={!expand ? 'im-btn is-active' : 'im-btn'} onClick={() => onChange('borderMode', 'inner')}>
                内描边
              </button>
              <button
                type="button"
                className={stretch && expand ? 'im-btn is-active' : 'im-btn'}
                disabled={!stretch}
                title={stretch ? undefined : '仅「拉伸」模式支持外扩'}
                onClick={() => onChange('borderMode', 'expand')}
              >
                外扩
              </button>
            </div>
          </Row>
          <Row label="边框颜色">
            <FillPicker
              value={toBorderFill(config.borderColor) as FillValue}
              allowTypes={['solid', 'gradient']}
              triggerClassName="cpop-trg-40x28"
              onChange={(v) => onChange('borderColor', v as BorderFill)}
            />
          </Row>
          <Row label="边框宽度单位">
            <div className="im-btn-row">
              <button type="button" title="像素" className={!percent ? 'im-btn is-active' : 'im-btn'} onClick={() => setUnit('px')}>
                px
              </button>
              <button type="button" title="比例" className={percent ? 'im-btn is-active' : 'im-btn'} onClick={() => setUnit('%')}>
                %
              </button>
            </div>
          </Row>
          <SizeRow
            label="边框宽度"
            unit={unit}
            value={percent ? (config.borderWidthPercent ?? 5) : (config.borderWidth ?? 10)}
            onSet={(n) => (percent ? onChange('borderWidthPercent', n) : onChange('borderWidth', n))}
          />
        </>
      ) : null}
      <SizeRow
        label="圆角半径"
        title="不勾「添加边框」也生效：只把画面四角裁圆，不画边框；勾了「圆形模式」后由圆形接管"
        unit={unit}
        value={(percent ? config.borderRadiusPercent : config.borderRadius) ?? 0}
        disabled={config.circleMode}
        disabledTip="圆形模式下形状由「圆形模式」接管，取消勾选后可继续调圆角"
        onSet={(n) => (percent ? onChange('borderRadiusPercent', n) : onChange('borderRadius', n))}
      />
      <label className="im-check" title="把输出裁成内接椭圆（输出为正方形时就是正圆）；不勾「添加边框」也生效，导出请用 PNG / WEBP 保住透明四角">
        <input type="checkbox" checked={config.circleMode} onChange={(e) => onChange('circleMode', e.target.checked)} />
        圆形模式
      </label>
    </section>
  );
}
