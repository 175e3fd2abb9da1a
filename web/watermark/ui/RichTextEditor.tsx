// The text box of a text layer with its formatting bar: font, size, styles,
// colour or gradient, and the shadow panel.
import { useEffect, useRef, useState } from 'react';
import { fontDisplayName, fontFamilyOptions, normalizeHexColor, type FillValue } from '../fills';
import { FillPicker } from '../../imaging/ui/FillPicker';
import { FONT_PX_MAX, FONT_PX_MIN, parseFontSizeText, stepFontSize } from './fontSize';
import { useLocalFonts } from './useLocalFonts';
import { useDebouncedCallback } from './useDebouncedCallback';

export interface RichTextEditorProps {
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  fontSize?: number;
  fontFamily?: string;
  fontWeight?: string;
  fontStyle?: string;
  underline?: boolean;
  strikethrough?: boolean;
  color?: string;
  fill?: FillValue;
  onFillChange?: (fill: FillValue) => void;
  shadow?: boolean;
  shadowColor?: string;
  shadowBlur?: number;
  shadowOpacity?: number;
  dualColorDetection?: boolean;
  onFontSizeChange?: (px: number) => void;
  onFontFamilyChange?: (family: string) => void;
  onFontWeightChange?: (weight: 'bold' | 'normal') => void;
  onFontStyleChange?: (style: 'italic' | 'normal') => void;
  onUnderlineChange?: (on: boolean) => void;
  onStrikethroughChange?: (on: boolean) => void;
  onColorChange?: (color: string) => void;
  onShadowToggle?: () => void;
  onShadowColorChange?: (color: string) => void;
  onShadowBlurChange?: (px: number) => void;
  onShadowOpacityChange?: (opacity: number) => void;
}

const SHADOW_DELAY_MS = 100;

