// The pieces of other features this page builds on: the processing panel
// slot of the library, the preview panel of the watermark page (the pair is
// listed in eslint.config.js until it moves to the imaging kit) and the
// kit's fill picker.
export { ProcessingPanel, toPanelImage, yieldFramesRaced, } from '../../library';
export { PreviewPanel } from '../../watermark/ui/PreviewPanel';
export { FillPicker } from '../../imaging/ui';
