// The host road of a batch: for a JPEG the host decodes, a page that offers
// marks has its render worker draw only them, and the host decodes the
// photo, blends the marks and encodes it in one call, so the photo's pixels
// never reach the web process. The composite runs while the photo is
// "drawn", several photos at once on the host's workers (the road writes in
// list order, one file at a time, so a composite at the write would run one
// photo at a time). The encoded file stays with the host until the write
// asks the host to put it in place atomically, so it never crosses the page
// (a file the host let go meanwhile is composited again). Anything the host refuses
// (not a JPEG, a colour profile, CMYK) or the marks decline goes back to the
// road that draws the whole photo, with the same names, statuses and texts.
// The adjustment page takes the same road with no marks: when every step of
// its configuration is one the host repeats byte for byte, the host applies
// them to the decoded photo inside the same call.
import { carryExif, carryExifIntoHead, type CarriedExif } from '../adjust/engine';
import {
  composite,
  CompositeError,
  compositeKept,
  EncodedGone,
  holdDecodedPhoto,
  photoInfo,
  readEncoded,
  regionMeans,
  releaseDecodedPhoto,
  releaseEncoded,
  writeEncoded,
  type CompositeSource,
  type KeptFile,
} from '../framework/composite';
import { DecodeRefused } from '../framework/decode';
import type { EncodeType } from '../framework/encode';
import type { MarkOverlay, MarkRect } from '../library/model';
import { encodeTypeOf } from './plan';
import type { Rendered, RenderRequest } from './road';
import type { RenderPool } from './renderPool';

/** A photo left with the host, and the marks to blend onto it. */
export interface HostMarks {
  source: string;
  /** A held decode (the brightness was read from it); used once, by the first composite. */
  handle?: number;
  overlays: MarkOverlay[];
  /** The adjustment page's steps, applied by the host to the upright photo before any marks. */
  adjust?: object;
  /** The photo with its marks, encoded for the output the render was asked for and kept by the host. */
  kept?: { type: EncodeType; quality: number; file: KeptFile };
}

export interface MarkedRendered extends Rendered {
  marks: HostMarks | null;
}

/** Lets the photo go: a held decode no call used and an encoded file not written are released. */
export function releaseMarks(r: { marks?: HostMarks | null }): void {
  if (r.marks?.handle !== undefined) void releaseDecodedPhoto(r.marks.handle);
  if (r.marks?.kept) void releaseEncoded(r.marks.kept.file.handle);
  r.marks = null;
}

/** Photos the host composited since the count was last reset (read by the end-to-end tests' probe). */
export const hostRoadTally = { composited: 0 };

/** Whether a refusal sends the photo back to the whole-photo road. */
async function orRefused<T>(work: Promise<T>): Promise<T | null> {
  try {
    return await work;
  } catch (err) {
    if (err instanceof DecodeRefused) return null;
    throw err;
  }
}

/**
 * Whether the host declined the adjustment steps for this photo: a step its
 * parser does not draw as the page does, or what only the photo's size
 * reveals (a free crop past the picture's edge with colour steps, a border
 * stroke exactly as wide or as high as the picture).
 */
function adjustDeclined(err: unknown): boolean {
  const m = err instanceof CompositeError ? err.message : '';
  return m.includes('`adjust`') || m.includes('free crop reaches past') || m.includes('border stroke as wide');
}

/**
 * The JPEG at `path` with the adjustment page's steps applied and encoded by
 * the host, or null when the page's configuration or this photo keeps the
 * whole-photo road. Rejects as that road would for damaged data.
 */
export async function renderAdjusted(req: RenderRequest, path: string): Promise<{ width: number; height: number; marks: HostMarks } | null> {
  const adjust = req.page.hostAdjust?.(req.config);
  if (!adjust) return null;
  const type = encodeTypeOf(req.format);
  let file: KeptFile;
  try {
    file = await compositeKept({ source: path }, [], type, req.quality, { adjust });
  } catch (err) {
    if (err instanceof DecodeRefused || adjustDeclined(err)) return null;
    throw err;
  }
  hostRoadTally.composited++;
  // The steps may turn or cut the photo: its size is the encoded file's.
  return { width: file.width, height: file.height, marks: { source: path, overlays: [], adjust, kept: { type, quality: req.quality, file } } };
}

/**
 * The marks of the JPEG at `path` drawn by the page's render worker, or null
 * when the photo takes the whole-photo road. Rejects as that road would for
 * damaged data or a mark that fails to draw.
 */
export async function renderMarks(
  req: RenderRequest,
  path: string,
  pool: Pick<RenderPool, 'render'>,
): Promise<{ width: number; height: number; marks: HostMarks } | null> {
  const offered = req.page.marks?.settings(req.config);
  if (!offered) return null;
  const info = await orRefused(photoInfo(path));
  if (!info) return null;
  const { width, height, orientation } = info;
  let handle: number | undefined;
  try {
    let regions: MarkRect[] = [];
    let means: (number | null)[] = [];
    if (offered.brightness) {
      const plan = await pool.render({ marksPlan: { width, height }, settings: offered.settings }, []);
      if (!('regions' in plan)) return null;
      regions = plan.regions;
      if (regions.length > 0) {
        const held = await orRefused(holdDecodedPhoto(path));
        if (!held) return null;
        handle = held.handle;
        if (held.width !== width || held.height !== height) return null;
        const read = await orRefused(regionMeans(handle, regions));
        if (!read) return null;
        means = read;
      }
    }
    const reply = await pool.render({ marks: { width, height, orientation, regions, means }, settings: offered.settings }, []);
    if (!('overlays' in reply) || !reply.overlays) return null;
    const marks: HostMarks = { source: path, handle, overlays: reply.overlays };
    handle = undefined;
    const type = encodeTypeOf(req.format);
    // The page never writes into the marks: the channel may copy them off the page's thread.
    const file = await orRefused(onPhoto(marks, (photo) => compositeKept(photo, marks.overlays, type, req.quality, { lendPixels: true })));
    if (!file) return null;
    marks.kept = { type, quality: req.quality, file };
    hostRoadTally.composited++;
    return { width, height, marks };
  } finally {
    if (handle !== undefined) void releaseDecodedPhoto(handle);
  }
}

