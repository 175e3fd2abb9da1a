// The marker structure of a JPEG up to its first scan. Only segment headers
// are read, so a 10 MB photo costs a few dozen reads; every length is checked
// against the data before it is trusted.
export class ExifFormatError extends Error {
    name = 'ExifFormatError';
}
export const MARKER_APP0 = 0xe0;
export const MARKER_APP1 = 0xe1;
export const MARKER_APP2 = 0xe2;
const MARKER_SOS = 0xda;
const MARKER_EOI = 0xd9;
const EXIF_HEADER = [0x45, 0x78, 0x69, 0x66, 0, 0];
const XMP_HEADER = 'http://ns.adobe.com/xap/1.0/\0';
const XMP_EXTENSION_HEADER = 'http://ns.adobe.com/xmp/extension/\0';
const ICC_HEADER = 'ICC_PROFILE\0';
/** Largest TIFF block one APP1 can carry: 65535 − 2 length bytes − 6 header bytes. */
export const MAX_TIFF_BYTES = 65535 - 2 - EXIF_HEADER.length;
export function isJpegBytes(bytes) {
    return !!bytes && bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xd8;
}
function startsWith(bytes, at, end, header) {
    if (end - at < header.length)
        return false;
    for (let i = 0; i < header.length; i++) {
        const want = typeof header === 'string' ? header.charCodeAt(i) : header[i];
        if (bytes[at + i] !== want)
            return false;
    }
    return true;
}
/**
 * Segment layout. Strict (for writing) throws ExifFormatError when the
 * structure is broken; lenient (for reading) stops at the break and answers
 * the segments found before it.
 */
export function parseJpegLayout(bytes, strict = true) {
    if (!isJpegBytes(bytes))
        throw new ExifFormatError('不是 JPEG 数据');
    const segments = [];
    const broken = (message, at) => {
        if (strict)
            throw new ExifFormatError(message);
        return { segments, scanStart: at };
    };
    let pos = 2;
    while (pos < bytes.length) {
        if (bytes[pos] !== 0xff)
            return broken(`JPEG 结构损坏（偏移 ${pos} 处不是标记）`, pos);
        // Any number of 0xFF fill bytes may precede a marker.
        let m = pos + 1;
        while (m < bytes.length && bytes[m] === 0xff)
            m++;
        if (m >= bytes.length)
            break;
        const marker = bytes[m];
        if (marker === MARKER_SOS || marker === MARKER_EOI)
            return { segments, scanStart: pos };
        if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0xd8) {
            pos = m + 1;
            continue;
        }
        if (m + 2 >= bytes.length)
            return broken('JPEG 结构损坏（段头被截断）', pos);
        const length = (bytes[m + 1] << 8) | bytes[m + 2];
        const end = m + 1 + length;
        if (length < 2 || end > bytes.length)
            return broken(`JPEG 结构损坏（偏移 ${pos} 处的段长度越界）`, pos);
        segments.push({ marker, start: pos, end, payload: m + 3 });
        pos = end;
    }
    return { segments, scanStart: bytes.length };
}
export function isExifSegment(bytes, s) {
    return s.marker === MARKER_APP1 && startsWith(bytes, s.payload, s.end, EXIF_HEADER);
}
export function isXmpSegment(bytes, s) {
    return (s.marker === MARKER_APP1 &&
        (startsWith(bytes, s.payload, s.end, XMP_HEADER) || startsWith(bytes, s.payload, s.end, XMP_EXTENSION_HEADER)));
}
export function isIccSegment(bytes, s) {
    return s.marker === MARKER_APP2 && startsWith(bytes, s.payload, s.end, ICC_HEADER);
}
/** The TIFF block of the first EXIF APP1, or null. A view into `bytes`, not a copy. */
export function findTiffBlock(bytes, layout = parseJpegLayout(bytes, false)) {
    const s = layout.segments.find((seg) => isExifSegment(bytes, seg));
    return s ? bytes.subarray(s.payload + EXIF_HEADER.length, s.end) : null;
}
/**
 * The JPEG with every EXIF APP1 replaced by one new block (in the place of the
 * first, else after the leading APP0s so a JFIF header stays first). All other
 * segments and everything from the scan on are copied byte for byte.
 */
export function rebuildJpeg(bytes, layout, { tiff, drop, reuse }) {
    if (tiff && tiff.length > MAX_TIFF_BYTES) {
        throw new ExifFormatError(`EXIF 数据过大（${tiff.length} 字节，单段上限 ${MAX_TIFF_BYTES}）`);
    }
    let insertAt = layout.segments.findIndex((s) => isExifSegment(bytes, s));
    if (insertAt < 0) {
        insertAt = 0;
        while (insertAt < layout.segments.length && layout.segments[insertAt].marker === MARKER_APP0)
            insertAt++;
    }
    const kept = [];
    layout.segments.forEach((s, i) => {
        if (i === insertAt)
            kept.push('exif');
        if (isExifSegment(bytes, s) || drop?.(bytes, s))
            return;
        kept.push(s);
    });
    if (insertAt >= layout.segments.length)
        kept.push('exif');
    const exifLength = tiff ? 4 + EXIF_HEADER.length + tiff.length : 0;
    let total = 2 + exifLength + (bytes.length - layout.scanStart);
    for (const k of kept)
        if (k !== 'exif')
            total += k.end - k.start;
    let out;
    if (reuse) {
        if (reuse.buffer.length < total)
            reuse.buffer = new Uint8Array(Math.ceil(total * 1.25));
        out = reuse.buffer.subarray(0, total);
    }
    else {
        out = new Uint8Array(total);
    }
    out[0] = 0xff;
    out[1] = 0xd8;
    let pos = 2;
    for (const k of kept) {
        if (k === 'exif') {
            if (!tiff)
                continue;
            const len = 2 + EXIF_HEADER.length + tiff.length;
            out.set([0xff, MARKER_APP1, len >> 8, len & 0xff, ...EXIF_HEADER], pos);
            out.set(tiff, pos + 4 + EXIF_HEADER.length);
            pos += exifLength;
        }
        else {
            out.set(bytes.subarray(k.start, k.end), pos);
            pos += k.end - k.start;
        }
    }
    out.set(bytes.subarray(layout.scanStart), pos);
    return out;
}
