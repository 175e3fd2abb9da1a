// The panels of the two segment kinds: dimension lines and plain lines.
import type { CanvasOp, DimensionElement, LineElement } from '../model';
import { dimensionReset, dimensionStrokePatch, lineReset } from '../tools/panels';
import { Choice, GroupTag, InspectorFillButton, LockableBody, LockToggle, NumberSliderField, ResetButton, Row } from './controls';

interface Props<T> {
  el: T;
  locked: boolean;
  groupName: string | null;
  edit: (op: CanvasOp) => void;
  onToggleLock: () => void;
}

export function LayerButtons({ id, locked, edit, canDelete = true }: { id: string; locked: boolean; edit: (op: CanvasOp) => void; canDelete?: boolean }) {
  return (
    <div className="fc-buttons">
      <button type="button" disabled={locked} onClick={() => edit({ type: 'bringToFront', id })}>
        上移一层
      </button>
      <button type="button" disabled={locked} onClick={() => edit({ type: 'sendToBack', id })}>
        下移一层
      </button>
      {canDelete && (
        <button type="button" className="fc-danger" disabled={locked} onClick={() => edit({ type: 'deleteElements', ids: [id] })}>
          删除
        </button>
      )}
    </div>
  );
}

export function DimensionPanel({ el, locked, groupName, edit, onToggleLock }: Props<DimensionElement>) {
  const set = (patch: Record<string, unknown>) => edit({ type: 'updateElement', id: el.id, patch });
  return (
    <section className="fc-panel" aria-label="尺寸标注">
      <header className="fc-panel-title">
        <span>尺寸标注</span>
        {groupName && <GroupTag name={groupName} />}
        <LockToggle locked={locked} onToggle={onToggleLock} />
        {!locked && <ResetButton title="重置尺寸标注样式为新建默认值（标签内容保留 —— 那是内容不是样式）" onClick={() => set(dimensionReset())} />}
      </header>
      <LockableBody locked={locked}>
        <Row label="内容">
          <input className="fc-text" type="text" placeholder="如 宽30米 / 宽度30m / 1.5 米" value={el.labelText} onChange={(e) => set({ labelText: e.target.value })} />
        </Row>
        <Row label="标签偏移">
          <NumberSliderField label="标签偏移" value={el.labelOffset} min={-200} max={200} onChange={(labelOffset) => set({ labelOffset })} />
        </Row>
        <Row label="字号">
          <NumberSliderField label="字号" value={el.fontSize} min={6} max={120} onChange={(fontSize) => set({ fontSize })} />
        </Row>
        <Row label="标签底色">
          <InspectorFillButton value={el.labelFill} onChange={(labelFill) => set({ labelFill })} />
        </Row>
        <Row label="字色">
          <InspectorFillButton value={el.labelColor} onChange={(labelColor) => set({ labelColor })} />
        </Row>
        <Row label="端帽斜度">
          <NumberSliderField label="端帽斜度" value={el.tickAngle} min={-60} max={60} suffix="°" onChange={(tickAngle) => set({ tickAngle })} />
        </Row>
        <Row label="端帽关系">
          <Choice
            value={el.tickMode}
            options={[
              ['parallel', '两端同向'],
              ['mirrorIn', '镜像 · 相向'],
              ['mirrorOut', '镜像 · 相背'],
            ]}
            onChange={(tickMode) => set({ tickMode })}
          />
        </Row>
        <Row label="端帽长度">
          <NumberSliderField label="端帽长度" value={el.tickSize} min={4} max={80} onChange={(tickSize) => set({ tickSize })} />
        </Row>
        <Row label="线宽">
          <NumberSliderField label="线宽" value={el.strokeWidth} min={0.5} max={20} step={0.5} onChange={(strokeWidth) => set({ strokeWidth })} />
        </Row>
        <Row label="线色">
          <InspectorFillButton value={el.strokeColor} onChange={(c) => set(dimensionStrokePatch(el, c))} />
        </Row>
        <LayerButtons id={el.id} locked={locked} edit={edit} />
      </LockableBody>
    </section>
  );
}

export function LinePanel({ el, locked, groupName, edit, onToggleLock }: Props<LineElement>) {
  const set = (patch: Record<string, unknown>) => edit({ type: 'updateElement', id: el.id, patch });
  return (
    <section className="fc-panel" aria-label="直线">
      <header className="fc-panel-title">
        <span>直线</span>
        {groupName && <GroupTag name={groupName} />}
        {locked ? (
          <LockToggle locked onToggle={onToggleLock} />
        ) : (
          <ResetButton title="重置直线样式（线色 / 线宽 / 线形 / 箭头）为新建默认值" onClick={() => set(lineReset())} />
        )}
      </header>
      <LockableBody locked={locked}>
        <Row label="线宽">
          <NumberSliderField label="线宽" value={el.strokeWidth} min={1} max={30} onChange={(strokeWidth) => set({ strokeWidth })} />
        </Row>
        <Row label="线形">
          <Choice
            value={el.strokeDash ?? 'solid'}
            options={[
              ['solid', '实线'],
              ['dashed', '虚线'],
              ['dotted', '点线'],
            ]}
            onChange={(strokeDash) => set({ strokeDash })}
          />
        </Row>
        <Row label="颜色">
          <InspectorFillButton noClear value={el.strokeColor} onChange={(strokeColor) => set({ strokeColor })} />
        </Row>
        <Row label="起点箭头">
          <input type="checkbox" aria-label="起点箭头" checked={el.arrowStart} onChange={(e) => set({ arrowStart: e.target.checked })} />
        </Row>
        <Row label="终点箭头">
          <input type="checkbox" aria-label="终点箭头" checked={el.arrowEnd} onChange={(e) => set({ arrowEnd: e.target.checked })} />
        </Row>
        <Row label="不透明">
          <NumberSliderField label="不透明" value={Math.round(el.opacity * 100)} min={0} max={100} suffix="%" onChange={(v) => set({ opacity: v / 100 })} />
        </Row>
        <p className="fc-tip">拖两端的小圆点可改线长；按住 Shift 画线可吸附到 15° 角度</p>
        <LayerButtons id={el.id} locked={locked} edit={edit} canDelete={!locked} />
      </LockableBody>
    </section>
  );
}
