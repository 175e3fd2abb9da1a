import { jsx as _jsx, Fragment as _Fragment } from "react/jsx-runtime";
// The failure reports of the panels, shown whatever page is on show: a run
// started on one page and finished while another is shown still reports.
import { useSyncExternalStore } from 'react';
import { usePageExports } from './pageExports';
import { FailureReport } from './FailureReport';
import { panelEngine } from './panelRuns';
function EngineReport({ mode }) {
    const engine = panelEngine(mode);
    const state = useSyncExternalStore(engine.subscribe, engine.getState);
    if (!state.reportOpen || state.failures.length === 0)
        return null;
    return _jsx(FailureReport, { failures: state.failures, onClose: () => engine.closeReport() });
}
export function ProcessingReports() {
    const modes = [...usePageExports().keys()];
    return (_jsx(_Fragment, { children: modes.map((mode) => (_jsx(EngineReport, { mode: mode }, mode))) }));
}
