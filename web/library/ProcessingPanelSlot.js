import { jsx as _jsx } from "react/jsx-runtime";
// The processing panel as a page mounts it. The export road sits above the
// pages, so the library offers only the slot: the shell provides the road's
// panel, and a page without it (a test that mounts the page alone) has no
// panel and no handle.
import { createContext, useContext } from 'react';
const Slot = createContext(null);
export function ProcessingPanelProvider({ panel, children }) {
    return _jsx(Slot.Provider, { value: panel, children: children });
}
export function ProcessingPanel(props) {
    const Panel = useContext(Slot);
    return Panel ? _jsx(Panel, { ...props }) : null;
}
