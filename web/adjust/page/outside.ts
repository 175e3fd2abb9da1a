// The pieces of other features this page builds on (the processing panel of
// the library, the preview panel and fill picker of the watermark page),
// gathered in one place.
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
export { PreviewPanel, FillPicker } from '../../watermark/ui';
