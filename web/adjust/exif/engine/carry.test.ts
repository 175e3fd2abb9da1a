// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { carryExif, carryExifIntoHead, encodedSizeOf } from './carry';
import { readExifFields } from './exifService';
import { webpChunks } from './webp';
import { asc, buildJpeg, buildTiff, exifSegment, jpegWithTiff, long, richTiff, short, tiffWithAbsoluteNote, tinyJpeg, tinyWebp, type TiffSpec } from '../testing/fixtures';
import { isExifPayload, isIccPayload, isXmpPayload, onlyTiff, walkSegments, walkTiff, type RawEntry } from '../testing/walker';

const WEBP_PLAIN = tinyWebp(false);
const WEBP_ALPHA = tinyWebp(true);

/** A camera file: orientation 6, pixel sizes, a thumbnail, XMP and a colour profile. */
function cameraSpec(order: 'II' | 'MM'): TiffSpec {
  const spec = richTiff(order);
  return { ...spec, exif: { ...spec.exif, 40962: short(6000), 40963: long(4000) } };
}

const tag = (entries: RawEntry[], t: number) => entries.find((e) => e.tag === t);
const u = (e: { data: Uint8Array } | undefined, le: boolean) => {
  const v = new DataView(e!.data.buffer);
  return e!.data.length === 2 ? v.getUint16(0, le) : v.getUint32(0, le);
};

function riffChunk(fourcc: string, payload: Uint8Array): number[] {
  const head = [...fourcc].map((c) => c.charCodeAt(0));
  const n = payload.length;
  return [...head, n & 255, (n >> 8) & 255, (n >> 16) & 255, n >>> 24, ...payload, ...(n & 1 ? [0] : [])];
}

/**
 * A WebP source: the TIFF block in an EXIF chunk (with or without the
 * "Exif\0\0" some writers put in front) and optionally a colour profile.
 */
function webpSource(tiff: Uint8Array | null, prefixed: boolean, icc?: Uint8Array): Uint8Array {
  const exif = tiff ? riffChunk('EXIF', prefixed ? new Uint8Array([0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff]) : tiff) : [];
  const body = [...(icc ? riffChunk('ICCP', icc) : []), ...WEBP_PLAIN.subarray(12), ...exif];
  const out = new Uint8Array([...WEBP_PLAIN.subarray(0, 12), ...body]);
  new DataView(out.buffer).setUint32(4, 4 + body.length, true);
  return out;
}

const PROFILE = new Uint8Array(Array.from({ length: 131 }, (_, i) => (i * 7) & 255));

