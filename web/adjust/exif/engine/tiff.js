// The TIFF structure inside an EXIF APP1: load it into directories of raw
// entries, and dump directories back into a block. An entry keeps its type,
// count and value bytes exactly as the file had them, so a tag this module
// does not understand (a vendor tag, OffsetTime, a type-7 UserComment, the
// MakerNote) is written back as it came in. Every offset is checked against
// the block before it is read.
import { ExifFormatError } from './jpeg';
export const TYPE_BYTE = 1;
export const TYPE_ASCII = 2;
export const TYPE_SHORT = 3;
export const TYPE_LONG = 4;
export const TYPE_RATIONAL = 5;
export const TYPE_UNDEFINED = 7;
export const TYPE_SRATIONAL = 10;
const TYPE_IFD = 13;
const TYPE_UTF8 = 129;
/** Bytes per value of each TIFF/EXIF type (129 is EXIF 3.0's UTF-8). */
const TYPE_SIZE = { 1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8, 13: 4, 129: 1 };
export const TAG_EXIF_IFD = 34665;
export const TAG_GPS_IFD = 34853;
const TAG_INTEROP_IFD = 40965;
const TAG_THUMB_OFFSET = 513;
const TAG_THUMB_LENGTH = 514;
/**
 * Tags whose values are offsets into the old block (strips, tiles, sub-IFDs,
 * the thumbnail): moved into a new block they would point at garbage, so the
 * kept directories never carry them.
 */
