// The erase runs' pictures in the app. A JPEG on disk is decoded by the
// host into a reused buffer that moves to the pixel worker and comes back
// with the result in it, so the page never draws the photo (the preview
// worker's decode is for the screen). A batch's result is copied, a slice
// between frames, into a second reused buffer the host encodes from: a
// buffer the host has read is one the web view no longer lets move to a
// worker. The same few buffers serve the whole batch and go when it ends,
// so the web process's memory stays flat from the first image to the last. Other pictures (another
// format, a relay result, a file the host leaves to the web view) are read
// onto a canvas for the run and let go after it.
import { handOver } from '../../ai/inpaint';
import { decodeImageInto, DecodeRefused, encodeImage, encodeImageToFile, isNativeShell } from '../../framework';
import { BufferPool } from '../../framework/bufferPool';
import type { EngineCanvas, EnginePixels } from '../../imaging/canvas';
import { diskSourceOf, imageFormatOf, type SharedImage } from '../../library/model';
import { aiEngines, loadSourceCanvas, releaseCanvas } from '../shared/engines';
import type { EraseBatchDeps } from './batch';

export type BatchPicture = EngineCanvas | EnginePixels;

const isPixels = (p: BatchPicture): p is EnginePixels => 'data' in p;

/** Two 24 MP photos' pixels at most in each set: a batch of mixed sizes keeps the larger. */
const POOL_CAP = 192 << 20;
/** Bytes copied per task: a few milliseconds each. */
const SLICE = 8 << 20;

// Kept between two images however long one takes (a batch lets them go when it ends).
const KEEP_MS = 60_000;
const transit = new BufferPool({ capBytes: POOL_CAP, keepMs: KEEP_MS, name: 'erase-transit' });
const staging = new BufferPool({ capBytes: POOL_CAP, keepMs: KEEP_MS, name: 'erase-staging' });

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const takeFrom = (pool: BufferPool, byteLength: number) => pool.take(byteLength, { larger: true }) ?? new ArrayBuffer(byteLength);

function hostDecodable(image: SharedImage): string | null {
  if (!isNativeShell()) return null;
  const path = diskSourceOf(image);
  return path && imageFormatOf(path) === 'jpg' ? path : null;
}

/** The photo's upright pixels, decoded by the host, handed to the engine; else the photo on a canvas. */
export async function loadPicture(image: SharedImage): Promise<BatchPicture> {
  const path = hostDecodable(image);
  if (path) {
    try {
      const d = await decodeImageInto(path, (n) => new Uint8Array(takeFrom(transit, n), 0, n), nextTask);
      return handOver({ width: d.width, height: d.height, data: new Uint8ClampedArray(d.data.buffer, d.data.byteOffset, d.data.byteLength) });
    } catch (e) {
      // Damaged data fails the image; a file the host leaves to the web view is drawn by it.
      if (!(e instanceof DecodeRefused)) throw e;
    }
  }
  return loadSourceCanvas(image);
}

/** A copy of a kept result for the engine to take, made between frames: the kept one stays whole if the run fails. */
export async function handOverCopy(pixels: EnginePixels): Promise<EnginePixels> {
  const n = pixels.data.byteLength;
  const copy = new Uint8ClampedArray(takeFrom(transit, n), 0, n);
  for (let at = 0; at < n; at += SLICE) {
    if (at > 0) await nextTask();
    copy.set(pixels.data.subarray(at, Math.min(n, at + SLICE)), at);
  }
  return handOver({ width: pixels.width, height: pixels.height, data: copy });
}

/**
 * Lets a run's canvas go. Pixels are the engine's once handed over: without
 * a worker the result is written into their very buffer, so they never go
 * back to the pool from here (the result does, once written).
 */
export function releasePicture(picture: BatchPicture): void {
  if (!isPixels(picture)) releaseCanvas(picture);
}

/** The result copied into a staging buffer between frames, encoded from there. */
async function staged<T>(pixels: EnginePixels, encode: (copy: EnginePixels) => Promise<T>): Promise<T> {
  const n = pixels.data.byteLength;
  const buffer = takeFrom(staging, n);
  try {
    const copy = new Uint8ClampedArray(buffer, 0, n);
    for (let at = 0; at < n; at += SLICE) {
      if (at > 0) await nextTask();
      copy.set(pixels.data.subarray(at, Math.min(n, at + SLICE)), at);
    }
    return await encode({ width: pixels.width, height: pixels.height, data: copy });
  } finally {
    staging.give(buffer);
  }
}

export const batchPictures = (): EraseBatchDeps<BatchPicture> => ({
  loadImage: loadPicture,
  runInpaint: (entry, image, mask, options) => aiEngines().runInpaint(entry, image, mask, options),
  encode: (pixels, type, quality) => staged(pixels, (copy) => encodeImage(copy, type, quality, { lendPixels: true })),
  encodeToFile: (pixels, type, quality, path) => staged(pixels, (copy) => encodeImageToFile(copy, type, quality, path, { lendPixels: true })),
  release: releasePicture,
  recycle: (result) => transit.give(result.data.buffer as ArrayBuffer),
  end: () => {
    transit.clear();
    staging.clear();
  },
  objectUrl: (blob) => URL.createObjectURL(blob),
  now: () => performance.now(),
  yieldLoop: nextTask,
});
