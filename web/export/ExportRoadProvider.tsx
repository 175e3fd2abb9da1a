// The export road for the pages below: the registered exports, and the
// road's processing panel in the library's slot.
import { useMemo, type ReactNode } from 'react';
import { ProcessingPanelProvider, type PageExport } from '../library';
import { ExportPanel } from './ExportPanel';
import { PageExports } from './pageExports';

export function ExportRoadProvider({ exports, children }: { exports: readonly PageExport[]; children: ReactNode }) {
  const byMode = useMemo(() => new Map(exports.map((e) => [e.mode, e])), [exports]);
  return (
    <PageExports.Provider value={byMode}>
      <ProcessingPanelProvider panel={ExportPanel}>{children}</ProcessingPanelProvider>
    </PageExports.Provider>
  );
}