const OFFSET_TAGS = new Set([273, 279, 288, 289, 324, 325, 330, TAG_THUMB_OFFSET, TAG_THUMB_LENGTH, TAG_EXIF_IFD, TAG_GPS_IFD, TAG_INTEROP_IFD]);
const MAX_ENTRIES = 1000;
export function emptyDirectories(order = 'MM') {
    return { order, ifd0: new Map(), exif: new Map(), gps: new Map(), interop: new Map(), ifd1: new Map(), thumbnail: null };
}
class Reader {
    bytes;
    little;
    view;
    constructor(bytes, order) {
        this.bytes = bytes;
        this.little = order === 'II';
        this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    }
    fits(offset, length) {
        return Number.isInteger(offset) && offset >= 0 && length >= 0 && offset + length <= this.bytes.length;
    }
    u16(offset) {
        return this.view.getUint16(offset, this.little);
    }
    u32(offset) {
        return this.view.getUint32(offset, this.little);
    }
}
function pointerOf(entry, r) {
    if (!entry || entry.count !== 1)
        return null;
    const v = new DataView(entry.data.buffer, entry.data.byteOffset, entry.data.byteLength);
    if (entry.type === TYPE_SHORT)
        return v.getUint16(0, r.little);
    if (entry.type === TYPE_LONG || entry.type === TYPE_IFD)
        return v.getUint32(0, r.little);
    return null;
}
/** All entries of the directory at `offset` whose values lie inside the block, and the next-directory offset. */
function readDirectory(r, offset) {
    if (!r.fits(offset, 2))
        return null;
    const declared = r.u16(offset);
    const count = Math.min(declared, MAX_ENTRIES, Math.floor((r.bytes.length - offset - 2) / 12));
    const dir = new Map();
    for (let i = 0; i < count; i++) {
        const at = offset + 2 + i * 12;
        const tag = r.u16(at);
        const type = r.u16(at + 2);
        const n = r.u32(at + 4);
        const size = TYPE_SIZE[type];
        if (size === undefined || n === 0 || dir.has(tag))
            continue;
        const length = size * n;
        const dataAt = length <= 4 ? at + 8 : r.u32(at + 8);
        if (!r.fits(dataAt, length))
            continue;
        const entry = { type, count: n, data: r.bytes.slice(dataAt, dataAt + length) };
        if (length > 4)
            entry.at = dataAt;
        dir.set(tag, entry);
    }
    const nextAt = offset + 2 + declared * 12;
    const next = count === declared && r.fits(nextAt, 4) ? r.u32(nextAt) : 0;
    return { dir, next };
}
/** Loads a TIFF block; throws ExifFormatError when its header or first directory cannot be read. */
export function loadExif(tiff) {
    if (tiff.length < 8)
        throw new ExifFormatError('EXIF 数据过短');
    const orderMark = String.fromCharCode(tiff[0], tiff[1]);
    if (orderMark !== 'II' && orderMark !== 'MM')
        throw new ExifFormatError('EXIF 字节序标记无效');
    const order = orderMark;
    const r = new Reader(tiff, order);
    if (r.u16(2) !== 42)
        throw new ExifFormatError('EXIF 头部标识无效');
    const first = readDirectory(r, r.u32(4));
    if (!first)
        throw new ExifFormatError('EXIF 第一个目录越界');
    const dirs = emptyDirectories(order);
    dirs.ifd0 = first.dir;
    // A directory reached twice (a pointer loop) is read only once.
    const seen = new Set([r.u32(4)]);
    const sub = (entry) => {
        const at = pointerOf(entry, r);
        if (at === null || seen.has(at))
            return new Map();
        seen.add(at);
        return readDirectory(r, at)?.dir ?? new Map();
    };
    dirs.exif = sub(first.dir.get(TAG_EXIF_IFD));
    dirs.gps = sub(first.dir.get(TAG_GPS_IFD));
    dirs.interop = sub(dirs.exif.get(TAG_INTEROP_IFD));
    if (first.next !== 0 && !seen.has(first.next)) {
        seen.add(first.next);
        dirs.ifd1 = readDirectory(r, first.next)?.dir ?? new Map();
        const start = pointerOf(dirs.ifd1.get(TAG_THUMB_OFFSET), r);
        const length = pointerOf(dirs.ifd1.get(TAG_THUMB_LENGTH), r);
        if (start !== null && length !== null && r.fits(start, length))
            dirs.thumbnail = tiff.slice(start, start + length);
    }
    for (const d of [dirs.ifd0, dirs.exif, dirs.gps]) {
        for (const [tag, e] of d)
            if (OFFSET_TAGS.has(tag) || e.type === TYPE_IFD)
                d.delete(tag);
    }
    return dirs;
}
export const TAG_MAKER_NOTE = 37500;
class Writer {
    little;
    hole;
    buf;
    view;
    length = 0;
    constructor(little, hole = null) {
        this.little = little;
        this.hole = hole;
        this.buf = new Uint8Array(1024);
        this.view = new DataView(this.buf.buffer);
    }
    room(n) {
        if (this.length + n <= this.buf.length)
            return;
        const grown = new Uint8Array(Math.max(this.buf.length * 2, this.length + n));
        grown.set(this.buf);
        this.buf = grown;
        this.view = new DataView(grown.buffer);
    }
    u16(n, at = this.length) {
        if (at === this.length)
            this.room(2);
        this.view.setUint16(at, n, this.little);
        if (at === this.length)
            this.length += 2;
    }
    u32(n, at = this.length) {
        if (at === this.length)
            this.room(4);
        this.view.setUint32(at, n, this.little);
        if (at === this.length)
            this.length += 4;
    }
    bytes(b) {
        this.room(b.length);
        this.buf.set(b, this.length);
        this.length += b.length;
    }
    /** Zeros up to `offset` (no-op when already past it). */
    padTo(offset) {
        if (offset > this.length)
            this.bytes(new Uint8Array(offset - this.length));
    }
    align() {
        if (this.length % 2 === 1)
            this.bytes(new Uint8Array(1));
    }
    /**
     * Moves to where a block of `size` bytes can start: word-aligned, and
     * entirely before or after the hole.
     */
    place(size) {
        this.align();
        if (this.hole && this.length < this.hole.end && this.length + size > this.hole.start) {
            this.padTo(this.hole.end);
            this.align();
        }
    }
    /** Fills the hole with the bytes it was kept for. */
    fillHole(b) {
        if (!this.hole)
            return;
        this.padTo(this.hole.end);
        this.buf.set(b, this.hole.start);
    }
    result() {
        return this.buf.slice(0, this.length);
    }
}
/** Writes one directory (entries in ascending tag order) followed by its out-of-line values; answers where it starts. */
function writeDirectory(w, dir, pointers, pinned) {
    const tags = [...new Set([...dir.keys(), ...pointers.keys()])].sort((a, b) => a - b);
    w.place(2 + tags.length * 12 + 4);
    const start = w.length;
    w.u16(tags.length);
    const patch = new Map();
    const outOfLine = [];
    for (const tag of tags) {
        w.u16(tag);
        if (pointers.has(tag)) {
            w.u16(TYPE_LONG);
            w.u32(1);
            patch.set(tag, w.length);
            w.u32(0);
            continue;
        }
        const e = dir.get(tag);
        w.u16(e.type);
        w.u32(e.count);
        if (e.data.length <= 4) {
            const inline = new Uint8Array(4);
            inline.set(e.data);
            w.bytes(inline);
        }
        else if (pinned?.tag === tag) {
            w.u32(pinned.at);
        }
        else {
            outOfLine.push({ at: w.length, data: e.data });
            w.u32(0);
        }
    }
    w.u32(0); // no next directory: the thumbnail directory is not written again
    for (const v of outOfLine) {
        w.place(v.data.length);
        w.u32(w.length, v.at);
        w.bytes(v.data);
    }
    return { start, patch };
}
function layOut(dirs, makerNote) {
    const w = new Writer(dirs.order === 'II', makerNote?.hole ?? null);
    w.bytes(new Uint8Array(dirs.order === 'II' ? [0x49, 0x49] : [0x4d, 0x4d]));
    w.u16(42);
    w.u32(0);
    const pointers = new Map();
    if (dirs.exif.size > 0)
        pointers.set(TAG_EXIF_IFD, 0);
    if (dirs.gps.size > 0)
        pointers.set(TAG_GPS_IFD, 0);
    const ifd0 = new Map([...dirs.ifd0].filter(([tag]) => tag !== TAG_EXIF_IFD && tag !== TAG_GPS_IFD));
    const first = writeDirectory(w, ifd0, pointers);
    w.u32(first.start, 4);
    const pinned = makerNote ? { tag: TAG_MAKER_NOTE, at: makerNote.hole.start } : undefined;
    if (dirs.exif.size > 0)
        w.u32(writeDirectory(w, dirs.exif, new Map(), pinned).start, first.patch.get(TAG_EXIF_IFD));
    if (dirs.gps.size > 0)
        w.u32(writeDirectory(w, dirs.gps, new Map()).start, first.patch.get(TAG_GPS_IFD));
    if (makerNote)
        w.fillHole(makerNote.entry.data);
    return w.result();
}
/**
 * A block holding "0th", "Exif" and "GPS"; Exif and GPS are left out when
 * empty, the first directory never is. A maker note read from a block keeps
 * its offset from the block's start, the other parts laid out around it:
 * many cameras' notes point into themselves by such offsets, which a move
 * would break. Only when that place cannot be kept (it overlaps the header,
 * or the block would grow past what one segment carries) is it moved.
 */
