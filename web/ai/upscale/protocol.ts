// What the page and the upscale worker say to each other. Pixels always
// move (transferred), never copied.
import type { Rgba } from './tiles';

export type UpscaleRequest =
  /** The pixels of a picture the page handed over as a bitmap. */
  | { kind: 'read'; bitmap: ImageBitmap }
  /** The pixels of an image file, decoded here with its orientation applied. */
  | { kind: 'decode'; blob: Blob }
  /** A shown picture redrawn at the size it is shown at, smoothing "high": the answer holds the redraw and the bitmap, handed back. */
  | { kind: 'scale'; bitmap: ImageBitmap; width: number; height: number }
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
      a: number;
    }
  | { kind: 'sharpen'; pixels: Rgba; amount: number }
  /** The picture back with its display copy (long side at most `longSide`). */
  | { kind: 'display'; pixels: Rgba; longSide: number }
  /** `display`: the long side of a display copy made as the rows finish (0: none). */
  | { kind: 'model'; pixels: Rgba; scale: number; nativeScale: number; tile: number; port: MessagePort; display: number };

/** A picture and the reduced copy the page shows. */
export interface ShownPixels {
  pixels: Rgba;
  display: ImageBitmap | null;
}

export interface ModelReply {
  pixels: Rgba;
  display: ImageBitmap | null;
  tiled: boolean;
  tileCount: number;
  peakBytes: number;
}

/** Worker → page over the model job's port. */
export type ModelPortMessage =
  | {
      kind: 'run';
      id: number;
      input: Float32Array;
      dims: number[];
      /** The buffer the output is copied into and moved back in (made and touched in the worker). */
      transit: ArrayBuffer;
      /**
       * First run only: a buffer (made and touched in the worker) the page
       * keeps to receive every output from the host. A buffer the bridge
       * has written can no longer move to a worker, so it stays on the page.
       */
      reply?: ArrayBuffer;
    }
  | { kind: 'progress'; fraction: number; tilesDone: number; tilesTotal: number }
  /** The job's last message on the port: every progress report came before it. */
  | { kind: 'done' };

/** Page → worker over the model job's port. */
export type ModelPortAnswer =
  | { kind: 'ran'; id: number; data: Float32Array; dims: number[] }
  | { kind: 'failed'; id: number; error: string; cancelled: boolean };

export const CANCELLED_IN_WORKER = '__cancelled__';
