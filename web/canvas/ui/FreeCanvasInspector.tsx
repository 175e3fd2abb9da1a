// The floating panel for the selection: a mark over a connector over an element.
import { findElement, groupOfElement, isLocked, type CanvasOp, type ConnectorStyle, type FreeCanvasDoc } from '../model';
import { findMark } from '../tools/selection';
import type { MarkRef } from '../tools/state';
import { ConnectorPanel } from './ConnectorPanel';
import { ElementPanel } from './ElementPanel';
import { MarkPanel } from './MarkPanel';
import { DimensionPanel, LinePanel } from './SegmentPanels';
import { noteRender } from '../stage/frameProbe';

export interface FreeCanvasInspectorProps {
  doc: FreeCanvasDoc;
  selectedId: string | null;
  connectorId: string | null;
  mark: MarkRef | null;
  globalStyle: ConnectorStyle;
  edit: (op: CanvasOp) => void;
  onClearMark: () => void;
  onClearConnector: () => void;
}

export function FreeCanvasInspector({ doc, selectedId, connectorId, mark, globalStyle, edit, onClearMark, onClearConnector }: FreeCanvasInspectorProps) {
  noteRender('FreeCanvasInspector');
  const m = findMark(doc, mark);
  const connector = connectorId ? doc.connectors.find((c) => c.id === connectorId) : undefined;
  const el = selectedId ? findElement(doc, selectedId) : undefined;
  let body = null;
  if (m) body = <MarkPanel img={m.img} mark={m.mark} edit={edit} onDeleted={onClearMark} />;
  else if (connector)
    body = (
      <ConnectorPanel
        doc={doc}
        connector={connector}
        globalStyle={globalStyle}
        edit={edit}
        onDeleted={() => {
          onClearConnector();
          onClearMark();
        }}
      />
    );
  else if (el) {
    const locked = isLocked(doc, el.id);
    const common = { locked, groupName: groupOfElement(doc, el.id)?.name ?? null, edit, onToggleLock: () => edit({ type: 'setLocked', ids: [el.id] }) };
    if (el.kind === 'dimension') body = <DimensionPanel key={el.id} el={el} {...common} />;
    else if (el.kind === 'line') body = <LinePanel key={el.id} el={el} {...common} />;
    else body = <ElementPanel key={el.id} el={el} {...common} />;
  }
  if (!body) return null;
  return (
    <div className="fc-inspector" onPointerDown={(e) => e.stopPropagation()}>
      {body}
    </div>
  );
}
