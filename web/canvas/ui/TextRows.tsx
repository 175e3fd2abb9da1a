// The text panel's own rows: font, size, style, direction, alignment and box.
import { useMemo } from 'react';
import { fontDisplayName, fontFamilyOptions } from '../../watermark';
import { useLocalFonts } from '../../watermark/ui';
import { effectiveStrokeColor, type TextElement } from '../model';
import { directionPatch, textRadiusMax } from '../tools/panels';
import { Choice, FontSizeSpinner, InspectorColorButton, InspectorFillButton, NumberSliderField, Row } from './controls';

type Set = (patch: Record<string, unknown>) => void;

const SYSTEM = 'sans-serif';

export function TextRows({ el, set }: { el: TextElement; set: Set }) {
  const { families, request } = useLocalFonts();
  const options = useMemo(() => {
    const list: [string, string][] = [['系统默认', SYSTEM], ...fontFamilyOptions.map(([name, css]): [string, string] => [name, css]), ...families.map((f): [string, string] => [f, f])];
    if (!list.some(([, css]) => css === el.fontFamily)) list.push([fontDisplayName(el.fontFamily), el.fontFamily]);
    return list;
  }, [families, el.fontFamily]);
  return (
    <>
      <Row label="字体">
        <select
          className="fc-select"
          aria-label="字体"
          value={el.fontFamily}
          onMouseDown={request}
          onFocus={request}
          onChange={(e) => set({ fontFamily: e.target.value })}
        >
          {options.map(([name, css]) => (
            <option key={`${name}|${css}`} value={css}>
              {name}
            </option>
          ))}
        </select>
        <FontSizeSpinner
          value={el.fontSize}
          min={6}
          max={500}
          step={10}
          title="字号：点击全选后输入，或用右侧按钮 / 鼠标滚轮调整（6~500）"
          onChange={(fontSize) => set({ fontSize })}
        />
      </Row>
      <Row label="样式">
        <InspectorColorButton value={el.color} triggerClassName="cpop-trg-30" onChange={(color) => set({ color })} />
        <button type="button" className={el.bold ? 'fc-toggle fc-toggle-on' : 'fc-toggle'} aria-pressed={el.bold} onClick={() => set({ bold: !el.bold })}>
          加粗
        </button>
        <button type="button" className={el.italic ? 'fc-toggle fc-toggle-on' : 'fc-toggle'} aria-pressed={el.italic === true} onClick={() => set({ italic: !el.italic })}>
          斜体
        </button>
        <Choice
          value={el.direction}
          options={[
            ['horizontal', '横', '横排'],
            ['vertical', '竖', '竖排（列从左往右）'],
          ]}
          onChange={(to) => {
            const patch = directionPatch(el, to);
            if (patch) set(patch);
          }}
        />
      </Row>
      <Row label="对齐">
        <Choice
          value={el.align}
          options={[
            ['left', '左'],
            ['center', '中'],
            ['right', '右'],
          ]}
          onChange={(align) => set({ align })}
        />
        <span className="fc-inline-label">填充色</span>
        <InspectorFillButton value={el.bgColor} onChange={(bgColor) => set({ bgColor })} />
      </Row>
      {el.bgColor !== 'transparent' && (
        <Row label="圆角">
          <NumberSliderField label="圆角" value={el.borderRadius} min={0} max={textRadiusMax(el)} onChange={(borderRadius) => set({ borderRadius })} />
        </Row>
      )}
      <Row label="描边">
        <NumberSliderField label="描边" value={el.strokeWidth} min={0} max={20} onChange={(strokeWidth) => set({ strokeWidth })} />
      </Row>
      {el.strokeWidth > 0 && (
        <Row label="描边色">
          <InspectorFillButton value={effectiveStrokeColor(el)} onChange={(strokeColor) => set({ strokeColor })} />
        </Row>
      )}
    </>
  );
}
