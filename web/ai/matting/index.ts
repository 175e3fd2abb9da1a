// The matting engine and the matte refinement for the background-removal
// page, and the code Gaussian blur (the lasso feather uses it too).
//
//   const { pixels, matte } = await removeBackground(imageCanvas, entry, { signal });
//   const refined = await refineMatte(imageCanvas, matteCanvas, 1.5, 4, 2, { eraseMask, restoreMask });
export { getMattingSession, removeBackground, refineMatte, type RemoveBackgroundOptions, type RemoveBackgroundResult, type RefineMatteOptions } from './engine';
export { MATTING_TEXTS, clampRefine, levelsTable, greyLevels, refineMattePixels, type RefineOptions, type RefineParams } from './steps';
export { gaussianBlurPlane, gaussianBlurGrey } from './gaussian';
export { coveragePlane, fixPlane, type CutoutState, type FixPolygon } from './cutout';
export { holdCutout, type HeldCutout } from './heldCutout';
export { canvasToBlob, loadImageCanvas, pixelsToCanvas, PICTURE_TEXTS, type EncodedPicture } from '../pictures';
export { isCancelled, InferenceCancelled } from '../runtime';
export type { PictureInput } from '../pixelRoad';
export type { Rect } from '../scaler';
