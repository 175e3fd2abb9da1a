// A photo replaced by its edited version keeps its EXIF: the camera, the
// dates, the position and the rights stay with the file. Only what the new
// pixels made untrue changes: they are upright (Orientation 1), their size
// may differ, and the old thumbnail shows the old picture.
//
// The colour profile goes with the pixels only where they are still in its
// space. The host's decoder leaves every file with a profile to the web
// view, whose JPEG decoder converts the picture into sRGB (the written
// pixels are then sRGB, which a file without a profile already means), while
// its WebP decoder leaves the stored values as they are (the profile still
// describes them and is kept).
import { findTiffBlock, isJpegBytes, MAX_TIFF_BYTES, parseJpegLayout, rebuildJpeg } from './jpeg';
import { TAG } from './tags';
import { dumpExifReport, loadExif, shortEntry, TYPE_LONG, TYPE_SHORT, type ExifDirectories, type TiffEntry } from './tiff';
import { isWebpBytes, webpChunks, webpIccProfile, webpTiffBlock, webpWithExif } from './webp';

export interface CarriedExif {
  bytes: Uint8Array;
  /** The source had EXIF and the output now holds it. */
  carried: boolean;
  makerNoteMoved: boolean;
}

const PIXEL_X = 40962;
const PIXEL_Y = 40963;
const IMAGE_WIDTH = 256;
const IMAGE_LENGTH = 257;

/** The TIFF block of a JPEG or WebP file, or null (no EXIF, another format, or a broken container). */
export function tiffBlockOf(file: Uint8Array): Uint8Array | null {
  try {
    if (isJpegBytes(file)) return findTiffBlock(file);
    if (isWebpBytes(file)) return webpTiffBlock(file);
  } catch {
    // A container too broken to walk carries nothing.
  }
  return null;
}

function longEntry(value: number, order: ExifDirectories['order']): TiffEntry {
  const data = new Uint8Array(4);
  new DataView(data.buffer).setUint32(0, value, order === 'II');
  return { type: TYPE_LONG, count: 1, data };
}

/** A size entry in the type the source used for it when the value fits, else LONG. */
function sizeEntry(old: TiffEntry | undefined, value: number, order: ExifDirectories['order']): TiffEntry {
  return old?.type === TYPE_SHORT && value <= 0xffff ? shortEntry([value], order) : longEntry(value, order);
}

/** The source's directories made true for upright pixels of the new size. */
export function exifForNewPixels(tiff: Uint8Array, width: number, height: number): ExifDirectories {
  const dirs = loadExif(tiff);
  dirs.ifd0.set(TAG.orientation, shortEntry([1], dirs.order));
  for (const [dir, tag, value] of [
    [dirs.exif, PIXEL_X, width],
    [dirs.exif, PIXEL_Y, height],
    [dirs.ifd0, IMAGE_WIDTH, width],
    [dirs.ifd0, IMAGE_LENGTH, height],
  ] as const) {
    // The first directory names a size only when the source did; the Exif directory always.
    if (dir === dirs.ifd0 && !dir.has(tag)) continue;
    if (dir === dirs.exif && dirs.exif.size === 0) continue;
    dir.set(tag, sizeEntry(dir.get(tag), value, dirs.order));
  }
  return dirs;
}

/**
 * The encoded output (JPEG or WebP) with the source file's EXIF carried
 * over; any other output, or a source without readable EXIF, comes back as
 * it was.
 */
export function carryExif(source: Uint8Array, output: Uint8Array, width: number, height: number): CarriedExif {
  const unchanged = { bytes: output, carried: false, makerNoteMoved: false };
  const tiff = tiffBlockOf(source);
  let dirs: ExifDirectories | null = null;
  try {
    dirs = tiff && exifForNewPixels(tiff, width, height);
  } catch {
    // An unreadable block carries nothing.
  }
  if (isJpegBytes(output)) {
    if (!dirs) return unchanged;
    const { tiff: block, makerNoteMoved } = dumpExifReport(dirs, MAX_TIFF_BYTES);
    if (block.length > MAX_TIFF_BYTES) return unchanged;
    return { bytes: rebuildJpeg(output, parseJpegLayout(output), { tiff: block }), carried: true, makerNoteMoved };
  }
  if (isWebpBytes(output)) {
    let icc: Uint8Array | null = null;
    try {
      icc = isWebpBytes(source) ? webpIccProfile(source) : null;
    } catch {
      // A broken container keeps no profile.
    }
    if (!dirs && !icc) return unchanged;
    const dumped = dirs ? dumpExifReport(dirs) : null;
    return { bytes: webpWithExif(output, dumped?.tiff ?? null, width, height, icc), carried: dirs !== null, makerNoteMoved: dumped?.makerNoteMoved ?? false };
  }
  return unchanged;
}


