import type { CanvasOp, Connector, ConnectorStyle, FreeCanvasDoc } from '../model';
import { connectorReset, connectorView, tensionLabel } from '../tools/panels';
import { Choice, InspectorColorButton, NumberSliderField, ResetButton, Row } from './controls';

interface Props {
  doc: FreeCanvasDoc;
  connector: Connector;
  globalStyle: ConnectorStyle;
  edit: (op: CanvasOp) => void;
  onDeleted: () => void;
}

export function ConnectorPanel({ doc, connector: c, globalStyle, edit, onDeleted }: Props) {
  const v = connectorView(doc, c, globalStyle);
  const set = (patch: Partial<Connector>) => edit({ type: 'updateConnector', id: c.id, patch });
  const dim = v.detached ? undefined : 'fc-dimmed';
  return (
    <section className="fc-panel" aria-label="连线">
      <header className="fc-panel-title">
        <span>连线</span>
        <ResetButton
          title={v.detached ? '重置连线样式：实线、2px、默认蓝、弯曲恢复默认' : '跟随全局样式时无需重置（先取消勾选「使用全局样式」）'}
          disabled={!v.detached}
          onClick={() => set(connectorReset())}
        />
      </header>
      <Row label="起点">
        <span>{v.origin}</span>
      </Row>
      <Row label="标签">
        <input
          className="fc-text"
          type="text"
          placeholder="可留空"
          value={c.labelOverride ?? ''}
          onChange={(e) => set({ labelOverride: e.target.value })}
        />
      </Row>
      <Row label="使用全局样式">
        <input
          type="checkbox"
          aria-label="使用全局样式"
          checked={!v.detached}
          onChange={(e) => edit({ type: e.target.checked ? 'syncConnectorToGlobal' : 'detachConnectorStyle', id: c.id, style: globalStyle })}
        />
      </Row>
      <div className={dim} inert={!v.detached}>
        <Row label="线形">
          <Choice
            value={v.style.strokeDash}
            options={[
              ['solid', '实线'],
              ['dashed', '虚线'],
            ]}
            onChange={(strokeDash) => set({ strokeDash })}
          />
        </Row>
        <Row label="线宽">
          <NumberSliderField label="线宽" value={v.style.strokeWidth} min={1} max={10} onChange={(strokeWidth) => set({ strokeWidth })} />
        </Row>
        <Row label="颜色">
          <InspectorColorButton value={v.shownColor} disabled={!v.detached} onChange={(strokeColor) => set({ strokeColor })} />
        </Row>
      </div>
      <Row label="跟随源元素描边色">
        <input type="checkbox" aria-label="跟随源元素描边色" checked={v.follow} onChange={(e) => set({ followSourceStroke: e.target.checked })} />
      </Row>
      {v.follow && (
        <Row label="当前颜色">
          <span>{v.sourceColor ? `跟随源元素（${v.sourceColor}）` : '源元素无描边色，用连线自身颜色'}</span>
        </Row>
      )}
      <div className={dim} inert={!v.detached}>
        <Row label="弯曲">
          <span className="fc-slider">
            <input
              type="range"
              aria-label="弯曲"
              min={-3}
              max={3}
              step={0.25}
              value={v.style.curveTension}
              onChange={(e) => set({ curveTension: Number(e.target.value) })}
            />
            <span className="fc-suffix">{tensionLabel(v.style.curveTension, '↶', '↷')}</span>
          </span>
        </Row>
      </div>
      <button
        type="button"
        className="fc-danger"
        onClick={() => {
          edit({ type: 'deleteConnector', id: c.id });
          onDeleted();
        }}
      >
        删除连线
      </button>
    </section>
  );
}
