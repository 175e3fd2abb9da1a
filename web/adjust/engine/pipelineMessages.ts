// What the page and the pipeline worker say to each other, apart from both
// sides so the worker never imports the module that starts it.
import type { ImageModifierConfig } from './config';
import { CanvasTooLargeError, CanvasUnavailableError } from '../../imaging/canvas';
import type { EdgeRatios } from './edgeTrim';

export interface EdgeCacheEntry {
  tolerance: number;
  ratios: EdgeRatios | null;
}

/**
 * One picture is a run of messages: its size, its source in horizontal
 * bands (one-way messages, one each: posting a bitmap copies it, and 25 at
 * once held the page for 0.15 s), then the configuration, the one call that
 * is answered. `hello` asks whether the worker can draw at all.
 */
export type PipelineRequest =
  | { kind: 'hello' }
  | { kind: 'begin'; id: number; width: number; height: number }
  | { kind: 'band'; id: number; y: number; bitmap: ImageBitmap }
  | {
      kind: 'run';
      id: number;
      config: ImageModifierConfig;
      /** The page's edge scan of this source, so the worker does not scan again. */
      edge: EdgeCacheEntry | null;
      /** A buffer of an earlier result, handed back so the worker fills warm memory. */
      spare: ArrayBuffer | null;
      /** 'pixels': the result always returns as rows, translucent or not (the caller encodes from them). */
      want: 'canvas' | 'pixels';
      /** The app's core budget, which the worker cannot ask the host for itself. */
      cores: number;
    };

/** The result: RGBA rows, or (for a picture of foreign origin, which cannot be read) a bitmap. */
export type PipelineResult = { kind: 'pixels'; pixels: ArrayBuffer; width: number; height: number } | { kind: 'bitmap'; bitmap: ImageBitmap };

/** An error as it crosses the thread boundary (a class does not survive structured cloning). */
export interface WireError {
  name: string;
  message: string;
  width?: number;
  height?: number;
}

export type PipelineReply =
  | { ok: true; result: PipelineResult; edge: EdgeCacheEntry | null; kernelWorkers: number }
  | { ok: false; error: WireError };

/** The answer to `hello`: whether the worker can draw at all. */
export interface PipelineHello {
  hello: true;
  ready: boolean;
  reason?: string;
}

export function toWireError(err: unknown): WireError {
  if (err instanceof CanvasTooLargeError || err instanceof CanvasUnavailableError) return { name: err.name, message: err.message, width: err.width, height: err.height };
  if (err instanceof Error) return { name: err.name, message: err.message };
  return { name: 'Error', message: String(err) };
}

/** The caller sees the same error class and text as on the page road. */
export function fromWireError(e: WireError): Error {
  if (typeof e.width === 'number' && typeof e.height === 'number') {
    if (e.name === 'CanvasTooLargeError') return new CanvasTooLargeError(e.width, e.height);
    if (e.name === 'CanvasUnavailableError') return new CanvasUnavailableError(e.width, e.height);
  }
  const err = new Error(e.message);
  err.name = e.name;
  return err;
}