/** The EXIF of a JPEG whose scan stays where it is: its new header, and where in the file the rest starts. */
export interface CarriedHead {
  head: Uint8Array;
  from: number;
  carried: boolean;
  makerNoteMoved: boolean;
}

/**
 * `carryExif` for an encoded JPEG of which only the first bytes are at hand
 * (it stays where it is, the host, say): the header with the source's EXIF
 * carried in, which takes the place of the file's bytes before `from`.
 * Null when the bytes do not reach the start of the scan.
 */
export function carryExifIntoHead(source: Uint8Array, first: Uint8Array, width: number, height: number): CarriedHead | null {
  let scanStart: number;
  try {
    scanStart = parseJpegLayout(first, false).scanStart;
  } catch {
    return null;
  }
  if (scanStart + 2 > first.length || first[scanStart] !== 0xff || first[scanStart + 1] !== 0xda) return null;
  // Cut just past the scan's marker: the header is rebuilt, the marker copied after it.
  const carried = carryExif(source, first.subarray(0, scanStart + 2), width, height);
  return { head: carried.bytes.subarray(0, carried.bytes.length - 2), from: scanStart, carried: carried.carried, makerNoteMoved: carried.makerNoteMoved };
}

const u16be = (b: Uint8Array, at: number) => (b[at] << 8) | b[at + 1];
const u24le = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
const u32be = (b: Uint8Array, at: number) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
// Start-of-frame markers: every 0xC0–0xCF except DHT, JPG and DAC.
const isFrameMarker = (m: number) => m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc;

/**
 * The picture size an encoded JPEG, PNG or WebP file declares in its header,
 * or null when the header is missing, cut short or declares no pixels.
 */
export function encodedSizeOf(file: Uint8Array): { width: number; height: number } | null {
  const sized = (width: number, height: number) => (width > 0 && height > 0 ? { width, height } : null);
  try {
    if (isJpegBytes(file)) {
      const frame = parseJpegLayout(file, false).segments.find((s) => isFrameMarker(s.marker));
      if (!frame || frame.payload + 5 > frame.end) return null;
      return sized(u16be(file, frame.payload + 3), u16be(file, frame.payload + 1));
    }
    if (file.length >= 24 && PNG_SIGNATURE.every((v, i) => file[i] === v) && String.fromCharCode(...file.subarray(12, 16)) === 'IHDR') {
      return sized(u32be(file, 16), u32be(file, 20));
    }
    if (isWebpBytes(file)) {
      const chunk = webpChunks(file)[0];
      if (!chunk) return null;
      const at = chunk.payload;
      if (chunk.fourcc === 'VP8X' && chunk.size >= 10) return sized(u24le(file, at + 4) + 1, u24le(file, at + 7) + 1);
      if (chunk.fourcc === 'VP8 ' && chunk.size >= 10 && file[at + 3] === 0x9d && file[at + 4] === 0x01 && file[at + 5] === 0x2a) {
        return sized((file[at + 6] | (file[at + 7] << 8)) & 0x3fff, (file[at + 8] | (file[at + 9] << 8)) & 0x3fff);
      }
      if (chunk.fourcc === 'VP8L' && chunk.size >= 5 && file[at] === 0x2f) {
        const bits = (file[at + 1] | (file[at + 2] << 8) | (file[at + 3] << 16) | (file[at + 4] << 24)) >>> 0;
        return sized((bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1);
      }
    }
  } catch {
    // A container too broken to walk declares nothing.
  }
  return null;
}
