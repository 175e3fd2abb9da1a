// The pieces of other features this page builds on: the processing panel
// slot of the library, the preview panel and fill picker of the watermark
// page (the pair is listed in eslint.config.js until both move to the
// imaging kit).
export {
  ProcessingPanel,
  toPanelImage,
  yieldFramesRaced,
  type FileNameMode,
  type PanelFormat,
  type PanelHandle,
  type PanelImage,
  type ProcessingOptions,
} from '../../library';
export { PreviewPanel } from '../../watermark/ui/PreviewPanel';
export { FillPicker } from '../../watermark/ui/FillPicker';
