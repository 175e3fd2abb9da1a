// What the page and the upscale worker say to each other. Pixels always
// move (transferred), never copied.
import type { Rgba } from './tiles';

export type UpscaleRequest =
  /** The pixels of a picture the page handed over as a bitmap. */
  | { kind: 'read'; bitmap: ImageBitmap }
  /** One draw of the picture at a new size, smoothing "high". */
  | { kind: 'smooth'; bitmap: ImageBitmap; width: number; height: number }
  | {
      kind: 'lanczos';
      source: Uint8ClampedArray;
      sourceTop: number;
      sourceWidth: number;
      sourceHeight: number;
      width: number;
      height: number;
      r0: number;
      r1: number;
    }
  | { kind: 'sharpen'; pixels: Rgba; amount: number }
  | { kind: 'model'; pixels: Rgba; scale: number; nativeScale: number; tile: number; port: MessagePort };

export interface ModelReply {
  pixels: Rgba;
  tiled: boolean;
  tileCount: number;
  peakBytes: number;
}

/** Worker → page over the model job's port. */
export type ModelPortMessage =
  | { kind: 'run'; id: number; input: Float32Array; dims: number[] }
  | { kind: 'progress'; fraction: number; tilesDone: number; tilesTotal: number };

/** Page → worker over the model job's port. */
export type ModelPortAnswer =
  | { kind: 'ran'; id: number; data: Float32Array; dims: number[]; input: Float32Array }
  | { kind: 'failed'; id: number; error: string; cancelled: boolean };

export const CANCELLED_IN_WORKER = '__cancelled__';