export function dumpExifReport(dirs, limit = Number.POSITIVE_INFINITY) {
    const note = dirs.exif.get(TAG_MAKER_NOTE);
    if (note?.at !== undefined && note.data.length > 4) {
        const hole = { start: note.at, end: note.at + note.data.length };
        if (hole.start >= 8) {
            const tiff = layOut(dirs, { entry: note, hole });
            if (tiff.length <= limit)
                return { tiff, makerNoteMoved: false };
        }
        return { tiff: layOut(dirs, null), makerNoteMoved: true };
    }
    return { tiff: layOut(dirs, null), makerNoteMoved: false };
}
export function dumpExif(dirs) {
    return dumpExifReport(dirs).tiff;
}
function viewOf(e) {
    return new DataView(e.data.buffer, e.data.byteOffset, e.data.byteLength);
}
const UTF8 = new TextDecoder('utf-8', { fatal: true });
const LATIN1 = new TextDecoder('latin1');
/** Text of an ASCII or UTF-8 entry: UTF-8 when the bytes are valid UTF-8, else one character per byte. */
export function textOf(e) {
    if (!e || (e.type !== TYPE_ASCII && e.type !== TYPE_UTF8))
        return undefined;
    let end = e.data.length;
    while (end > 0 && e.data[end - 1] === 0)
        end--;
    const raw = e.data.subarray(0, end);
    try {
        return UTF8.decode(raw);
    }
    catch {
        // Old cameras and editors wrote Latin-1 or a local code page here.
        return LATIN1.decode(raw);
    }
}
export function numbersOf(e, order) {
    if (!e)
        return undefined;
    const v = viewOf(e);
    const little = order === 'II';
    const out = [];
    for (let i = 0; i < e.count; i++) {
        switch (e.type) {
            case TYPE_BYTE:
            case TYPE_UNDEFINED:
                out.push(v.getUint8(i));
                break;
            case 6:
                out.push(v.getInt8(i));
                break;
            case TYPE_SHORT:
                out.push(v.getUint16(i * 2, little));
                break;
            case 8:
                out.push(v.getInt16(i * 2, little));
                break;
            case TYPE_LONG:
                out.push(v.getUint32(i * 4, little));
                break;
            case 9:
                out.push(v.getInt32(i * 4, little));
                break;
            default:
                return undefined;
        }
    }
    return out;
}
export function rationalsOf(e, order) {
    if (!e || (e.type !== TYPE_RATIONAL && e.type !== TYPE_SRATIONAL))
        return undefined;
    const v = viewOf(e);
    const little = order === 'II';
    const out = [];
    for (let i = 0; i < e.count; i++) {
        out.push(e.type === TYPE_RATIONAL
            ? [v.getUint32(i * 8, little), v.getUint32(i * 8 + 4, little)]
            : [v.getInt32(i * 8, little), v.getInt32(i * 8 + 4, little)]);
    }
    return out;
}
const UTF8_ENCODER = new TextEncoder();
/** An ASCII entry holding the text as UTF-8 (so "张三" survives), NUL-terminated. */
export function asciiEntry(text) {
    const encoded = UTF8_ENCODER.encode(text);
    const data = new Uint8Array(encoded.length + 1);
    data.set(encoded);
    return { type: TYPE_ASCII, count: data.length, data };
}
export function byteEntry(values, type = TYPE_BYTE) {
    return { type, count: values.length, data: Uint8Array.from(values) };
}
export function shortEntry(values, order) {
    const data = new Uint8Array(values.length * 2);
    const v = new DataView(data.buffer);
    values.forEach((n, i) => v.setUint16(i * 2, n, order === 'II'));
    return { type: TYPE_SHORT, count: values.length, data };
}
export function rationalEntry(values, order) {
    const data = new Uint8Array(values.length * 8);
    const v = new DataView(data.buffer);
    values.forEach(([n, d], i) => {
        v.setUint32(i * 8, n, order === 'II');
        v.setUint32(i * 8 + 4, d, order === 'II');
    });
    return { type: TYPE_RATIONAL, count: values.length, data };
}
