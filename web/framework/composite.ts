// The host's compositing road for a batch export: the page draws only the
// marks (each a small RGBA block the size of its box) and the host decodes
// the photo, blends the blocks onto it source-over with the canvas's
// rounding, encodes and writes it, in one pass on its own workers. The
// photo's pixels never cross into the web process.
//
//   const info = await photoInfo(path);                  // size and orientation, header only
//   const held = await holdDecodedPhoto(path);           // when the marks depend on brightness
//   const means = await regionMeans(held.handle, [{ x, y, width, height }]);
//   await compositeToFile({ handle: held.handle }, overlays, 'image/jpeg', 0.9, outPath);
//
// A held decode is let go by the composite that names it, whatever its
// outcome, or by `releaseDecodedPhoto`. Photos the host does not decode (not
// a JPEG, CMYK, an embedded colour profile) are refused with `DecodeRefused`
// exactly as `decodeImageInto` refuses them, so the caller keeps the page's
// own road for them; damaged data fails with `DecodeDamaged`.
//
// `compositeKept` leaves the encoded file with the host under a handle, so
// it never crosses the page: `writeEncoded` writes it atomically (after a
// header the page rebuilt, when it gives one) and lets it go, `readEncoded`
// gives its first bytes, `releaseEncoded` lets it go unwritten. The host
// keeps a bounded number of them and lets the oldest go first; a call naming
// one it no longer has rejects with `EncodedGone`.
//
// Every overlay's pixels travel in one raw body (the blocks end to end, in
// order), never as JSON numbers. Quality follows the web convention (0–1),
// as `encodeImage` does.
import { invoke } from './bridge';
import { decodeRefusalOf, DecodeRefused } from './decode';
import { hasSignature, hostQuality, ENCODE_TYPES, type EncodeType } from './encode';

export class CompositeError extends Error {
  override name = 'CompositeError';
}

/** The host no longer has the encoded file a call named (let go, or never kept). */
export class EncodedGone extends Error {
  override name = 'EncodedGone';
}

/** An encoded file left with the host. */
export interface KeptFile {
  handle: number;
  width: number;
  height: number;
  /** Its length in bytes. */
  size: number;
}

export interface PhotoInfo {
  /** Upright size (EXIF orientation applied). */
  width: number;
  height: number;
  /** EXIF orientation, 1–8. */
  orientation: number;
}

export interface Region {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Overlay {
  /** Placement in the upright photo, whole pixels; may reach outside it. */
  x: number;
  y: number;
  width: number;
  height: number;
  /** width × height × 4 bytes, rows top to bottom. */
  data: Uint8Array | Uint8ClampedArray;
  /** As a canvas keeps its pixels; default: straight, as getImageData gives them. */
  premultiplied?: boolean;
  /**
   * How a premultiplied block is blended: 'divide' (default) rounds
   * s + d·(255 − a) / 255, as the canvas blends shadows and turned pictures;
   * 'shift' takes s + ⌊d·(256 − a) / 256⌋, as it blends solid fills and text.
   */
  blend?: 'divide' | 'shift';
  /** Drawn at x + i·stepX, y + j·stepY for every whole i, j whose copy meets the photo. */
  repeat?: { stepX: number; stepY: number };
}

/** The photo: its path (a JPEG the host decodes), or a held decode, let go by the call. */
export type CompositeSource = { source: string } | { handle: number };

export interface CompositeOptions {
  /**
   * The adjustment page's configuration record, applied on the host before
   * the marks (placements are in the adjusted picture); a step the host does
   * not draw as the page does is refused (`CompositeError`, naming `adjust`).
   */
  adjust?: unknown;
  /**
   * The caller leaves the overlays' pixels untouched until the call settles,
   * so the channel may copy them off the page's thread. Overlays that do not
   * already lie end to end, in order, in one buffer are gathered
   * into a buffer of the call's own, which is always lent.
   */
  lendPixels?: boolean;
}

const whole = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v);
const positive = (v: unknown): v is number => whole(v) && v > 0;
const textOf = (err: unknown) => (typeof err === 'string' ? err : err instanceof Error ? err.message : String(err));

/** The upright size and EXIF orientation of the JPEG at `path`, read from its header. */
export async function photoInfo(path: string): Promise<PhotoInfo> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|photo_info', { source: path });
  } catch (err) {
    throw decodeRefusalOf(err);
  }
  const { width, height, orientation } = (reply ?? {}) as Record<string, unknown>;
  if (!positive(width) || !positive(height) || !whole(orientation) || orientation < 1 || orientation > 8) {
    throw new DecodeRefused('图片信息无效');
  }
  return { width, height, orientation };
}

