/** Leading bytes of a picked or dropped file read for capture metadata (EXIF APP1 is at most 64 KiB). */
export const captureMetaReadLimit = 262_144;
const TAG_EXIF_IFD = 34665;
const TAG_GPS_IFD = 34853;
const TAG_DATETIME = 306;
const TAG_DATETIME_ORIGINAL = 36867;
const TAG_DATETIME_DIGITIZED = 36868;
const TYPE_BYTE = 1;
const TYPE_ASCII = 2;
const TYPE_SHORT = 3;
const TYPE_LONG = 4;
const TYPE_RATIONAL = 5;
const TYPE_IFD = 13;
const MAX_ENTRIES = 512;
const MAX_ALTITUDE_M = 10_000;
class Tiff {
    view;
    start;
    little;
    constructor(view, start, little) {
        this.view = view;
        this.start = start;
        this.little = little;
    }
    fits(abs, length) {
        return abs >= 0 && length >= 0 && abs + length <= this.view.byteLength;
    }
    u16(abs) {
        return this.fits(abs, 2) ? this.view.getUint16(abs, this.little) : null;
    }
    u32(abs) {
        return this.fits(abs, 4) ? this.view.getUint32(abs, this.little) : null;
    }
    /** Absolute position of a header-relative offset. */
    at(offset) {
        return this.start + offset;
    }
    /** Entries of the tags in `wanted`; an invalid count ignores the directory, a truncated entry ends it. */
    directory(offset, wanted) {
        const found = new Map();
        const abs = this.at(offset);
        const count = this.u16(abs);
        if (count === null || count < 1 || count > MAX_ENTRIES)
            return found;
        for (let i = 0; i < count; i++) {
            const e = abs + 2 + i * 12;
            if (!this.fits(e, 12))
                break;
            const tag = this.view.getUint16(e, this.little);
            if (!wanted.has(tag))
                continue;
            found.set(tag, {
                tag,
                type: this.view.getUint16(e + 2, this.little),
                count: this.view.getUint32(e + 4, this.little),
                field: e + 8,
            });
        }
        return found;
    }
    /** A sub-directory pointer: one SHORT, LONG or IFD value. */
    pointer(e) {
        if (!e || e.count !== 1)
            return null;
        if (e.type === TYPE_SHORT)
            return this.u16(e.field);
        if (e.type === TYPE_LONG || e.type === TYPE_IFD)
            return this.u32(e.field);
        return null;
    }
    /** Where an entry's value lives: inline when it fits in 4 bytes, else at the offset. */
    valueAt(e, size) {
        if (size <= 4)
            return e.field;
        const off = this.u32(e.field);
        return off === null ? null : this.at(off);
    }
    ascii(e) {
        const abs = this.valueAt(e, e.count);
        if (abs === null || !this.fits(abs, e.count))
            return null;
        let s = '';
        for (let i = 0; i < e.count; i++) {
            const c = this.view.getUint8(abs + i);
            if (c === 0)
                break;
            s += String.fromCharCode(c);
        }
        return s;
    }
    byte(e) {
        const abs = this.valueAt(e, e.count);
        return abs !== null && this.fits(abs, 1) ? this.view.getUint8(abs) : null;
    }
    /** `n` unsigned rationals; null when any denominator is 0 or the data is cut short. */
    rationals(e, n) {
        const abs = this.valueAt(e, n * 8);
        if (abs === null || !this.fits(abs, n * 8))
            return null;
        const out = [];
        for (let i = 0; i < n; i++) {
            const num = this.view.getUint32(abs + i * 8, this.little);
            const den = this.view.getUint32(abs + i * 8 + 4, this.little);
            if (den === 0)
                return null;
            out.push(num / den);
        }
        return out;
    }
}
const DATE_RE = /^(\d{4}):(\d{2}):(\d{2})[ T](\d{2}):(\d{2}):(\d{2})/;
function dateOf(tiff, e) {
    if (!e || e.type !== TYPE_ASCII || e.count < 19 || e.count > 64)
        return undefined;
    const text = tiff.ascii(e);
    const m = text === null ? null : DATE_RE.exec(text.trim());
    if (!m)
        return undefined;
    const [y, mo, d, h, mi, s] = m.slice(1).map(Number);
    if (y < 1900 || y > 2999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return undefined;
    return `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}:${m[6]}`;
}
function refChar(tiff, e) {
    if (!e || e.type !== TYPE_ASCII || e.count < 1 || e.count > 4)
        return '';
    return (tiff.ascii(e) ?? '').charAt(0);
}
function coordinate(tiff, value, ref, max, negative) {
    if (!value || value.type !== TYPE_RATIONAL || value.count !== 3)
        return undefined;
    const parts = tiff.rationals(value, 3);
    if (!parts)
        return undefined;
    const deg = parts[0] + parts[1] / 60 + parts[2] / 3600;
    if (!Number.isFinite(deg) || deg > max)
        return undefined;
    return refChar(tiff, ref) === negative ? -deg : deg;
}
function altitudeOf(tiff, value, ref) {
    if (!value || value.type !== TYPE_RATIONAL || value.count !== 1)
        return undefined;
    const parts = tiff.rationals(value, 1);
    if (!parts || parts[0] > MAX_ALTITUDE_M)
        return undefined;
    const below = ref && ref.type === TYPE_BYTE && ref.count >= 1 && tiff.byte(ref) === 1;
    return below ? -parts[0] : parts[0];
}
/** Position of the TIFF header inside the EXIF APP1 segment, or null. */
function findExif(view) {
    const n = view.byteLength;
    let o = 2;
    while (o + 4 <= n) {
        if (view.getUint8(o) !== 0xff)
            return null;
        const marker = view.getUint8(o + 1);
        if (marker === 0xff || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            o += 2;
            continue;
        }
        if (marker === 0xda)
            return null;
        const length = view.getUint16(o + 2);
        if (length < 2)
            return null;
        // Checking each APP1 for the EXIF signature lets an XMP APP1 come first.
        if (marker === 0xe1 &&
            o + 10 <= n &&
            view.getUint32(o + 4) === 0x45786966 /* "Exif" */ &&
            view.getUint16(o + 8) === 0) {
            return o + 10;
        }
        o += 2 + length;
    }
    return null;
}
function toView(bytes) {
    if (bytes instanceof ArrayBuffer)
        return new DataView(bytes);
    return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}
const IFD0_TAGS = new Set([TAG_EXIF_IFD, TAG_GPS_IFD, TAG_DATETIME]);
const EXIF_TAGS = new Set([TAG_DATETIME_ORIGINAL, TAG_DATETIME_DIGITIZED]);
const GPS_TAGS = new Set([1, 2, 3, 4, 5, 6]);
/** Capture time and position of a JPEG; an empty record for anything else or a broken file. Never throws. */
export function readCaptureMeta(bytes) {
    try {
        const view = toView(bytes);
        if (view.byteLength < 16 || view.getUint8(0) !== 0xff || view.getUint8(1) !== 0xd8)
            return {};
        const start = findExif(view);
        if (start === null || start + 8 > view.byteLength)
            return {};
        const order = view.getUint16(start);
        if (order !== 0x4949 && order !== 0x4d4d)
            return {};
        const tiff = new Tiff(view, start, order === 0x4949);
        if (tiff.u16(start + 2) !== 42)
            return {};
        const ifd0Offset = tiff.u32(start + 4);
        if (ifd0Offset === null)
            return {};
        const meta = {};
        const ifd0 = tiff.directory(ifd0Offset, IFD0_TAGS);
        const exifOffset = tiff.pointer(ifd0.get(TAG_EXIF_IFD));
        const exif = exifOffset === null ? new Map() : tiff.directory(exifOffset, EXIF_TAGS);
        const dateTime = dateOf(tiff, exif.get(TAG_DATETIME_ORIGINAL)) ??
            dateOf(tiff, exif.get(TAG_DATETIME_DIGITIZED)) ??
            dateOf(tiff, ifd0.get(TAG_DATETIME));
        if (dateTime)
            meta.dateTime = dateTime;
        const gpsOffset = tiff.pointer(ifd0.get(TAG_GPS_IFD));
        if (gpsOffset !== null) {
            const gps = tiff.directory(gpsOffset, GPS_TAGS);
            const altitude = altitudeOf(tiff, gps.get(6), gps.get(5));
            if (altitude !== undefined)
                meta.altitude = altitude;
            const latitude = coordinate(tiff, gps.get(2), gps.get(1), 90, 'S');
            if (latitude !== undefined)
                meta.latitude = latitude;
            const longitude = coordinate(tiff, gps.get(4), gps.get(3), 180, 'W');
            if (longitude !== undefined)
                meta.longitude = longitude;
        }
        return meta;
    }
    catch {
        return {};
    }
}
export function formatAltitude(metres) {
    return `${Math.round(metres)} 米`;
}
export function formatCoords(latitude, longitude) {
    return `纬度：${latitude.toFixed(6)} 经度：${longitude.toFixed(6)}`;
}
/** The library fields of a capture record, only those present. */
export function captureMetaToImageFields(meta) {
    const fields = {};
    if (meta.dateTime !== undefined)
        fields.exifDateTime = meta.dateTime;
    if (meta.altitude !== undefined)
        fields.exifAltitude = meta.altitude;
    if (meta.latitude !== undefined)
        fields.exifLatitude = meta.latitude;
    if (meta.longitude !== undefined)
        fields.exifLongitude = meta.longitude;
    return fields;
}
