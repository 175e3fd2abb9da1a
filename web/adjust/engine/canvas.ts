// Canvas creation for the engine, with the web view's size limit enforced:
// above it WebKit creates the canvas but leaves it blank, which would export
// an empty picture without a word.

export type EngineCanvas = HTMLCanvasElement | OffscreenCanvas;
export type EngineContext = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
export type DrawSource = CanvasImageSource;

export const MAX_CANVAS_PIXELS = 268_435_456;

export class CanvasTooLargeError extends Error {
  override name = 'CanvasTooLargeError';
  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    super(`图片尺寸 ${width} × ${height} 超出画布上限（最多 ${MAX_CANVAS_PIXELS} 像素），无法处理`);
  }
}

export function checkCanvasSize(width: number, height: number): void {
  if (!Number.isInteger(width) || !Number.isInteger(height) || width < 1 || height < 1 || width * height > MAX_CANVAS_PIXELS) {
    throw new CanvasTooLargeError(width, height);
  }
}

export function createCanvas(width: number, height: number): EngineCanvas {
  checkCanvasSize(width, height);
  if (typeof document !== 'undefined') {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    return c;
  }
  return new OffscreenCanvas(width, height);
}

export function context2d(canvas: EngineCanvas, willReadFrequently = false): EngineContext | null {
  try {
    return canvas.getContext('2d', willReadFrequently ? { willReadFrequently: true } : undefined) as EngineContext | null;
  } catch {
    return null;
  }
}

export function sizeOf(source: DrawSource): { width: number; height: number } {
  if (typeof HTMLImageElement !== 'undefined' && source instanceof HTMLImageElement) {
    return { width: source.naturalWidth, height: source.naturalHeight };
  }
  const s = source as { width?: number | SVGAnimatedLength; height?: number | SVGAnimatedLength };
  const n = (v: unknown) => (typeof v === 'number' ? v : 0);
  return { width: n(s.width), height: n(s.height) };
}