export interface HeldPhoto {
  width: number;
  height: number;
  handle: number;
}

/** Decodes the photo at `path` on the host and keeps its pixels there, named by the handle. */
export async function holdDecodedPhoto(path: string): Promise<HeldPhoto> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|decode', { filePath: path, hold: true });
  } catch (err) {
    throw decodeRefusalOf(err);
  }
  const { width, height, handle } = (reply ?? {}) as Record<string, unknown>;
  if (!positive(width) || !positive(height) || !positive(handle)) throw new DecodeRefused('解码结果无效');
  return { width, height, handle };
}

/** Lets a held decode go without compositing it (never fails). */
export function releaseDecodedPhoto(handle: number): Promise<void> {
  return invoke('plugin:encoder|decode_release', { handle }).then(
    () => undefined,
    () => undefined,
  );
}

/**
 * The mean brightness (0.299 R + 0.587 G + 0.114 B) of each region of a held
 * decode, cut to the photo in whole pixels as `clampRect` does; null for a
 * region with nothing left.
 */
export async function regionMeans(handle: number, regions: readonly Region[]): Promise<(number | null)[]> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|region_means', {
      handle,
      regions: regions.map(({ x, y, width, height }) => ({ x, y, width, height })),
    });
  } catch (err) {
    throw failureOf(err);
  }
  const means = (reply as { means?: unknown } | null)?.means;
  if (
    !Array.isArray(means) ||
    means.length !== regions.length ||
    !means.every((m) => m === null || (typeof m === 'number' && Number.isFinite(m)))
  ) {
    throw new CompositeError('亮度结果无效');
  }
  return means as (number | null)[];
}

/** The overlays' pixels as one view when they already lie end to end, in order, in one buffer. */
function packedBody(overlays: readonly Overlay[]): Uint8Array | null {
  const first = overlays[0].data;
  let end = first.byteOffset;
  for (const o of overlays) {
    if (o.data.buffer !== first.buffer || o.data.byteOffset !== end) return null;
    end += o.data.byteLength;
  }
  return new Uint8Array(first.buffer, first.byteOffset, end - first.byteOffset);
}

/** The overlays' placements, and their pixels end to end as the one body. */
function bodyOf(overlays: readonly Overlay[], lendPixels: boolean): { list: unknown[]; body: Uint8Array | null; lend: boolean } {
  let total = 0;
  const list = overlays.map((o, i) => {
    if (![o.x, o.y].every(whole) || !positive(o.width) || !positive(o.height)) {
      throw new CompositeError(`标记 ${i} 的位置或尺寸无效`);
    }
    if (o.data.byteLength !== o.width * o.height * 4) {
      throw new CompositeError(`标记 ${i} 的像素长度不符: ${o.data.byteLength} ≠ ${o.width}×${o.height}×4`);
    }
    if (o.repeat && !(positive(o.repeat.stepX) && positive(o.repeat.stepY))) {
      throw new CompositeError(`标记 ${i} 的平铺间距无效`);
    }
    total += o.data.byteLength;
    const entry: Record<string, unknown> = { x: o.x, y: o.y, width: o.width, height: o.height };
    if (o.premultiplied) entry.premultiplied = true;
    if (o.blend === 'shift') entry.blend = 'shift';
    if (o.repeat) entry.repeat = { stepX: o.repeat.stepX, stepY: o.repeat.stepY };
    return entry;
  });
  if (overlays.length === 0) return { list, body: null, lend: false };
  const view = (d: Uint8Array | Uint8ClampedArray) => new Uint8Array(d.buffer, d.byteOffset, d.byteLength);
  const packed = packedBody(overlays);
  if (packed) return { list, body: packed, lend: lendPixels };
  const body = new Uint8Array(total);
  let at = 0;
  for (const o of overlays) {
    body.set(view(o.data), at);
    at += o.data.byteLength;
  }
  return { list, body, lend: true };
}

/** How a failed composite is reported: the photo's own refusals as `decodeImageInto` reports them. */
function failureOf(err: unknown): Error {
  const text = textOf(err);
  const decoded = decodeRefusalOf(err);
  // Damaged data fails the photo; a held decode let go, or a photo the host
  // does not decode, leaves the page's own road open.
  if (decoded.name === 'DecodeDamaged') return decoded;
  if (text.includes('was let go') || /^(not a JPEG|CMYK JPEG|JPEG with an ICC profile|image too large)/.test(text)) {
    return new DecodeRefused(text);
  }
  return new CompositeError(text);
}

/** Where the encoded file goes: to a path, kept on the host, or back as the reply. */
type CompositeTarget = { output: string } | { keep: true } | null;

