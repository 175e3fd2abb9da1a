// Settings of a text layer.
import { HelpTooltip } from '../../common';
import type { WatermarkConfig } from '../layers';
import { CommitField, Section, SliderRow } from './fields';
import { fontPxFromPercent, opacityFromField, opacityToField, percentFromFontPx, rotationFromField } from './fieldMaps';
import { LayerPresetButton } from './LayerPresetButton';
import { RichTextEditor } from './RichTextEditor';

export interface LayerSectionProps {
  config: WatermarkConfig;
  onChange: (partial: Partial<WatermarkConfig>) => void;
}

export function PresetHelp() {
  return (
    <HelpTooltip title="本层预设说明">
      <p>本层预设只保存当前选中这一层的设置（文字、样式、大小、位置等），应用时只改这一层。</p>
      <p>想保存几层一起的搭配，请用图层列表里的「整套预设」。</p>
    </HelpTooltip>
  );
}

export function OpacityRow({ value, onChange, placeholder = '50' }: { value: number; onChange: (opacity: number) => void; placeholder?: string }) {
  return (
    <SliderRow
      label="透明度"
      min={0}
      max={1}
      step={0.01}
      value={value}
      onChange={onChange}
      field={
        <CommitField
          className="field-num"
          value={opacityToField(value)}
          placeholder={placeholder}
          suffix="%"
          onCommit={(t) => {
            const v = opacityFromField(t);
            if (v !== null) onChange(v);
          }}
        />
      }
    />
  );
}

export function RotationRow({ value, onChange }: { value: number; onChange: (rotation: number) => void }) {
  return (
    <SliderRow
      label="旋转角度"
      min={-180}
      max={180}
      step={1}
      value={value}
      onChange={onChange}
      field={
        <CommitField
          className="field-num"
          value={String(value)}
          placeholder="0"
          suffix="°"
          onCommit={(t) => {
            const v = rotationFromField(t);
            if (v !== null) onChange(v);
          }}
        />
      }
    />
  );
}

const ALIGNS: ReadonlyArray<[NonNullable<WatermarkConfig['textAlign']>, string]> = [
  ['left', '左对齐'],
  ['center', '居中'],
  ['right', '右对齐'],
];

export function TextSection({ config, onChange }: LayerSectionProps) {
  const align = config.textAlign ?? 'center';
  return (
    <Section
      title="文字设置"
      extra={
        <span className="cfg-section-tools">
          <PresetHelp />
          <LayerPresetButton config={config} onApply={onChange} />
        </span>
      }
    >
      <RichTextEditor
        value={config.text ?? ''}
        onChange={(text) => onChange({ text })}
        placeholder="输入水印文字"
        fontSize={fontPxFromPercent(config.fontSizePercent)}
        fontFamily={config.fontFamily ?? 'Arial'}
        fontWeight={config.fontWeight}
        fontStyle={config.fontStyle}
        underline={config.textUnderline}
        strikethrough={config.textStrikethrough}
        color={config.color ?? '#000000'}
        fill={config.textFill ?? { type: 'solid', color: config.color ?? '#000000' }}
        onFillChange={(fill) => {
          if (fill.type === 'gradient') onChange({ textFill: fill, dualColorDetection: false });
          else if (fill.type === 'solid') onChange({ textFill: fill, color: fill.color });
        }}
        shadow={config.shadow}
        shadowColor={config.shadowColor ?? '#000000'}
        shadowBlur={config.shadowBlur ?? 4}
        shadowOpacity={config.shadowOpacity ?? 1}
        dualColorDetection={config.dualColorDetection}
        onFontSizeChange={(px) => onChange({ fontSizePercent: percentFromFontPx(px) })}
        onFontFamilyChange={(fontFamily) => onChange({ fontFamily })}
        onFontWeightChange={(fontWeight) => onChange({ fontWeight })}
        onFontStyleChange={(fontStyle) => onChange({ fontStyle })}
        onUnderlineChange={(textUnderline) => onChange({ textUnderline })}
        onStrikethroughChange={(textStrikethrough) => onChange({ textStrikethrough })}
        onColorChange={(color) => onChange({ color })}
        onShadowToggle={() => onChange({ shadow: !config.shadow })}
        onShadowColorChange={(shadowColor) => onChange({ shadowColor })}
        onShadowBlurChange={(shadowBlur) => onChange({ shadowBlur })}
        onShadowOpacityChange={(shadowOpacity) => onChange({ shadowOpacity })}
      />
      <div className="cfg-row">
        <span className="cfg-label">多行对齐</span>
        <div className="cfg-buttons">
          {ALIGNS.map(([value, label]) => (
            <button key={value} type="button" className={`cfg-choice${align === value ? ' active' : ''}`} onClick={() => onChange({ textAlign: value })}>
              {label}
            </button>
          ))}
        </div>
      </div>
      <OpacityRow value={config.opacity ?? 0.5} onChange={(opacity) => onChange({ opacity })} />
      <RotationRow value={config.rotation ?? 0} onChange={(rotation) => onChange({ rotation })} />
    </Section>
  );
}
