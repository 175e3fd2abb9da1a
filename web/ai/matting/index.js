// The matting engine and the matte refinement for the background-removal
// page, and the code Gaussian blur (the lasso feather uses it too).
//
//   const { pixels, matte } = await removeBackground(imageCanvas, entry, { signal });
//   const refined = await refineMatte(imageCanvas, matteCanvas, 1.5, 4, 2, { eraseMask, restoreMask });
export { getMattingSession, removeBackground, refineMatte } from './engine';
export { MATTING_TEXTS, clampRefine, levelsTable, greyLevels, refineMattePixels } from './steps';
export { gaussianBlurPlane, gaussianBlurGrey } from './gaussian';
export { coveragePlane, fixPlane } from './cutout';
export { holdCutout } from './heldCutout';
export { canvasToBlob, loadImageCanvas, pixelsToCanvas, PICTURE_TEXTS } from '../pictures';
export { isCancelled, InferenceCancelled } from '../runtime';
