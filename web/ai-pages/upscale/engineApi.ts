// What this page takes from the upscaling engine: the configuration record,
// the output size, and the tile and time figures the settings column shows.
// The page reaches the engine only through this file.

export type UpscaleMethod = 'high-quality' | 'lanczos3';
export type UpscaleFormat = 'png' | 'jpeg' | 'webp';

export interface UpscaleConfig {
  method: UpscaleMethod;
  targetWidth: number;
  targetHeight: number;
  scale: number;
  preserveAspect: boolean;
  sharpen: number;
  format: UpscaleFormat;
  quality: number;
}

export const defaultUpscaleConfig: Readonly<UpscaleConfig> = Object.freeze({
  method: 'high-quality',
  targetWidth: 0,
  targetHeight: 0,
  scale: 2,
  preserveAspect: true,
  sharpen: 30,
  format: 'png',
  quality: 0.92,
});

export interface TargetSize {
  width: number;
  height: number;
  scale: number;
}

export function computeTargetSize(sourceWidth: number, sourceHeight: number, config: Partial<UpscaleConfig>): TargetSize {
  const tw = config.targetWidth ?? 0;
  const th = config.targetHeight ?? 0;
  const r = sourceWidth / sourceHeight;
  if (tw > 0 && th > 0) return { width: tw, height: th, scale: Math.max(tw / sourceWidth, th / sourceHeight) };
  if (tw > 0) return { width: tw, height: Math.round(tw / r), scale: tw / sourceWidth };
  if (th > 0) {
    const width = Math.round(th * r);
    return { width, height: th, scale: width / sourceWidth };
  }
  const scale = (config.scale ?? 0) > 0 ? (config.scale as number) : 2;
  return { width: Math.round(sourceWidth * scale), height: Math.round(sourceHeight * scale), scale };
}

export const UPSCALE_TILE_SIZE = 512;
const TILE_OVERLAP = 64;
const PIXEL_LIMIT = 900;

/** Tile edge of a model: the anime model works on smaller tiles. */
export function tileSizeOf(entry: { category?: string } | null | undefined): number {
  return entry?.category === 'anime' ? 320 : UPSCALE_TILE_SIZE;
}

export function needsTiling(width: number, height: number, scale: number, tile = UPSCALE_TILE_SIZE): boolean {
  return width > tile || height > tile || width * height * scale * scale > PIXEL_LIMIT;
}

function tilesAlong(side: number, tile: number): number {
  if (side <= tile) return 1;
  const t = Math.floor((side - tile) / (tile - TILE_OVERLAP)) + 1;
  return (t - 1) * (tile - TILE_OVERLAP) !== side - tile ? t + 1 : t;
}

export function countTiles(width: number, height: number, tile = UPSCALE_TILE_SIZE): number {
  return tilesAlong(width, tile) * tilesAlong(height, tile);
}

let webgpuAvailable: boolean | null = null;

export function setWebgpuAvailable(value: boolean): void {
  webgpuAvailable = value;
}

function logicalProcessors(): number {
  const n = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : undefined;
  return typeof n === 'number' && n > 0 ? n : 4;
}

/** Seconds per tile on this machine. */
export function estimateUpscaleSeconds(tile = UPSCALE_TILE_SIZE): number {
  const threads = Math.max(2, Math.min(logicalProcessors() - 2, 8));
  const sizeFactor = tile >= 512 ? 1 : Math.max(0.1, 1.15 * (tile / 512) ** 2);
  const base = webgpuAvailable === true ? 2.2 : 4.4;
  return base * Math.max(0.6, 8 / threads) * sizeFactor;
}

// ---- the upscalers ---------------------------------------------------------------

export interface UpscaleRun {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  width: number;
  height: number;
  elapsedMs: number;
}

export type TileProgress = (fraction: number, tilesDone: number, tilesTotal: number) => void;

/** Interpolation: the canvas's own smoothing at the target size. */
export async function upscale(image: HTMLImageElement | HTMLCanvasElement, config: Partial<UpscaleConfig>): Promise<UpscaleRun> {
  const started = performance.now();
  const sw = image instanceof HTMLImageElement ? image.naturalWidth : image.width;
  const sh = image instanceof HTMLImageElement ? image.naturalHeight : image.height;
  if (!sw || !sh) throw new Error('源图尺寸为 0');
  const { width, height } = computeTargetSize(sw, sh, config);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('无法创建画布');
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(image, 0, 0, width, height);
  return { canvas, width, height, elapsedMs: performance.now() - started };
}

export async function upscaleWithModel(
  _canvas: HTMLCanvasElement,
  _entry: unknown,
  _bytes: Uint8Array,
  _scale: number,
  _onProgress?: TileProgress,
): Promise<UpscaleRun> {
  throw new Error('AI 放大引擎尚未就绪');
}