function marksOf(r: MarkedRendered): HostMarks {
  if (!r.marks) throw new Error('图片数据已释放');
  return r.marks;
}

/** The held decode, handed to one call only: the host lets it go whatever that call's outcome. */
function takeHandle(marks: HostMarks): number | undefined {
  const handle = marks.handle;
  marks.handle = undefined;
  return handle;
}

/**
 * Runs a composite on the held decode when there is one, else on the file.
 * A held decode the host let go in the meantime (it bounds what it holds)
 * is decoded again from the file: the same pixels the brightness was read from.
 */
async function onPhoto<T>(marks: HostMarks, call: (photo: CompositeSource) => Promise<T>): Promise<T> {
  const handle = takeHandle(marks);
  if (handle === undefined) return call({ source: marks.source });
  try {
    return await call({ handle });
  } catch (err) {
    if (!(err instanceof DecodeRefused)) throw err;
    return call({ source: marks.source });
  }
}

/** The kept file when it is the one asked for (handed to one call only), else none. */
function takeKept(marks: HostMarks, type: EncodeType, quality: number): KeptFile | undefined {
  const kept = marks.kept;
  if (!kept || kept.type !== type || (type !== 'image/png' && kept.quality !== quality)) return undefined;
  marks.kept = undefined;
  return kept.file;
}

/** Composites again for another type or quality, or when the host let the kept file go. */
function compositeAgain(marks: HostMarks, type: EncodeType, quality: number): Promise<Uint8Array> {
  return onPhoto(marks, (photo) => composite(photo, marks.overlays, type, quality, { lendPixels: true, ...(marks.adjust ? { adjust: marks.adjust } : {}) }));
}

/** The photo with its marks, encoded as asked: the render's file when it was asked the same, else composited again. */
export async function compositeBytes(r: MarkedRendered, type: EncodeType, quality: number): Promise<Uint8Array> {
  const marks = marksOf(r);
  const kept = takeKept(marks, type, quality);
  if (kept) {
    try {
      return await readEncoded(kept.handle, kept.size);
    } catch (err) {
      if (!(err instanceof EncodedGone)) throw err;
    } finally {
      void releaseEncoded(kept.handle);
    }
  }
  return compositeAgain(marks, type, quality);
}

/** What a write did: whether the host wrote, and the EXIF carried over for an overwrite. */
export interface MarkedWrite {
  written: boolean;
  carried?: Pick<CarriedExif, 'makerNoteMoved'>;
}

/** Read from a kept JPEG for its header: far past what an encoder writes before its scan. */
const HEAD_BYTES = 64 << 10;

/**
 * Writes the photo with its marks to `path` atomically. The file the render
 * left with the host is written there without crossing the page; replacing
 * its source (`source`: the source file's bytes) it first takes the source's
 * EXIF, a JPEG in a header the page rebuilds from the file's first bytes.
 * A file the host no longer has is composited again and written from here.
 */
export async function writeMarked(
  r: MarkedRendered,
  path: string,
  type: EncodeType,
  quality: number,
  write: (bytes: Uint8Array) => Promise<boolean>,
  source?: () => Promise<Uint8Array>,
): Promise<MarkedWrite> {
  const marks = marksOf(r);
  let read: Promise<Uint8Array> | undefined;
  const sourceBytes = source && (() => (read ??= source()));
  const kept = type === 'image/jpeg' || !sourceBytes ? takeKept(marks, type, quality) : undefined;
  if (kept) {
    // A write that names the file lets it go whatever its outcome; before one, this does.
    let named = false;
    try {
      if (!sourceBytes) {
        named = true;
        await writeEncoded(kept.handle, path);
        return { written: true };
      }
      const head = carryExifIntoHead(await sourceBytes(), await readEncoded(kept.handle, HEAD_BYTES), r.width, r.height);
      if (head) {
        named = true;
        await writeEncoded(kept.handle, path, { bytes: head.head, from: head.from });
        return { written: true, carried: head };
      }
      // A header past the bytes read: the whole file comes over, as without a kept one.
      marks.kept = { type, quality, file: kept };
    } catch (err) {
      if (!(err instanceof EncodedGone)) throw err;
    } finally {
      if (!named && marks.kept?.file !== kept) void releaseEncoded(kept.handle);
    }
  }
  const bytes = await compositeBytes(r, type, quality);
  if (!sourceBytes) return { written: await write(bytes) };
  const carried = carryExif(await sourceBytes(), bytes, r.width, r.height);
  return { written: await write(carried.bytes), carried };
}
