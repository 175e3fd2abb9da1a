// Where an export's pictures come from. The page reads each one at the size
// it is drawn and hands it to the drawing (in the export worker or on the
// page), in the order the board draws them, a few ahead so the host's
// decoders and the drawing overlap:
// - a photo on disk goes to the host's reduced decode: a JPEG is decoded
//   straight at the drawn size and arrives as pixels (a 24 MP photo drawn
//   210 px wide costs a fraction of its full decode); damaged data fails it;
// - any other picture (another format, a colour profile the web view
//   applies, pasted bytes) is asked of the host's damage check first, since
//   the web view draws what it could read of a broken file, and then goes as
//   its bytes, for `createImageBitmap` to decode at the drawn size.
// A picture that fails is drawn as the placeholder, and counted.
import { diskPathOf } from '../pictureAddresses';
import type { ImageElement } from '../model/records';

/** A picture on its way to the drawing: decoded pixels (upright RGBA), or bytes still to decode. */
export type FedPicture = { kind: 'pixels'; width: number; height: number; data: ArrayBuffer } | { kind: 'blob'; blob: Blob };

export interface PictureReadDeps {
  /** The host's reduced decode (upright RGBA at shorter side `edge`); null without a host. */
  decodeReduced: ((filePath: string, edge: number) => Promise<{ width: number; height: number; data: Uint8Array }>) | null;
  /** The host's damage check: null when whole (or not checked), else the cause; null without a host. */
  damage: ((source: { filePath: string } | { data: Uint8Array }) => Promise<string | null>) | null;
  fetchBlob(src: string): Promise<Blob>;
}

/** The picture's data is damaged: drawn as the placeholder, never from what could be read of it. */
export class PictureDamaged extends Error {
  override name = 'PictureDamaged';
}

const isDamage = (err: unknown) => err instanceof Error && (err.name === 'DecodeDamaged' || err.name === 'PictureDamaged');

/** The buffer of exactly these bytes, to transfer (a view of a larger buffer is copied out). */
function ownBuffer(data: Uint8Array): ArrayBuffer {
  const whole = data.byteOffset === 0 && data.byteLength === data.buffer.byteLength && data.buffer instanceof ArrayBuffer;
  return whole ? (data.buffer as ArrayBuffer) : (data.slice().buffer as ArrayBuffer);
}

/** Reads a picture for drawing at `size` (its natural picture scaled, upright). Rejects when it cannot be drawn. */
export async function readBoardPicture(el: ImageElement, size: { width: number; height: number }, deps: PictureReadDeps): Promise<FedPicture> {
  const path = el.blob ? null : diskPathOf(el.src);
  if (path && deps.decodeReduced) {
    try {
      const px = await deps.decodeReduced(path, Math.min(size.width, size.height));
      return { kind: 'pixels', width: px.width, height: px.height, data: ownBuffer(px.data) };
    } catch (err) {
      // Refused (another format, a profile, CMYK): the web view decodes it below.
      if (isDamage(err)) throw err;
    }
  }
  const blob = el.blob ?? (await deps.fetchBlob(el.src));
  if (deps.damage) {
    const cause = await deps.damage(path ? { filePath: path } : { data: new Uint8Array(await blob.arrayBuffer()) });
    if (cause !== null) throw new PictureDamaged(cause);
  }
  return { kind: 'blob', blob };
}

export interface FeedItem {
  el: ImageElement;
  size: { width: number; height: number };
}

/** Reads in flight at most, and the decoded bytes they may hold together (one read always goes). */
export const FEED_AHEAD = 4;
export const FEED_BYTES = 64 << 20;

const bytesOf = (item: FeedItem) => item.size.width * item.size.height * 4;

/**
 * Reads the pictures in drawing order, up to `ahead` reads in flight within
 * `budget` decoded bytes, and hands each to `put` (null when it could not be
 * read), waiting for `put` before the next: only a few decoded pictures exist
 * at once, while the host decodes several side by side. Stops when `put` rejects.
 */
export async function feedPictures(
  items: readonly FeedItem[],
  read: (item: FeedItem) => Promise<FedPicture>,
  put: (index: number, picture: FedPicture | null) => Promise<unknown>,
  ahead = FEED_AHEAD,
  budget = FEED_BYTES,
): Promise<void> {
  const reads: (Promise<FedPicture | null> | undefined)[] = [];
  let next = 0;
  let inFlight = 0;
  let bytes = 0;
  const fill = () => {
    while (next < items.length && inFlight < ahead && (inFlight === 0 || bytes + bytesOf(items[next]!) <= budget)) {
      const item = items[next]!;
      reads[next++] = read(item).catch(() => null);
      inFlight += 1;
      bytes += bytesOf(item);
    }
  };
  for (let k = 0; k < items.length; k++) {
    fill();
    const picture = await reads[k]!;
    reads[k] = undefined;
    inFlight -= 1;
    bytes -= bytesOf(items[k]!);
    await put(k, picture);
  }
}

/**
 * Hands fed pictures to the drawing by their place in drawing order: `put`
 * settles once the drawing took that picture, `take` waits for it.
 */
