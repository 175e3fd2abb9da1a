// Small JPEG files with a hand-laid EXIF block, built independently of the
// module under test: the byte layouts (both orders, out-of-line values, a
// thumbnail directory, an interoperability directory, XMP and ICC segments)
// are written here field by field.
/** A real 16×8 baseline JPEG (JFIF, 4:2:0) that browsers, exiftool and exiv2 decode. */
const TINY_JPEG_BASE64 = '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAoHBwgHBgoICAgLCgoLDhgQDg0NDh0VFhEYIx8lJCIfIiEmKzcvJik0KSEiMEExNDk7Pj4+JS5ESUM8SDc9Pjv/2wBDAQoLCw4NDhwQEBw7KCIoOzs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozv/wAARCAAIABADASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAb/xAAWEAEBAQAAAAAAAAAAAAAAAAAAFWL/xAAVAQEBAAAAAAAAAAAAAAAAAAAFBv/EABkRAAIDAQAAAAAAAAAAAAAAAABSBAUVFv/aAAwDAQACEQMRAD8Ag6OijoF/z9egjuTmP//Z';
export function tinyJpeg() {
    const bin = atob(TINY_JPEG_BASE64);
    return Uint8Array.from(bin, (c) => c.charCodeAt(0));
}
export const asc = (text) => ({ type: 'ascii', text });
export const short = (...values) => ({ type: 'short', values });
export const long = (...values) => ({ type: 'long', values });
export const bytes = (...values) => ({ type: 'byte', values });
export const rat = (...values) => ({ type: 'rational', values });
export const undef = (b) => ({ type: 'undefined', bytes: b });
const TYPE_CODE = { byte: 1, ascii: 2, short: 3, long: 4, rational: 5, undefined: 7 };
function encodeValue(v, little) {
    const u16 = (n) => (little ? [n & 255, n >> 8] : [n >> 8, n & 255]);
    const u32 = (n) => {
        const b = [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
        return little ? b.reverse() : b;
    };
    switch (v.type) {
        case 'ascii': {
            const data = v.utf8 === false ? [...v.text].map((c) => c.charCodeAt(0) & 255) : [...new TextEncoder().encode(v.text)];
            data.push(0);
            return { type: 2, count: data.length, data };
        }
        case 'byte':
            return { type: 1, count: v.values.length, data: v.values };
        case 'short':
            return { type: 3, count: v.values.length, data: v.values.flatMap(u16) };
        case 'long':
            return { type: 4, count: v.values.length, data: v.values.flatMap(u32) };
        case 'rational':
            return { type: 5, count: v.values.length, data: v.values.flatMap(([n, d]) => [...u32(n), ...u32(d)]) };
        case 'undefined':
            return { type: TYPE_CODE.undefined, count: v.bytes.length, data: [...v.bytes] };
    }
}
/** Header, IFD0, EXIF, GPS, interop and thumbnail directories, each followed by its out-of-line values. */
export function buildTiff(spec) {
    const little = spec.order === 'II';
    const out = [];
    const put16 = (at, n) => out.splice(at, 2, ...(little ? [n & 255, n >> 8] : [n >> 8, n & 255]));
    const put32 = (at, n) => {
        const b = [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
        out.splice(at, 4, ...(little ? b.reverse() : b));
    };
    out.push(...(little ? [0x49, 0x49] : [0x4d, 0x4d]), 0, 0, 0, 0, 0, 0);
    put16(2, 42);
    put32(4, 8);
    const patches = [];
    const starts = {};
    const writeDir = (name, dir, pointers, next) => {
        if (out.length % 2)
            out.push(0);
        starts[name] = out.length;
        const tags = [...Object.keys(dir).map(Number).map((t) => [t, null]), ...pointers].sort((a, b) => a[0] - b[0]);
        out.push(0, 0);
        put16(out.length - 2, tags.length);
        const later = [];
        for (const [tag, ptr] of tags) {
            const at = out.length;
            out.push(...new Array(12).fill(0));
            put16(at, tag);
            if (ptr) {
                put16(at + 2, 4);
                put32(at + 4, 1);
                patches.push({ from: at + 8, to: ptr });
                continue;
            }
            const e = encodeValue(dir[tag], little);
            put16(at + 2, e.type);
            put32(at + 4, e.count);
            if (e.data.length <= 4)
                out.splice(at + 8, e.data.length, ...e.data);
            else
                later.push({ at: at + 8, data: e.data });
        }
        out.push(0, 0, 0, 0);
        if (next)
            patches.push({ from: out.length - 4, to: next });
        for (const l of later) {
            if (out.length % 2)
                out.push(0);
            put32(l.at, out.length);
            out.push(...l.data);
        }
    };
    const ifd0Pointers = [];
    if (spec.exif || spec.interop)
        ifd0Pointers.push([34665, 'exif']);
    if (spec.gps)
        ifd0Pointers.push([34853, 'gps']);
    writeDir('ifd0', spec.ifd0 ?? {}, ifd0Pointers, spec.thumbnail ? 'ifd1' : null);
    if (spec.exif || spec.interop)
        writeDir('exif', spec.exif ?? {}, spec.interop ? [[40965, 'interop']] : [], null);
    if (spec.gps)
        writeDir('gps', spec.gps, [], null);
    if (spec.interop)
        writeDir('interop', spec.interop, [], null);
    if (spec.thumbnail) {
        writeDir('ifd1', { 259: short(6) }, [[513, 'thumb'], [514, 'thumbLen']], null);
        starts.thumb = out.length;
        out.push(...spec.thumbnail);
    }
    for (const p of patches)
        put32(p.from, p.to === 'thumbLen' ? (spec.thumbnail?.length ?? 0) : starts[p.to]);
    return new Uint8Array(out);
}
export function segment(marker, payload) {
    const len = payload.length + 2;
    return [0xff, marker, len >> 8, len & 255, ...payload];
}
const text = (s) => [...new TextEncoder().encode(s)];
export const XMP_PACKET = '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">' +
    '<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmp:CreatorTool="Fixture Editor"/></rdf:RDF></x:xmpmeta>';
export function xmpSegment() {
    return segment(0xe1, [...text('http://ns.adobe.com/xap/1.0/\0'), ...text(XMP_PACKET)]);
}
/** An ICC APP2 chunk (1 of 1) holding a 164-byte display profile: the header and one white-point tag. */
export function iccSegment() {
    const profile = new Array(164).fill(0);
    profile.splice(0, 4, 0, 0, 0, 164);
    profile.splice(8, 4, 4, 0x30, 0, 0);
    profile.splice(12, 12, ...text('mntrRGB XYZ '));
    profile.splice(36, 4, ...text('acsp'));
    profile.splice(128, 16, 0, 0, 0, 1, ...text('wtpt'), 0, 0, 0, 144, 0, 0, 0, 20);
    profile.splice(144, 20, ...text('XYZ '), 0, 0, 0, 0, 0, 0, 0xf6, 0xd6, 0, 1, 0, 0, 0, 0, 0xd3, 0x2d);
    return segment(0xe2, [...text('ICC_PROFILE\0'), 1, 1, ...profile]);
}
export function exifSegment(tiff) {
    return segment(0xe1, [...text('Exif\0\0'), ...tiff]);
}
/** The tiny JPEG with the requested metadata segments after SOI (and APP0). */
export function buildJpeg(spec = {}) {
    const base = tinyJpeg();
    // Base layout: SOI, APP0 (JFIF, 16 bytes payload), then the rest.
    const app0End = 2 + 2 + ((base[4] << 8) | base[5]);
    const head = spec.jfif === false ? [] : [...base.subarray(2, app0End)];
    const others = [...(spec.xmp ? xmpSegment() : []), ...(spec.icc ? iccSegment() : [])];
    const exif = spec.tiff ? exifSegment(buildTiff(spec.tiff)) : [];
    const meta = spec.exifLast ? [...others, ...exif] : [...exif, ...others];
    return new Uint8Array([0xff, 0xd8, ...head, ...meta, ...base.subarray(app0End)]);
}
/** The fixture shapes the tests run over, with what each one reads as. */
/** A maker note in the common one-directory form (one SHORT entry, value inline), in the file's byte order. */
export function makerNote(order) {
    const le = order === 'II';
    const u16 = (n) => (le ? [n & 255, n >> 8] : [n >> 8, n & 255]);
    return [...u16(1), ...u16(0x0001), ...u16(3), ...(le ? [1, 0, 0, 0] : [0, 0, 0, 1]), ...u16(0x1234), 0, 0, 0, 0, 0, 0];
}
export const USER_COMMENT = [...text('ASCII\0\0\0'), ...text('hello comment')];
export function richTiff(order) {
    return {
        order,
        ifd0: {
            270: asc('harbour at dusk'),
            271: asc('MakerCo'),
            272: asc('Model Z9'),
            274: short(6),
            305: asc('FirmWare 1.2'),
            306: asc('2023:04:05 06:07:08'),
            315: asc('Li Lei'),
            33432: asc('(c) 2023 Li Lei'),
            // An unknown private tag of the first directory, SHORT×3: must pass through.
            50000: short(7, 8, 9),
        },
        exif: {
            33437: rat([28, 10]),
            34855: short(400),
            36864: undef([0x30, 0x32, 0x33, 0x31]),
            36867: asc('2023:04:05 06:07:09'),
            36868: asc('2023:04:05 06:07:10'),
            36880: asc('+08:00'),
            36881: asc('+08:00'),
            37386: rat([505, 10]),
            37500: undef(makerNote(order)),
            37510: undef(USER_COMMENT),
            41987: short(1),
            42036: asc('Zoom 24-70mm'),
        },
        gps: {
            0: bytes(2, 2, 0, 0),
            1: asc('N'),
            2: rat([31, 1], [13, 1], [4944, 100]),
            3: asc('E'),
            4: rat([121, 1], [28, 1], [2532, 100]),
            5: bytes(0),
            6: rat([4567, 100]),
        },
        interop: { 1: asc('R98') },
        thumbnail: tinyJpeg(),
    };
}
export const NOTE_IMAGE_TYPE = 'Velmora Fixture';
export const NOTE_OWNER = 'Han Meimei';
/**
 * A maker note laid out as one directory whose two text values are found by
 * offsets from the start of the TIFF block (as several camera makers write
 * them), so it reads right only where it was written: at `base`.
 */
export function absoluteMakerNote(order, base) {
    const le = order === 'II';
    const u16 = (n) => (le ? [n & 255, n >> 8] : [n >> 8, n & 255]);
    const u32 = (n) => {
        const b = [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
        return le ? b.reverse() : b;
    };
    const imageType = [...text(NOTE_IMAGE_TYPE), 0];
    const owner = [...text(NOTE_OWNER), ...new Array(32 - NOTE_OWNER.length).fill(0)];
    const valuesAt = 2 + 2 * 12 + 4;
    return [
        ...u16(2),
        ...u16(0x0006), ...u16(2), ...u32(imageType.length), ...u32(base + valuesAt),
        ...u16(0x0009), ...u16(2), ...u32(owner.length), ...u32(base + valuesAt + imageType.length),
        ...u32(0),
        ...imageType,
        ...owner,
    ];
}
/**
 * A TIFF block whose Exif directory holds `absoluteMakerNote` at the place
 * buildTiff gives it, plus the other directories of `spec`; answers the block
 * and that place.
 */
export function tiffWithAbsoluteNote(spec) {
    // Built twice: first with a marked stand-in of the same length to learn where the note lands.
    const standIn = absoluteMakerNote(spec.order, 0).map((_, i) => (i < 8 ? 0xa5 : 0));
    const probe = buildTiff({ ...spec, exif: { ...spec.exif, 37500: undef(standIn) } });
    const noteAt = probe.findIndex((_, i) => standIn.slice(0, 8).every((b, k) => probe[i + k] === b));
    const tiff = buildTiff({ ...spec, exif: { ...spec.exif, 37500: undef(absoluteMakerNote(spec.order, noteAt)) } });
    return { tiff, noteAt };
}
/** The tiny JPEG with this TIFF block as its EXIF APP1. */
export function jpegWithTiff(tiff) {
    const base = tinyJpeg();
    const app0End = 2 + 2 + ((base[4] << 8) | base[5]);
    return new Uint8Array([0xff, 0xd8, ...base.subarray(2, app0End), ...exifSegment(tiff), ...base.subarray(app0End)]);
}
/** 16×8 WebPs as libwebp writes them: a simple lossy file, or one with alpha (extended header, ALPH chunk). */
export function tinyWebp(alpha) {
    const bin = atob(alpha
        ? 'UklGRmQAAABXRUJQVlA4WAoAAAAQAAAADwAABwAAQUxQSBIAAAABDzCAERFCLJjMX7ozhYj+Rw5WUDggLAAAAHABAJ0BKhAACAABQCYloAJ0AUAAAP76Xf//c3sf+awP+oX/6WO//6UgAAAA'
        : 'UklGRlIAAABXRUJQVlA4IEYAAADwAgCdASoQAAgAAUAmJagCdLcAlgH8A/AC7/wPQBXFAAD++dwH71bguc//ma7O/OlcZU/+cRf+cRf/ScXCY/xOLhMSAkAA');
    return Uint8Array.from(bin, (c) => c.charCodeAt(0));
}
