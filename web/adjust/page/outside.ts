// The pieces of other features this page builds on that their features
// offer through no entry of their own yet (the processing panel of the
// library, the preview panel and fill picker of the watermark page). One
// place to switch over once those entries exist.
/* eslint-disable import/no-restricted-paths */
export {
  ProcessingPanel,
  toPanelImage,
  yieldFramesRaced,
  type FileNameMode,
  type PanelFormat,
  type PanelHandle,
  type PanelImage,
  type ProcessingOptions,
} from '../../library/processing';
export { PreviewPanel } from '../../watermark/ui/PreviewPanel';
export { FillPicker } from '../../watermark/ui/FillPicker';
/* eslint-enable import/no-restricted-paths */
