// Where a layer sits: nine anchors, tiling with its spacing and grid, or a free position.
import { HelpTooltip, SegToggle } from '../../common';
import { isTextGradient } from '../renderer';
import type { AnchorPosition, WatermarkLayer } from '../layers';
import { CommitField, Section, SliderRow } from './fields';
import { ANCHOR_OFFSETS, spacingFromField, tileCountFromField } from './fieldMaps';
import type { LayerSectionProps } from './TextSection';

const ANCHORS: ReadonlyArray<[AnchorPosition, string]> = [
  ['top-left', '左上角'],
  ['top-center', '上'],
  ['top-right', '右上角'],
  ['center-left', '左'],
  ['center', '中心'],
  ['center-right', '右'],
  ['bottom-left', '左下角'],
  ['bottom-center', '下'],
  ['bottom-right', '右下角'],
];

function SpacingRow({ label, value, onChange }: { label: string; value: number; onChange: (v: number) => void }) {
  return (
    <SliderRow
      label={label}
      min={0}
      max={50}
      step={0.5}
      value={value}
      onChange={onChange}
      field={
        <CommitField
          className="field-num"
          live
          value={String(value)}
          placeholder="3"
          suffix="%"
          onCommit={(t) => {
            const v = spacingFromField(t);
            if (v !== null) onChange(v);
          }}
        />
      }
    />
  );
}

export function PositionSection({ config, onChange }: LayerSectionProps) {
  const position = config.position ?? 'center';
  const isCard = config.type === 'infoCard';
  return (
    <Section
      title={
        <>
          位置设置
          <HelpTooltip title="位置设置说明">
            <p>选「自由拖动」后，在预览图上按住水印即可拖到任意位置；选中的水印也可以用方向键微调。</p>
            <p>铺满图片时，列数、行数为 0 按间距排布；大于 0 时水印在这么多列、行里均匀分布。</p>
          </HelpTooltip>
        </>
      }
    >
      <div className="anchor-grid">
        {ANCHORS.map(([anchor, title]) => (
          <button
            key={anchor}
            type="button"
            className={`anchor-btn${position === anchor ? ' active' : ''}`}
            title={title}
            aria-label={title}
            onClick={() => onChange({ position: anchor, xOffsetPercent: ANCHOR_OFFSETS[anchor].x, yOffsetPercent: ANCHOR_OFFSETS[anchor].y })}
          >
            <span className="anchor-dot" />
          </button>
        ))}
      </div>
      <div className="cfg-buttons">
        <button
          type="button"
          className={`cfg-choice${position === 'tile' ? ' active' : ''}`}
          disabled={isCard}
          title={isCard ? '打卡水印是一整块排版（含数值格横排），铺满会崩，不支持' : '铺满全图'}
          onClick={() => onChange({ position: 'tile', xOffsetPercent: 0, yOffsetPercent: 0, horizontalSpacingPercent: 3, verticalSpacingPercent: 3 })}
        >
          {' 铺满图片'}
        </button>
        <button
          type="button"
          className={`cfg-choice${position === 'custom' ? ' active' : ''}`}
          title="自由拖动：在预览图上按住水印拖动调整位置"
          onClick={() => onChange({ position: 'custom', customX: config.customX ?? 0.5, customY: config.customY ?? 0.5 })}
        >
          {' 自由拖动'}
        </button>
      </div>
      {position === 'tile' && (
        <>
          <SpacingRow label="水平间距" value={config.horizontalSpacingPercent ?? 3} onChange={(v) => onChange({ horizontalSpacingPercent: v })} />
          <SpacingRow label="垂直间距" value={config.verticalSpacingPercent ?? 3} onChange={(v) => onChange({ verticalSpacingPercent: v })} />
          <div className="cfg-row">
            <span className="cfg-label">列数（0=自动）</span>
            <CommitField className="field-3 tile-cols" maxLength={3} value={String(config.tileCols ?? 0)} onCommit={(t) => onChange({ tileCols: tileCountFromField(t) })} />
            <span className="cfg-label">行数（0=自动）</span>
            <CommitField className="field-3 tile-rows" maxLength={3} value={String(config.tileRows ?? 0)} onCommit={(t) => onChange({ tileRows: tileCountFromField(t) })} />
          </div>
          {config.type === 'text' && isTextGradient(config as WatermarkLayer) && (
            <div className="cfg-row">
              <span className="cfg-label">渐变范围</span>
              <SegToggle
                value={config.tileGradientScope ?? 'perTile'}
                options={[
                  { value: 'perTile', label: '每块各算', title: '每一块水印各自一套完整渐变，块与块互不相干' },
                  { value: 'whole', label: '整图一个', title: '整张图一套渐变，所有水印拼起来才构成完整渐变' },
                ]}
                onChange={(tileGradientScope) => onChange({ tileGradientScope })}
              />
            </div>
          )}
        </>
      )}
    </Section>
  );
}