export function RichTextEditor(props: RichTextEditorProps) {
  const { value, onChange, placeholder = '请输入文本', fontSize = 16, fontFamily = 'Arial', color = '#000000' } = props;
  const fonts = useLocalFonts();
  const [sizeText, setSizeText] = useState(`${fontSize}px`);
  const [shadowOpen, setShadowOpen] = useState(false);
  const [shadowDraft, setShadowDraft] = useState({ color: props.shadowColor ?? '#000000', blur: props.shadowBlur ?? 4, opacity: props.shadowOpacity ?? 1 });
  const sizeRef = useRef<HTMLInputElement>(null);

  useEffect(() => setSizeText(`${fontSize}px`), [fontSize]);
  useEffect(() => {
    setShadowDraft({ color: props.shadowColor ?? '#000000', blur: props.shadowBlur ?? 4, opacity: props.shadowOpacity ?? 1 });
  }, [props.shadowColor, props.shadowBlur, props.shadowOpacity]);

  const sendShadowColor = useDebouncedCallback((c: string) => props.onShadowColorChange?.(c), SHADOW_DELAY_MS);
  const sendShadowBlur = useDebouncedCallback((n: number) => props.onShadowBlurChange?.(n), SHADOW_DELAY_MS);
  const sendShadowOpacity = useDebouncedCallback((n: number) => props.onShadowOpacityChange?.(n), SHADOW_DELAY_MS);

  const applySize = () => {
    const px = parseFontSizeText(sizeText);
    if (px !== null && px !== fontSize) props.onFontSizeChange?.(px);
    setSizeText(`${px ?? fontSize}px`);
  };
  const step = (dir: 1 | -1) => {
    const px = stepFontSize(fontSize, dir);
    if (px !== fontSize) props.onFontSizeChange?.(px);
  };

  // Wheel steps the size; a passive React listener could not stop the page from scrolling.
  useEffect(() => {
    const el = sizeRef.current;
    if (!el) return undefined;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      step(e.deltaY < 0 ? 1 : -1);
    };
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  });

  const builtInCss = fontFamilyOptions.map(([, css]) => css);
  const options: Array<[string, string]> = [...fontFamilyOptions.map(([n, c]) => [n, c] as [string, string]), ...fonts.families.map((f) => [f, f] as [string, string])];
  if (!builtInCss.includes(fontFamily) && !fonts.families.includes(fontFamily)) options.push([fontDisplayName(fontFamily), fontFamily]);

  const fill: FillValue = props.fill ?? { type: 'solid', color: normalizeHexColor(color) };
  const bold = props.fontWeight === 'bold';
  const italic = props.fontStyle === 'italic';

  return (
    <div className="rich-text-editor">
      <div className="rte-toolbar">
        <select className="rte-font" title="字体" value={fontFamily} onMouseDown={fonts.request} onFocus={fonts.request} onChange={(e) => props.onFontFamilyChange?.(e.target.value)}>
          {options.map(([name, css]) => (
            <option key={css} value={css} style={{ fontFamily: css }}>
              {name}
            </option>
          ))}
        </select>
        <span className="rte-size">
          <input
            ref={sizeRef}
            className="rte-size-input"
            title={`字体大小：点击全选后输入数值，或用右侧按钮/鼠标滚轮调整（${FONT_PX_MIN}~${FONT_PX_MAX}）`}
            value={sizeText}
            onFocus={(e) => e.target.select()}
            onChange={(e) => setSizeText(e.target.value)}
            onBlur={applySize}
            onKeyDown={(e) => {
              if (e.key === 'Enter') e.currentTarget.blur();
            }}
          />
          <span className="rte-size-steps">
            <button type="button" title="增大 10px" onClick={() => step(1)}>
              ▲
            </button>
            <button type="button" title="减小 10px" onClick={() => step(-1)}>
              ▼
            </button>
          </span>
        </span>
        <button type="button" className={`rte-toggle${bold ? ' active' : ''}`} title="加粗" aria-pressed={bold} onClick={() => props.onFontWeightChange?.(bold ? 'normal' : 'bold')}>
          <b>B</b>
        </button>
        <button type="button" className={`rte-toggle${italic ? ' active' : ''}`} title="倾斜" aria-pressed={italic} onClick={() => props.onFontStyleChange?.(italic ? 'normal' : 'italic')}>
          <i>I</i>
        </button>
        <button type="button" className={`rte-toggle${props.underline ? ' active' : ''}`} title="下横线" aria-pressed={!!props.underline} onClick={() => props.onUnderlineChange?.(!props.underline)}>
          <u>U</u>
        </button>
        <button type="button" className={`rte-toggle${props.strikethrough ? ' active' : ''}`} title="中横线" aria-pressed={!!props.strikethrough} onClick={() => props.onStrikethroughChange?.(!props.strikethrough)}>
          <s>S</s>
        </button>
        {props.dualColorDetection ? (
          <button
            type="button"
            className="rte-dual"
            title="双色识别（黑白）"
            style={{ background: color }}
            onClick={() => props.onColorChange?.(color.toUpperCase() === '#FFFFFF' ? '#000000' : '#FFFFFF')}
          />
        ) : (
          <FillPicker
            value={fill}
            allowTypes={['solid', 'gradient']}
            onChange={(f) => {
              if (props.onFillChange) props.onFillChange(f);
              else if (f.type === 'solid') props.onColorChange?.(f.color);
            }}
          />
        )}
        <button
          type="button"
          className={`rte-toggle rte-shadow${props.shadow ? ' active' : ''}`}
          onClick={() => {
            if (props.shadow) {
              props.onShadowToggle?.();
              setShadowOpen(false);
            } else {
              setShadowOpen(true);
              props.onShadowToggle?.();
            }
          }}
        >
          文字阴影
        </button>
      </div>
      {shadowOpen && (
        <div className="rte-shadow-panel">
          <label className="rte-shadow-row">
            阴影颜色
            <FillPicker
              value={{ type: 'solid', color: shadowDraft.color }}
              allowTypes={['solid']}
              onChange={(f) => {
                if (f.type !== 'solid') return;
                setShadowDraft((d) => ({ ...d, color: f.color }));
                sendShadowColor(f.color);
              }}
            />
          </label>
          <label className="rte-shadow-row">
            模糊程度
            <input
              className="field-2"
              value={shadowDraft.blur}
              maxLength={2}
              onChange={(e) => {
                const n = Math.min(20, Math.max(0, parseInt(e.target.value, 10) || 0));
                setShadowDraft((d) => ({ ...d, blur: n }));
                sendShadowBlur(n);
              }}
            />
            px
            <input
              type="range"
              min={0}
              max={20}
              title="阴影模糊程度"
              value={shadowDraft.blur}
              onChange={(e) => {
                const n = Number(e.target.value);
                setShadowDraft((d) => ({ ...d, blur: n }));
                sendShadowBlur(n);
              }}
            />
          </label>
          <label className="rte-shadow-row">
            透明度
            <input
              className="field-3"
              value={Math.round(shadowDraft.opacity * 100)}
              maxLength={3}
              onChange={(e) => {
                const n = Math.min(100, Math.max(0, parseInt(e.target.value, 10) || 0)) / 100;
                setShadowDraft((d) => ({ ...d, opacity: n }));
                sendShadowOpacity(n);
              }}
            />
            %
            <input
              type="range"
              min={0}
              max={100}
              title="阴影透明度"
              value={Math.round(shadowDraft.opacity * 100)}
              onChange={(e) => {
                const n = Number(e.target.value) / 100;
                setShadowDraft((d) => ({ ...d, opacity: n }));
                sendShadowOpacity(n);
              }}
            />
          </label>
          <button
            type="button"
            className="rte-shadow-ok"
            onClick={() => {
              setShadowOpen(false);
              if (!props.shadow) props.onShadowToggle?.();
            }}
          >
            确定
          </button>
        </div>
      )}
      <textarea className="rte-text" rows={2} placeholder={placeholder} value={value} onChange={(e) => e.target.value !== value && onChange(e.target.value)} />
    </div>
  );
}
