import type { CanvasOp, ImageElement, ImageMark } from '../model';
import { markKindName, markReset } from '../tools/panels';
import { Choice, InspectorColorButton, NumberSliderField, ResetButton, Row } from './controls';

interface Props {
  img: ImageElement;
  mark: ImageMark;
  edit: (op: CanvasOp) => void;
  onDeleted: () => void;
}

export function MarkPanel({ img, mark, edit, onDeleted }: Props) {
  const set = (patch: Partial<ImageMark>) => edit({ type: 'updateAnnotation', elementId: img.id, id: mark.id, patch });
  const outlined = mark.kind !== 'point';
  return (
    <section className="fc-panel" aria-label="标注">
      <header className="fc-panel-title">
        <span>标注（{markKindName[mark.kind]}）</span>
        <ResetButton title="重置标注样式：颜色蓝、实虚线与线宽、点大小、圆角恢复默认" onClick={() => set({ ...markReset })} />
      </header>
      <Row label="颜色">
        <InspectorColorButton value={mark.strokeColor} onChange={(strokeColor) => set({ strokeColor })} />
      </Row>
      {outlined && (
        <Row label="线型">
          <Choice
            value={mark.strokeDash ?? 'solid'}
            options={[
              ['solid', '实线'],
              ['dashed', '虚线'],
            ]}
            onChange={(strokeDash) => set({ strokeDash })}
          />
        </Row>
      )}
      {outlined && (
        <Row label="线宽">
          <NumberSliderField label="线宽" value={mark.strokeWidth ?? 2} min={1} max={20} onChange={(strokeWidth) => set({ strokeWidth })} />
        </Row>
      )}
      {mark.kind === 'point' && (
        <Row label="点大小">
          <NumberSliderField label="点大小" value={mark.pointSize ?? 6} min={4} max={24} onChange={(pointSize) => set({ pointSize })} />
        </Row>
      )}
      {mark.kind === 'box' && (
        <Row label="圆角">
          <NumberSliderField label="圆角" value={mark.borderRadius ?? 0} min={0} max={20} onChange={(borderRadius) => set({ borderRadius })} />
        </Row>
      )}
      <button
        type="button"
        className="fc-danger"
        onClick={() => {
          edit({ type: 'deleteAnnotation', elementId: img.id, id: mark.id });
          onDeleted();
        }}
      >
        删除标注
      </button>
    </section>
  );
}