export class PictureFeed {
  private readonly ready = new Map<number, { picture: FedPicture | null; taken: () => void }>();
  private readonly waiting = new Map<number, (picture: FedPicture | null) => void>();
  private readonly pending = new Set<(err: Error) => void>();
  private closed: Error | null = null;

  put(index: number, picture: FedPicture | null): Promise<void> {
    if (this.closed) return Promise.reject(this.closed);
    const waiter = this.waiting.get(index);
    if (waiter) {
      this.waiting.delete(index);
      waiter(picture);
      return Promise.resolve();
    }
    return new Promise<void>((resolve, reject) => {
      const fail = (err: Error) => reject(err);
      this.pending.add(fail);
      this.ready.set(index, {
        picture,
        taken: () => {
          this.pending.delete(fail);
          resolve();
        },
      });
    });
  }

  take(index: number): Promise<FedPicture | null> {
    const entry = this.ready.get(index);
    if (entry) {
      this.ready.delete(index);
      entry.taken();
      return Promise.resolve(entry.picture);
    }
    if (this.closed) return Promise.reject(this.closed);
    return new Promise((resolve) => this.waiting.set(index, resolve));
  }

  /** The drawing ended: pictures still on their way are refused. */
  close(reason = new Error('画布导出已结束')): void {
    this.closed = reason;
    this.ready.clear();
    for (const fail of this.pending) fail(reason);
    this.pending.clear();
  }
}

/** Decoded bytes an export keeps for pictures it draws again (the same photo at the same size). */
export const HOLD_BYTES = 64 << 20;

/** How the drawing gets the picture of one placement, in drawing order. */
export interface PictureStep {
  /** Place in the feed of the picture read for this placement; -1 when it draws a held one. */
  feed: number;
  /** The placement whose picture is drawn (itself when read). */
  of: number;
  /** Keep the picture after drawing it: a later placement draws it again. */
  hold: boolean;
  /** Let the held picture `of` go after drawing this placement (its last use). */
  release: boolean;
}

const sameKey = (item: FeedItem) => `${item.size.width}x${item.size.height} ${item.el.src}`;

/**
 * Plans an export's reads: the same photo at the same drawn size is read
 * once and kept for its later placements while the kept pictures fit in
 * `budget` bytes together; past that a placement reads it again. The reads
 * are the feed, in drawing order.
 */
export function planPictures(items: readonly FeedItem[], budget = HOLD_BYTES): { steps: PictureStep[]; reads: FeedItem[] } {
  const nextUse = new Array<number>(items.length).fill(-1);
  const seen = new Map<string, number>();
  for (let i = items.length - 1; i >= 0; i--) {
    const key = sameKey(items[i]!);
    nextUse[i] = seen.get(key) ?? -1;
    seen.set(key, i);
  }
  const held = new Map<string, number>();
  let bytes = 0;
  const steps: PictureStep[] = [];
  const reads: FeedItem[] = [];
  items.forEach((item, i) => {
    const key = sameKey(item);
    const of = held.get(key);
    if (of !== undefined) {
      const release = nextUse[i] === -1;
      if (release) {
        held.delete(key);
        bytes -= bytesOf(item);
      }
      steps.push({ feed: -1, of, hold: false, release });
      return;
    }
    const hold = nextUse[i] !== -1 && bytes + bytesOf(item) <= budget;
    if (hold) {
      held.set(key, i);
      bytes += bytesOf(item);
    }
    steps.push({ feed: reads.length, of: i, hold, release: false });
    reads.push(item);
  });
  return { steps, reads };
}

/** A picture ready to draw, let go with `close`. */
export interface Drawable {
  source: CanvasImageSource;
  width: number;
  height: number;
  close?: () => void;
}

/**
 * The drawing's side of a plan: each placement's picture, read through `take`
 * (by its place in the feed) or the one held for it. A picture that could not
 * be read fails every placement drawing it.
 */
export class PlannedPictures {
  private readonly held = new Map<number, Drawable>();
  private next = 0;

  constructor(
    private readonly steps: readonly PictureStep[],
    private readonly take: (feed: number, width: number, height: number) => Promise<Drawable>,
  ) {}

  /** The picture of the next placement (drawBoard's decoder); `close` after drawing it. */
  readonly decode = async (_el: unknown, width: number, height: number): Promise<Drawable> => {
    const step = this.steps[this.next++];
    if (!step) throw new Error('图片读取失败');
    if (step.feed >= 0) {
      const picture = await this.take(step.feed, width, height);
      if (!step.hold) return picture;
      this.held.set(step.of, picture);
      return { source: picture.source, width: picture.width, height: picture.height };
    }
    const picture = this.held.get(step.of);
    if (!picture) throw new Error('图片读取失败');
    if (!step.release) return { source: picture.source, width: picture.width, height: picture.height };
    this.held.delete(step.of);
    return picture;
  };

  /** Lets every held picture go (the drawing ended, perhaps early). */
  close(): void {
    for (const picture of this.held.values()) picture.close?.();
    this.held.clear();
  }
}
