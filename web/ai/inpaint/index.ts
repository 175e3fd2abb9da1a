// The inpainting engine for the AI erase page.
//
//   const { pixels } = await runInpaint(entry, imageCanvas, maskCanvas, { feather, onProgress, signal });
//   const canvas = await pixelsToCanvas(pixels);
export { getInpaintSession, inpaintWithLama, runInpaint, type InpaintOptions, type InpaintResult } from './engine';
export { INPAINT_TEXTS, LAMA_SIDE, type AlphaPlane } from './steps';
export { canvasToBlob, loadImageCanvas, pixelsToCanvas, PICTURE_TEXTS, type EncodedPicture } from '../pictures';
export { isCancelled, InferenceCancelled } from '../runtime';
export { handOver, type MaskInput, type PictureInput } from '../pixelRoad';
