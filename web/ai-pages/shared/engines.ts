// The inpainting and matting engines as the AI pages call them, and the
// picture loading they share. Results come back as RGBA rows: the pages
// encode those directly, and draw them only where they are shown.
import type { ModelEntry } from '../../ai';
import { runInpaint, type MaskInput } from '../../ai/inpaint';
import { gaussianBlurGrey, holdCutout, refineMatte, removeBackground, type HeldCutout } from '../../ai/matting';
import { context2d, createCanvas, type EngineCanvas, type EnginePixels } from '../../imaging/canvas';
import { withDecodedImage, type SharedImage } from '../../library/model';

export type PictureInput = EnginePixels | CanvasImageSource;

export interface InpaintOptions {
  onProgress?: (fraction: number) => void;
  feather?: number;
  signal?: AbortSignal;
}

export interface InpaintOutcome {
  pixels: EnginePixels;
  elapsedMs: number;
  provider: string;
  runMs: number;
}

export interface MattingOutcome {
  pixels: EnginePixels;
  matte: EnginePixels;
  elapsedMs: number;
  provider: string;
}

export interface RefineMasks {
  regionRect?: { x: number; y: number; w: number; h: number };
  eraseMask?: PictureInput | null;
  restoreMask?: PictureInput | null;
  signal?: AbortSignal;
}

export interface AiEngines {
  /** `mask`: a picture whose alpha marks, or the alpha plane itself. */
  runInpaint(entry: ModelEntry, image: PictureInput, mask: MaskInput, options?: InpaintOptions): Promise<InpaintOutcome>;
  removeBackground(image: PictureInput, entry: ModelEntry, options?: { signal?: AbortSignal }): Promise<MattingOutcome>;
  refineMatte(source: PictureInput, matte: PictureInput, sharpness: number, shrink?: number, feather?: number, options?: RefineMasks): Promise<EnginePixels>;
  /** Hands a cut-out's source and matte to the pixel worker once; every change after is rendered there. */
  holdCutout(source: PictureInput, matte: EnginePixels, region?: { x: number; y: number; w: number; h: number } | null): Promise<HeldCutout>;
}

export type { HeldCutout };
export type { CutoutState } from '../../ai/matting';

const real: AiEngines = { runInpaint, removeBackground, refineMatte, holdCutout };
let engines: AiEngines = real;

/** Tests hand in fakes; null puts the real engines back. */
export function setAiEngines(next: AiEngines | null): void {
  engines = next ?? real;
}

/** The code Gaussian the lasso feather softens the fix-up masks with. */
export const greyBlur = (plane: Uint8ClampedArray, width: number, height: number, sigma: number): Uint8ClampedArray => gaussianBlurGrey(plane, width, height, sigma);

export const aiEngines = (): AiEngines => engines;

/** The picture at its natural size on a canvas that is read often; the decode is let go after. */
export function loadSourceCanvas(image: SharedImage): Promise<EngineCanvas> {
  return withDecodedImage(image, (img) => {
    const canvas = createCanvas(img.naturalWidth, img.naturalHeight);
    const ctx = context2d(canvas, true);
    if (!ctx) throw new Error('无法创建图片上下文');
    ctx.drawImage(img, 0, 0);
    return canvas;
  });
}

/** Lets a canvas's pixels go at once instead of when the collector runs. */
export function releaseCanvas(canvas: EngineCanvas | null | undefined): void {
  if (!canvas) return;
  canvas.width = 0;
  canvas.height = 0;
}

/** RGBA rows on a new canvas (for a result the page shows and keeps). */
export function pixelsCanvas(pixels: EnginePixels): EngineCanvas {
  const canvas = createCanvas(pixels.width, pixels.height);
  const ctx = context2d(canvas, true);
  if (!ctx) throw new Error('无法创建图片上下文');
  ctx.putImageData(new ImageData(pixels.data as Uint8ClampedArray<ArrayBuffer>, pixels.width, pixels.height), 0, 0);
  return canvas;
}