describe('carrying a replaced photo\'s EXIF into the new file', () => {
  it.each(['II', 'MM'] as const)('%s JPEG into a JPEG: upright, new size, no thumbnail, no profile, the rest kept', (order) => {
    const source = buildJpeg({ tiff: cameraSpec(order), xmp: true, icc: true });
    const output = tinyJpeg();
    const { bytes, carried, makerNoteMoved } = carryExif(source, output, 16, 8);
    expect(carried).toBe(true);
    expect(makerNoteMoved).toBe(false);
    const t = walkTiff(onlyTiff(bytes));
    const le = order === 'II';
    expect(u(tag(t.ifd0, 274), le)).toBe(1);
    expect([u(tag(t.exif, 40962), le), u(tag(t.exif, 40963), le)]).toEqual([16, 8]);
    expect(t.next).toBe(0);
    expect(readExifFields(bytes)).toMatchObject({ make: 'MakerCo', artist: 'Li Lei', datetimeOriginal: '2023-04-05 06:07:09', gpsLatitude: 31.230400, iso: 400 });
    const segments = walkSegments(bytes).segments;
    expect(segments.some((s) => isIccPayload(s.payload) || isXmpPayload(s.payload))).toBe(false);
    // The encoder's own segments and scan are untouched.
    const plain = walkSegments(output);
    expect(Buffer.from(bytes.subarray(walkSegments(bytes).sos)).equals(Buffer.from(output.subarray(plain.sos)))).toBe(true);
    expect(segments.filter((s) => !isExifPayload(s.payload)).map((s) => s.marker)).toEqual(plain.segments.map((s) => s.marker));
  });

  it('a size past a SHORT is written as a LONG', () => {
    const { bytes } = carryExif(buildJpeg({ tiff: cameraSpec('MM') }), tinyJpeg(), 70_000, 8);
    const e = tag(walkTiff(onlyTiff(bytes)).exif, 40962)!;
    expect(e.type).toBe(4);
    expect(u(e, false)).toBe(70_000);
  });

  it('names the size in the first directory only where the source did', () => {
    const withSize = buildJpeg({ tiff: { order: 'II', ifd0: { 256: short(6000), 257: short(4000), 271: asc('M') } } });
    expect(walkTiff(onlyTiff(carryExif(withSize, tinyJpeg(), 16, 8).bytes)).ifd0.filter((e) => e.tag === 256 || e.tag === 257).map((e) => u(e, true))).toEqual([16, 8]);
    const without = buildJpeg({ tiff: { order: 'II', ifd0: { 271: asc('M') } } });
    expect(tag(walkTiff(onlyTiff(carryExif(without, tinyJpeg(), 16, 8).bytes)).ifd0, 256)).toBeUndefined();
  });

  it('keeps a maker note with absolute offsets where the camera put it', () => {
    const { tiff, noteAt } = tiffWithAbsoluteNote(cameraSpec('II'));
    const { bytes, makerNoteMoved } = carryExif(jpegWithTiff(tiff), tinyJpeg(), 16, 8);
    expect(makerNoteMoved).toBe(false);
    expect(tag(walkTiff(onlyTiff(bytes)).exif, 37500)).toMatchObject({ at: noteAt });
  });

  it.each([
    ['a simple WebP', WEBP_PLAIN, 0x08],
    ['a WebP with alpha', WEBP_ALPHA, 0x18],
  ])('into %s: an extended header announcing EXIF, the picture, then the EXIF chunk', (_name, output, flags) => {
    const source = buildJpeg({ tiff: cameraSpec('II') });
    const { bytes, carried } = carryExif(source, output, 16, 8);
    expect(carried).toBe(true);
    const chunks = webpChunks(bytes);
    const names = chunks.map((c) => c.fourcc);
    expect(names[0]).toBe('VP8X');
    expect(names.at(-1)).toBe('EXIF');
    expect(names.filter((n) => n !== 'VP8X' && n !== 'EXIF')).toEqual(webpChunks(output).map((c) => c.fourcc).filter((n) => n !== 'VP8X'));
    const vp8x = bytes.subarray(chunks[0].payload, chunks[0].payload + 10);
    expect(vp8x[0]).toBe(flags);
    // Canvas size minus one, 24 bits each.
    expect([vp8x[4] | (vp8x[5] << 8) | (vp8x[6] << 16), vp8x[7] | (vp8x[8] << 8) | (vp8x[9] << 16)]).toEqual([15, 7]);
    expect(new DataView(bytes.buffer, bytes.byteOffset).getUint32(4, true)).toBe(bytes.length - 8);
    const exif = chunks.at(-1)!;
    const t = walkTiff(bytes.subarray(exif.payload, exif.payload + exif.size));
    expect(u(tag(t.ifd0, 274), true)).toBe(1);
  });

  it.each([false, true])('reads the EXIF of a WebP source (chunk prefixed with "Exif": %s)', (prefixed) => {
    const { bytes, carried } = carryExif(webpSource(buildTiff(cameraSpec('MM')), prefixed), tinyJpeg(), 16, 8);
    expect(carried).toBe(true);
    expect(readExifFields(bytes)).toMatchObject({ make: 'MakerCo', orientation: 1 });
  });

  it.each([
    ['a source without EXIF', tinyJpeg(), tinyJpeg()],
    ['a PNG output', buildJpeg({ tiff: cameraSpec('II') }), new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10])],
    ['a source whose EXIF cannot be read', new Uint8Array([0xff, 0xd8, ...exifSegment(new Uint8Array([0x49, 0x49, 0, 0, 8, 0, 0, 0]))]), tinyJpeg()],
    ['a source that is not a picture', new TextEncoder().encode('not a photo at all'), tinyJpeg()],
  ])('%s: the output comes back untouched', (_name, source, output) => {
    const r = carryExif(source, output, 16, 8);
    expect(r.carried).toBe(false);
    expect(r.bytes).toBe(output);
  });

  it.each([
    ['with EXIF', buildTiff(cameraSpec('II'))],
    ['without EXIF', null],
  ])('a WebP source\'s colour profile (%s) stays with its pixels, which the web view decodes unconverted', (_name, tiff) => {
    const { bytes } = carryExif(webpSource(tiff, false, PROFILE), tinyWebp(true), 16, 8);
    const chunks = webpChunks(bytes);
    expect(chunks.map((c) => c.fourcc)).toEqual(['VP8X', 'ICCP', 'ALPH', 'VP8 ', ...(tiff ? ['EXIF'] : [])]);
    expect(bytes.subarray(chunks[1].payload, chunks[1].payload + chunks[1].size)).toEqual(PROFILE);
    expect(bytes[chunks[0].payload]).toBe(0x30 | (tiff ? 0x08 : 0));
  });
});