async function callComposite(
  photo: CompositeSource,
  overlays: readonly Overlay[],
  type: EncodeType,
  quality: number,
  target: CompositeTarget,
  options: CompositeOptions,
): Promise<unknown> {
  if (!ENCODE_TYPES.includes(type)) throw new CompositeError(`不支持的图片格式: ${String(type)}`);
  const handle = 'handle' in photo ? photo.handle : undefined;
  let packed: ReturnType<typeof bodyOf>;
  try {
    packed = bodyOf(overlays, options.lendPixels === true);
  } catch (err) {
    // The call lets its held decode go whatever its outcome, this one too.
    if (handle !== undefined) void releaseDecodedPhoto(handle);
    throw err;
  }
  const args: Record<string, unknown> = { ...photo, overlays: packed.list, type };
  if (type !== 'image/png') args.quality = hostQuality(quality);
  if (options.adjust !== undefined) args.adjust = options.adjust;
  if (target) Object.assign(args, target);
  if (packed.body) args.data = packed.body;
  try {
    return await invoke('plugin:encoder|composite', args, { lend: packed.lend });
  } catch (err) {
    throw failureOf(err);
  }
}

/**
 * Blends the overlays onto the photo, encodes it and writes it to `output`
 * (absolute, the type's extension; missing folders made; never half-written).
 */
export async function compositeToFile(
  photo: CompositeSource,
  overlays: readonly Overlay[],
  type: EncodeType,
  quality: number,
  output: string,
  options: CompositeOptions = {},
): Promise<{ width: number; height: number; size: number }> {
  const reply = await callComposite(photo, overlays, type, quality, { output }, options);
  const { width, height, size } = (reply ?? {}) as Record<string, unknown>;
  if (!positive(width) || !positive(height) || !positive(size)) throw new CompositeError('写入结果无效');
  return { width, height, size };
}

/** Blends the overlays onto the photo and gives the encoded file's bytes (signature checked). */
export async function composite(
  photo: CompositeSource,
  overlays: readonly Overlay[],
  type: EncodeType,
  quality: number,
  options: CompositeOptions = {},
): Promise<Uint8Array> {
  const reply = await callComposite(photo, overlays, type, quality, null, options);
  const bytes =
    reply instanceof ArrayBuffer
      ? new Uint8Array(reply)
      : ArrayBuffer.isView(reply)
        ? new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength)
        : null;
  if (!bytes || !hasSignature(bytes, type)) throw new CompositeError(`合成结果不是 ${type}`);
  return bytes;
}

/** Blends the overlays onto the photo and encodes it, leaving the file with the host (see `writeEncoded`). */
export async function compositeKept(
  photo: CompositeSource,
  overlays: readonly Overlay[],
  type: EncodeType,
  quality: number,
  options: CompositeOptions = {},
): Promise<KeptFile> {
  const reply = await callComposite(photo, overlays, type, quality, { keep: true }, options);
  const { width, height, size, handle } = (reply ?? {}) as Record<string, unknown>;
  if (!positive(width) || !positive(height) || !positive(size) || !positive(handle)) throw new CompositeError('合成结果无效');
  return { handle, width, height, size };
}

/** A failed call on a kept file: `EncodedGone` when the host no longer has it. */
function keptFailureOf(err: unknown): Error {
  const text = textOf(err);
  return text.startsWith('no encoded file') ? new EncodedGone(text) : new Error(text);
}

/** The first `length` bytes of a kept file (all of a shorter one); the host keeps it. */
export async function readEncoded(handle: number, length: number): Promise<Uint8Array> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|encoded_read', { handle, length });
  } catch (err) {
    throw keptFailureOf(err);
  }
  if (reply instanceof ArrayBuffer) return new Uint8Array(reply);
  if (ArrayBuffer.isView(reply)) return new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
  throw new CompositeError('读取结果无效');
}

/**
 * Writes a kept file to `output` (absolute, its type's extension; missing
 * folders made; never half-written) and lets it go, whatever the outcome.
 * `head`: bytes written in place of the file's first `from` bytes.
 */
export async function writeEncoded(handle: number, output: string, head?: { bytes: Uint8Array; from: number }): Promise<void> {
  const args: Record<string, unknown> = { handle, output };
  if (head) {
    args.from = head.from;
    args.data = head.bytes;
  }
  try {
    await invoke('plugin:encoder|encoded_write', args);
  } catch (err) {
    throw keptFailureOf(err);
  }
}

/** Lets a kept file go unwritten (never fails). */
export function releaseEncoded(handle: number): Promise<void> {
  return invoke('plugin:encoder|encoded_release', { handle }).then(
    () => undefined,
    () => undefined,
  );
}
