// The host road of a batch: for a JPEG the host decodes, a page that offers
// marks has its render worker draw only them, and the host decodes the
// photo, blends the marks and encodes it in one call, so the photo's pixels
// never reach the web process. The composite runs while the photo is
// "drawn", several photos at once on the host's workers (the road writes in
// list order, one file at a time, so a composite at the write would run one
// photo at a time); the write then puts the encoded bytes in place
// atomically. Anything the host refuses
// (not a JPEG, a colour profile, CMYK) or the marks decline goes back to the
// road that draws the whole photo, with the same names, statuses and texts.
// The adjustment page takes the same road with no marks: when every step of
// its configuration is one the host repeats byte for byte, the host applies
// them to the decoded photo inside the same call.
import { encodedSizeOf } from '../adjust/engine';
import { composite, CompositeError, holdDecodedPhoto, photoInfo, regionMeans, releaseDecodedPhoto, type CompositeSource } from '../framework/composite';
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
  /** The photo with its marks, encoded for the output the render was asked for. */
  encoded?: { type: EncodeType; quality: number; bytes: Uint8Array };
}

export interface MarkedRendered extends Rendered {
  marks: HostMarks | null;
}

/** Lets the photo go: a held decode no call used is released. */
export function releaseMarks(r: { marks?: HostMarks | null }): void {
  if (r.marks?.handle !== undefined) void releaseDecodedPhoto(r.marks.handle);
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
  let bytes: Uint8Array;
  try {
    bytes = await composite({ source: path }, [], type, req.quality, { adjust });
  } catch (err) {
    if (err instanceof DecodeRefused || adjustDeclined(err)) return null;
    throw err;
  }
  // The steps may turn or cut the photo: its size is the encoded file's.
  const size = encodedSizeOf(bytes);
  if (!size) throw new CompositeError(`合成结果不是 ${type}`);
  hostRoadTally.composited++;
  return { ...size, marks: { source: path, overlays: [], adjust, encoded: { type, quality: req.quality, bytes } } };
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
    const bytes = await orRefused(onPhoto(marks, (photo) => composite(photo, marks.overlays, type, req.quality)));
    if (!bytes) return null;
    marks.encoded = { type, quality: req.quality, bytes };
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

/** The photo with its marks, encoded as asked: the render's bytes when it was asked the same, else composited again. */
export async function compositeBytes(r: MarkedRendered, type: EncodeType, quality: number): Promise<Uint8Array> {
  const marks = marksOf(r);
  const done = marks.encoded;
  if (done && done.type === type && (type === 'image/png' || done.quality === quality)) return done.bytes;
  return onPhoto(marks, (photo) => composite(photo, marks.overlays, type, quality, marks.adjust ? { adjust: marks.adjust } : {}));
}
