// The panel of a boxed element: an image, a text or a shape.
import { effectiveStrokeColor, type CanvasOp, type ImageElement, type ShapeElement, type TextElement } from '../model';
import { elementReset, imageScalePatch, imageScalePercent, shapeFillPatch, shapeStrokeColorPatch } from '../tools/panels';
import { GroupTag, InspectorColorButton, InspectorFillButton, LockableBody, LockToggle, NumberField, NumberSliderField, ResetButton, Row } from './controls';
import { LayerButtons } from './SegmentPanels';
import { TextRows } from './TextRows';

type Boxed = ImageElement | TextElement | ShapeElement;

const TITLES = { image: ['图片属性', '图片'], text: ['文字属性', '文字'], shape: ['形状属性', '形状'] } as const;

interface Props {
  el: Boxed;
  locked: boolean;
  groupName: string | null;
  edit: (op: CanvasOp) => void;
  onToggleLock: () => void;
}

export function ElementPanel({ el, locked, groupName, edit, onToggleLock }: Props) {
  const set = (patch: Record<string, unknown>) => edit({ type: 'updateElement', id: el.id, patch });
  const [title, noun] = TITLES[el.kind];
  return (
    <section className="fc-panel" aria-label={title}>
      <header className="fc-panel-title">
        <span>{title}</span>
        {groupName && <GroupTag name={groupName} />}
        <LockToggle locked={locked} onToggle={onToggleLock} />
        {!locked && <ResetButton title={`重置${noun}属性为新建默认值`} onClick={() => set(elementReset(el))} />}
      </header>
      <LockableBody locked={locked}>
        {el.kind === 'image' && <ImageRows el={el} set={set} />}
        {el.kind === 'text' && <TextRows el={el} set={set} />}
        {el.kind === 'shape' && <ShapeRows el={el} set={set} />}
        <Row label="旋转">
          <NumberSliderField label="旋转" value={el.rotation} min={-180} max={180} suffix="°" onChange={(rotation) => set({ rotation })} />
        </Row>
        <Row label="不透明">
          <NumberSliderField label="不透明" value={Math.round(el.opacity * 100)} min={0} max={100} suffix="%" onChange={(v) => set({ opacity: v / 100 })} />
        </Row>
        <LayerButtons id={el.id} locked={locked} edit={edit} />
      </LockableBody>
    </section>
  );
}

type Set = (patch: Record<string, unknown>) => void;

function ImageRows({ el, set }: { el: ImageElement; set: Set }) {
  return (
    <>
      <Row label="缩放">
        <NumberSliderField label="缩放" value={imageScalePercent(el)} min={5} max={400} suffix="%" onChange={(v) => set(imageScalePatch(el, v))} />
      </Row>
      <Row label="尺寸">
        <span className="fc-size-info">
          <span>
            现：{Math.round(el.w)}×{Math.round(el.h)}px
          </span>
          <span>
            原：{el.naturalW}×{el.naturalH}px
          </span>
        </span>
        <button type="button" className="fc-icon-button" title="恢复为原尺寸" aria-label="恢复为原尺寸" onClick={() => set({ w: el.naturalW, h: el.naturalH })}>
          ⟲
        </button>
      </Row>
      <Row label="圆角">
        <NumberSliderField label="圆角" value={el.borderRadius} min={0} max={500} onChange={(borderRadius) => set({ borderRadius })} />
      </Row>
      <Row label="描边线宽">
        <NumberSliderField label="描边线宽" value={el.strokeWidth} min={0} max={100} onChange={(strokeWidth) => set({ strokeWidth })} />
      </Row>
      {el.strokeWidth > 0 && (
        <Row label="描边颜色">
          <InspectorColorButton value={effectiveStrokeColor(el)} onChange={(strokeColor) => set({ strokeColor })} />
        </Row>
      )}
    </>
  );
}

function ShapeRows({ el, set }: { el: ShapeElement; set: Set }) {
  return (
    <>
      <Row label="宽×高">
        <NumberField label="宽" value={el.w} onChange={(w) => set({ w })} />
        <span className="fc-times">×</span>
        <NumberField label="高" value={el.h} onChange={(h) => set({ h })} />
      </Row>
      <Row label="填充色">
        <InspectorFillButton value={el.fillColor} onChange={(c) => set(shapeFillPatch(el, c))} />
      </Row>
      <Row label="描边线宽">
        <NumberSliderField label="描边线宽" value={el.strokeWidth} min={0} max={30} onChange={(strokeWidth) => set({ strokeWidth })} />
      </Row>
      {el.strokeWidth > 0 && (
        <Row label="描边颜色">
          <InspectorFillButton value={el.strokeColor} onChange={(c) => set(shapeStrokeColorPatch(c))} />
        </Row>
      )}
      {el.shapeKind !== 'circle' && (
        <Row label="圆角">
          <NumberSliderField label="圆角" value={el.borderRadius ?? 0} min={0} max={500} onChange={(borderRadius) => set({ borderRadius })} />
        </Row>
      )}
    </>
  );
}
