import { jsx as _jsx } from "react/jsx-runtime";
// The floating panel for the selection: a mark over a connector over an element.
import { findElement, groupOfElement, isLocked } from '../model';
import { findMark } from '../tools/selection';
import { ConnectorPanel } from './ConnectorPanel';
import { ElementPanel } from './ElementPanel';
import { MarkPanel } from './MarkPanel';
import { DimensionPanel, LinePanel } from './SegmentPanels';
export function FreeCanvasInspector({ doc, selectedId, connectorId, mark, globalStyle, edit, onClearMark, onClearConnector }) {
    const m = findMark(doc, mark);
    const connector = connectorId ? doc.connectors.find((c) => c.id === connectorId) : undefined;
    const el = selectedId ? findElement(doc, selectedId) : undefined;
    let body = null;
    if (m)
        body = _jsx(MarkPanel, { img: m.img, mark: m.mark, edit: edit, onDeleted: onClearMark });
    else if (connector)
        body = (_jsx(ConnectorPanel, { doc: doc, connector: connector, globalStyle: globalStyle, edit: edit, onDeleted: () => {
                onClearConnector();
                onClearMark();
            } }));
    else if (el) {
        const locked = isLocked(doc, el.id);
        const common = { locked, groupName: groupOfElement(doc, el.id)?.name ?? null, edit, onToggleLock: () => edit({ type: 'setLocked', ids: [el.id] }) };
        if (el.kind === 'dimension')
            body = _jsx(DimensionPanel, { el: el, ...common }, el.id);
        else if (el.kind === 'line')
            body = _jsx(LinePanel, { el: el, ...common }, el.id);
        else
            body = _jsx(ElementPanel, { el: el, ...common }, el.id);
    }
    if (!body)
        return null;
    return (_jsx("div", { className: "fc-inspector", onPointerDown: (e) => e.stopPropagation(), children: body }));
}
