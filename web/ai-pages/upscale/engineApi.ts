// What this page takes from the upscaling engines: the configuration record,
// the output size, the tile and time figures, and the two upscalers. The
// page reaches the engines only through this file.
import { tileSizeOf as engineTileSize, UPSCALE_TILE_SIZE } from '../../ai';

export {
  computeTargetSize,
  countTiles,
  decodePicture,
  defaultUpscaleConfig,
  estimateUpscaleSeconds,
  isCancelled,
  needsTiling,
  WorkerBitmap,
  upscalePixels,
  upscaleWithModelPixels,
  UPSCALE_TILE_SIZE,
  type TargetSize,
  type UpscaleConfig,
  type UpscaleFormat,
  type UpscaleMethod,
  type UpscaleProgress as TileProgress,
} from '../../ai';

/** Tile edge of a model (the general one's without a model): the anime model works on smaller tiles. */
export function tileSizeOf(entry: { category?: string } | null | undefined): number {
  return entry ? engineTileSize(entry as { category?: 'photo' | 'anime' }) : UPSCALE_TILE_SIZE;
}

let webgpuProbe: Promise<boolean> | null = null;

/**
 * Whether the web view offers a WebGPU adapter, asked once per run of the
 * program. This web view has none, so the answer is false and the time
 * estimates keep the CPU base.
 */
export function probeWebgpu(): Promise<boolean> {
  if (!webgpuProbe) {
    const gpu = typeof navigator !== 'undefined' ? (navigator as Navigator & { gpu?: { requestAdapter(): Promise<unknown> } }).gpu : undefined;
    webgpuProbe = gpu ? gpu.requestAdapter().then((a) => !!a, () => false) : Promise.resolve(false);
  }
  return webgpuProbe;
}
