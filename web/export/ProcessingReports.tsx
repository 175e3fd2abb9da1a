// The failure reports of the panels, shown whatever page is on show: a run
// started on one page and finished while another is shown still reports.
import { useSyncExternalStore } from 'react';
import type { PanelMode } from '../library/model';
import { usePageExports } from './pageExports';
import { FailureReport } from './FailureReport';
import { panelEngine } from './panelRuns';

function EngineReport({ mode }: { mode: PanelMode }) {
  const engine = panelEngine(mode);
  const state = useSyncExternalStore(engine.subscribe, engine.getState);
  if (!state.reportOpen || state.failures.length === 0) return null;
  return <FailureReport failures={state.failures} onClose={() => engine.closeReport()} />;
}

export function ProcessingReports() {
  const modes = [...usePageExports().keys()];
  return (
    <>
      {modes.map((mode) => (
        <EngineReport key={mode} mode={mode} />
      ))}
    </>
  );
}
