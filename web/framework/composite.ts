// The host's compositing road: the host decodes a JPEG on disk, blends the
// page's marks onto it source-over (the canvas's arithmetic) and encodes it,
// so no photo-sized pixels cross into the web process. The page asks first
// what the photo is (`photoInfo`) and, when its marks depend on the photo's
// brightness, the means of a few rectangles of a held decode.
import { invoke } from './bridge';
import { DecodeDamaged, DecodeRefused } from './decode';
import { EncodeError, hasSignature, hostQuality, type EncodeType } from './encode';

export interface PhotoInfo {
  width: number;
  height: number;
  orientation: number;
}

export interface CompositeOverlay {
  x: number;
  y: number;
  width: number;
  height: number;
  data: Uint8Array | Uint8ClampedArray;
  premultiplied?: boolean;
  repeat?: { stepX: number; stepY: number };
}

const DAMAGED = 'damaged image: ';
/** What the host's refusal of a held decode says when it let the picture go. */
const LET_GO = 'was let go';

const textOf = (err: unknown) => (typeof err === 'string' ? err : err instanceof Error ? err.message : String(err));

function refusalOf(err: unknown): Error {
  const text = textOf(err);
  return text.startsWith(DAMAGED) ? new DecodeDamaged(text.slice(DAMAGED.length)) : new DecodeRefused(text);
}

const whole = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v > 0;

/**
 * The upright size and EXIF orientation of the JPEG at `source`, read from
 * its header. A file the host leaves to the web view rejects with
 * `DecodeRefused`, damaged data with `DecodeDamaged`.
 */
export async function photoInfo(source: string): Promise<PhotoInfo> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|photo_info', { source });
  } catch (err) {
    throw refusalOf(err);
  }
  const r = (reply ?? {}) as Record<string, unknown>;
  const { width, height, orientation } = r;
  if (!whole(width) || !whole(height) || !whole(orientation) || orientation > 8) throw new DecodeRefused('图片信息无效');
  return { width, height, orientation };
}

/** Decodes the photo and keeps it with the host; the handle is for `regionMeans` and `composite`. */
export async function holdDecode(filePath: string): Promise<{ width: number; height: number; handle: number }> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|decode', { filePath, hold: true });
  } catch (err) {
    throw refusalOf(err);
  }
  const r = (reply ?? {}) as Record<string, unknown>;
  const { width, height, handle } = r;
  if (!whole(width) || !whole(height) || !whole(handle)) throw new DecodeRefused('解码结果无效');
  return { width, height, handle };
}

export function releaseDecode(handle: number): void {
  invoke('plugin:encoder|decode_release', { handle }).catch(() => undefined);
}

/** The mean 0.299 R + 0.587 G + 0.114 B of each region of a held decode; null for a region outside it. */
export async function regionMeans(handle: number, regions: readonly { x: number; y: number; width: number; height: number }[]): Promise<(number | null)[]> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|region_means', { handle, regions: regions.map(({ x, y, width, height }) => ({ x, y, width, height })) });
  } catch (err) {
    if (textOf(err).includes(LET_GO)) throw new DecodeRefused(textOf(err));
    throw err;
  }
  const means = (reply as { means?: unknown } | null)?.means;
  const valid = Array.isArray(means) && means.length === regions.length && means.every((m) => m === null || (typeof m === 'number' && m >= 0 && m <= 255));
  if (!valid) throw new Error('亮度读数无效');
  return means as (number | null)[];
}

/** All overlays' pixels one after another, as the command takes them. */
export function overlayBody(overlays: readonly CompositeOverlay[]): Uint8Array {
  let total = 0;
  for (const o of overlays) {
    if (!(Number.isInteger(o.width) && Number.isInteger(o.height) && o.width > 0 && o.height > 0) || o.data.byteLength !== o.width * o.height * 4) {
      throw new EncodeError(`叠加层尺寸无效: ${o.width}×${o.height}`);
    }
    total += o.data.byteLength;
  }
  const body = new Uint8Array(total);
  let at = 0;
  for (const o of overlays) {
    body.set(o.data, at);
    at += o.data.byteLength;
  }
  return body;
}

export interface CompositeRequest {
  /** The photo: its path, or a held decode (released by the call, whatever its outcome). */
  source: string;
  handle?: number;
  overlays: readonly CompositeOverlay[];
  type: EncodeType;
  /** Web convention (0–1), as `encodeImage` takes it. */
  quality: number;
  /** Written there atomically when given; else the encoded bytes come back. */
  output?: string;
}

async function callComposite(req: CompositeRequest, from: { source: string } | { handle: number }): Promise<unknown> {
  const args: Record<string, unknown> = {
    ...from,
    overlays: req.overlays.map(({ x, y, width, height, premultiplied, repeat }) => ({
      x,
      y,
      width,
      height,
      ...(premultiplied ? { premultiplied: true } : {}),
      ...(repeat ? { repeat: { stepX: repeat.stepX, stepY: repeat.stepY } } : {}),
    })),
    type: req.type,
    data: overlayBody(req.overlays),
  };
  if (req.type !== 'image/png') args.quality = hostQuality(req.quality);
  if (req.output !== undefined) args.output = req.output;
  return invoke('plugin:encoder|composite', args, { lend: true });
}

/**
 * Has the host decode, blend and encode the photo. A held decode the host
 * let go in the meantime is decoded again from the file. Damaged data
 * rejects with `DecodeDamaged`; any other failure with the host's reason.
 */
export async function composite(req: CompositeRequest): Promise<{ written: number } | { bytes: Uint8Array }> {
  let reply: unknown;
  try {
    try {
      reply = await callComposite(req, req.handle !== undefined ? { handle: req.handle } : { source: req.source });
    } catch (err) {
      if (req.handle === undefined || !textOf(err).includes(LET_GO)) throw err;
      reply = await callComposite(req, { source: req.source });
    }
  } catch (err) {
    const text = textOf(err);
    if (text.startsWith(DAMAGED)) throw new DecodeDamaged(text.slice(DAMAGED.length));
    throw new EncodeError(text);
  }
  if (req.output !== undefined) {
    const size = (reply as { size?: unknown } | null)?.size;
    if (!whole(size)) throw new EncodeError('写入结果无效');
    return { written: size };
  }
  const bytes = reply instanceof ArrayBuffer ? new Uint8Array(reply) : reply instanceof Uint8Array ? reply : null;
  if (!bytes || !hasSignature(bytes, req.type)) throw new EncodeError(`编码结果不是 ${req.type}`);
  return { bytes };
}