// A file kept elsewhere is rebuilt from its first bytes: its new header, then
// its own bytes from `from`, must be the file `carryExif` makes of the whole.
describe('carrying EXIF into a JPEG known only by its first bytes', () => {
  const spliced = (output: Uint8Array, head: { head: Uint8Array; from: number }) => new Uint8Array([...head.head, ...output.subarray(head.from)]);

  it.each([
    ['a camera source', buildJpeg({ tiff: cameraSpec('MM'), xmp: true })],
    ['a source without EXIF', tinyJpeg()],
  ])('%s: the same file as from the whole output', (_name, source) => {
    const output = tinyJpeg();
    const sos = walkSegments(output).sos;
    // Cut just past the scan's marker, and well into the scan.
    for (const cut of [sos + 2, sos + 40]) {
      const head = carryExifIntoHead(source, output.subarray(0, cut), 16, 8);
      expect(head).not.toBeNull();
      const whole = carryExif(source, output, 16, 8);
      expect(head!.carried).toBe(whole.carried);
      expect(Buffer.from(spliced(output, head!)).equals(Buffer.from(whole.bytes))).toBe(true);
    }
  });

  it('first bytes that end before the scan give nothing to splice', () => {
    const output = tinyJpeg();
    expect(carryExifIntoHead(buildJpeg({ tiff: cameraSpec('II') }), output.subarray(0, walkSegments(output).sos), 16, 8)).toBeNull();
  });
});

describe('the size an encoded file declares', () => {
  const pngHead = (w: number, h: number) => {
    const b = new Uint8Array(33);
    b.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    new DataView(b.buffer).setUint32(16, w);
    new DataView(b.buffer).setUint32(20, h);
    return b;
  };
  const losslessWebp = Uint8Array.from(atob('UklGRhwAAABXRUJQVlA4TA8AAAAvBIAAAAcQ/Y/+ByKi/wEA'), (c) => c.charCodeAt(0));
  it.each([
    ['JPEG (frame after the tables)', tinyJpeg(), { width: 16, height: 8 }],
    ['JPEG with EXIF in front', buildJpeg({ tiff: richTiff('II') }), { width: 16, height: 8 }],
    ['PNG', pngHead(70000, 3), { width: 70000, height: 3 }],
    ['WebP, lossy', tinyWebp(false), { width: 16, height: 8 }],
    ['WebP, extended', tinyWebp(true), { width: 16, height: 8 }],
    ['WebP, lossless', losslessWebp, { width: 5, height: 3 }],
    ['JPEG cut before its frame', tinyJpeg().subarray(0, 30), null],
    ['PNG declaring no pixels', pngHead(0, 3), null],
    ['not a picture', new Uint8Array([1, 2, 3]), null],
  ])('%s', (_name, file, size) => {
    expect(encodedSizeOf(file)).toEqual(size);
  });
});
