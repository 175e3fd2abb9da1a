// The RIFF container of a WebP file: its chunks, the EXIF chunk of a source,
// and an encoded picture with an EXIF chunk added. Every chunk length is
// checked against the file before it is trusted.
import { ExifFormatError } from './jpeg';
const ascii = (b, at) => String.fromCharCode(b[at], b[at + 1], b[at + 2], b[at + 3]);
const u32le = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
export function isWebpBytes(b) {
    return b.length >= 12 && ascii(b, 0) === 'RIFF' && ascii(b, 8) === 'WEBP';
}
/** The chunks of a WebP file; a chunk running past the file ends the list. */
export function webpChunks(b) {
    if (!isWebpBytes(b))
        throw new ExifFormatError('不是 WebP 数据');
    const end = Math.min(b.length, 8 + u32le(b, 4));
    const chunks = [];
    let at = 12;
    while (at + 8 <= end) {
        const size = u32le(b, at + 4);
        if (at + 8 + size > end)
            break;
        chunks.push({ fourcc: ascii(b, at), start: at, payload: at + 8, size });
        at += 8 + size + (size & 1);
    }
    return chunks;
}
const EXIF_PREFIX = [0x45, 0x78, 0x69, 0x66, 0, 0];
/** The TIFF block of a WebP file's EXIF chunk (some writers put "Exif\0\0" in front of it), or null. */
export function webpTiffBlock(b) {
    const chunk = webpChunks(b).find((c) => c.fourcc === 'EXIF');
    if (!chunk)
        return null;
    let data = b.subarray(chunk.payload, chunk.payload + chunk.size);
    if (data.length >= 6 && EXIF_PREFIX.every((x, i) => data[i] === x))
        data = data.subarray(6);
    return data;
}
/** The payload of a WebP file's ICCP chunk (its colour profile), or null. */
export function webpIccProfile(b) {
    const chunk = webpChunks(b).find((c) => c.fourcc === 'ICCP');
    return chunk ? b.subarray(chunk.payload, chunk.payload + chunk.size) : null;
}
const VP8X_EXIF = 0x08;
const VP8X_ALPHA = 0x10;
const VP8X_ICC = 0x20;
function chunkBytes(fourcc, payload) {
    const out = new Uint8Array(8 + payload.length + (payload.length & 1));
    for (let i = 0; i < 4; i++)
        out[i] = fourcc.charCodeAt(i);
    new DataView(out.buffer).setUint32(4, payload.length, true);
    out.set(payload, 8);
    return out;
}
/**
 * The encoded WebP with `tiff` as its EXIF chunk after the picture and
 * `icc` as its ICCP chunk right after the header, as the container's layout
 * wants; a simple file gets the extended header that announces them (its
 * canvas size taken from `width` × `height`).
 */
export function webpWithExif(encoded, tiff, width, height, icc = null) {
    const chunks = webpChunks(encoded).filter((c) => c.fourcc !== 'EXIF' && !(icc && c.fourcc === 'ICCP'));
    if (chunks.length === 0)
        throw new ExifFormatError('WebP 数据没有图像块');
    const parts = [];
    const first = chunks[0];
    if (first.fourcc === 'VP8X') {
        const header = encoded.slice(first.payload, first.payload + first.size);
        header[0] |= (tiff ? VP8X_EXIF : 0) | (icc ? VP8X_ICC : 0);
        parts.push(chunkBytes('VP8X', header));
    }
    else {
        const header = new Uint8Array(10);
        // A lossless picture says in its own header whether it uses alpha.
        const lossless = first.fourcc === 'VP8L' && first.size >= 5 && (u32le(encoded, first.payload + 1) >>> 28) & 1;
        header[0] = (tiff ? VP8X_EXIF : 0) | (icc ? VP8X_ICC : 0) | (chunks.some((c) => c.fourcc === 'ALPH') || lossless ? VP8X_ALPHA : 0);
        const v = new DataView(header.buffer);
        v.setUint16(4, (width - 1) & 0xffff, true);
        header[6] = ((width - 1) >>> 16) & 0xff;
        v.setUint16(7, (height - 1) & 0xffff, true);
        header[9] = ((height - 1) >>> 16) & 0xff;
        parts.push(chunkBytes('VP8X', header));
    }
    if (icc)
        parts.push(chunkBytes('ICCP', icc));
    for (const c of first.fourcc === 'VP8X' ? chunks.slice(1) : chunks) {
        parts.push(encoded.subarray(c.start, c.payload + c.size + (c.size & 1)));
    }
    if (tiff)
        parts.push(chunkBytes('EXIF', tiff));
    const body = parts.reduce((n, p) => n + p.length, 0);
    const out = new Uint8Array(12 + body);
    out.set([0x52, 0x49, 0x46, 0x46], 0);
    new DataView(out.buffer).setUint32(4, 4 + body, true);
    out.set([0x57, 0x45, 0x42, 0x50], 8);
    let at = 12;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
}
