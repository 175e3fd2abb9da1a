// The inpainting engine for the AI erase page.
//
//   const { pixels } = await runInpaint(entry, imageCanvas, maskCanvas, { feather, onProgress, signal });
//   const canvas = await pixelsToCanvas(pixels);
export { getInpaintSession, inpaintWithLama, runInpaint } from './engine';
export { INPAINT_TEXTS, LAMA_SIDE } from './steps';
export { canvasToBlob, loadImageCanvas, pixelsToCanvas, PICTURE_TEXTS } from '../pictures';
export { isCancelled, InferenceCancelled } from '../runtime';
