// The processing panel (single and batch export of the watermark and
// adjustment pages) and the processing sidebar.
//
//   <ProcessingPanel ref={panelRef} mode="watermark" images={...} layers={...} ... />
//   panelRef.current.startBatchProcessing();
export * from './types';
export { ProcessingPanel, type ProcessingPanelProps } from './ProcessingPanel';
export { toPanelImage, statsOf, PanelEngine, type PanelHost, type PanelIo, type PanelCallbacks, type PanelState } from './engine';
export { applyWatermarkLayers } from './browserIo';
export { hasManualInfoCardEdits } from './infoCard';
export { describeOverwriteFallback, failureReportText } from './texts';
export { yieldFrames, yieldFramesRaced, batchPacingMs, BATCH_PACING_MS } from './pacing';
export { ProcessingSidebar, type ProcessingSidebarProps, type SidebarPageHandle } from './sidebar/ProcessingSidebar';
