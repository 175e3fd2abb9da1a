// The imaging kit's controls every page may use: the fill chooser with its
// gradient editor, and the pop-over placement they share. Their styles are
// in the watermark page's sheet, which the shell loads for every page.
export { FillPicker } from './FillPicker';
export { GradientEditor } from './GradientEditor';
export { placeBelowOrAbove, usePressOutside } from './popover';
