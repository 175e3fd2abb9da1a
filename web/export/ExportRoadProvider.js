import { jsx as _jsx } from "react/jsx-runtime";
// The export road for the pages below: the registered exports, and the
// road's processing panel in the library's slot.
import { useMemo } from 'react';
import { ProcessingPanelProvider } from '../library';
import { ExportPanel } from './ExportPanel';
import { PageExports } from './pageExports';
export function ExportRoadProvider({ exports, children }) {
    const byMode = useMemo(() => new Map(exports.map((e) => [e.mode, e])), [exports]);
    return (_jsx(PageExports.Provider, { value: byMode, children: _jsx(ProcessingPanelProvider, { panel: ExportPanel, children: children }) }));
}
