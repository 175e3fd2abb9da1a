// The export road (single and batch export, relay and stash of the pages
// that draw pictures) and the processing sidebar. It sits above the pages and
// imports none of them: each page registers a `PageExport` in its entry of
// the shell's page table and mounts the library's `ProcessingPanel` slot,
// which `ExportRoadProvider` fills.
export { ExportRoadProvider } from './ExportRoadProvider';
export { ProcessingSidebar } from './sidebar/ProcessingSidebar';
export { AutomationPanelProbe } from './AutomationPanelProbe';
export { PanelEngine, statsOf } from './engine';
export { describeOverwriteFallback, failureReportText } from './texts';
