// @vitest-environment node
import ExifReader from 'exifreader';
import { describe, expect, it, vi } from 'vitest';
import { decimalToDmsRationals, formatLatLon, isJpegBytes, NOT_JPEG_MESSAGE, readExifFields, writeExifToBytes, } from './exifService';
import { asc, buildJpeg, bytes, makerNote, rat, richTiff, short, tinyJpeg, USER_COMMENT, } from '../testing/fixtures';
import { isExifPayload, isIccPayload, isXmpPayload, onlyTiff, walkSegments, walkTiff } from '../testing/walker';
const ORDERS = ['II', 'MM'];
function quiet(fn) {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    try {
        return fn();
    }
    finally {
        warn.mockRestore();
    }
}
function write(src, edits, options) {
    return quiet(() => writeExifToBytes(src, edits, options));
}
/** Checks what every write must keep: one EXIF APP1 at most, and the scan copied byte for byte. */
function checkStructure(src, out) {
    const a = walkSegments(src);
    const b = walkSegments(out);
    expect(b.segments.filter((s) => s.marker === 0xe1 && isExifPayload(s.payload)).length).toBeLessThanOrEqual(1);
    expect(Buffer.from(out.subarray(b.sos)).equals(Buffer.from(src.subarray(a.sos)))).toBe(true);
}
const exifReaderTags = (bytes) => ExifReader.load(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), { expanded: true });
function entry(entries, tag) {
    return entries.find((e) => e.tag === tag);
}
const RICH_FIELDS = {
    make: 'MakerCo',
    model: 'Model Z9',
    artist: 'Li Lei',
    copyright: '(c) 2023 Li Lei',
    description: 'harbour at dusk',
    software: 'FirmWare 1.2',
    orientation: 6,
    datetime: '2023-04-05 06:07:08',
    datetimeOriginal: '2023-04-05 06:07:09',
    datetimeDigitized: '2023-04-05 06:07:10',
    lensModel: 'Zoom 24-70mm',
    focalLength: 50.5,
    fNumber: '2.8',
    iso: 400,
    whiteBalance: 1,
    gpsLatitude: 31.2304,
    gpsLongitude: 121.4737,
    gpsAltitude: 45.67,
};
describe('readExifFields', () => {
    it.each(ORDERS)('reads every field of a %s file', (order) => {
        const fields = readExifFields(buildJpeg({ tiff: richTiff(order), xmp: true, icc: true }));
        expect(fields).toMatchObject(RICH_FIELDS);
        expect(fields.width).toBeUndefined();
    });
    it.each([
        ['south and west, below sea level', { 1: asc('S'), 2: rat([33, 1], [52, 1], [768, 100]), 3: asc('W'), 4: rat([151, 1], [12, 1], [3348, 100]), 5: bytes(1), 6: rat([1234, 100]) }, { gpsLatitude: -33.8688, gpsLongitude: -151.2093, gpsAltitude: -12.34 }],
        ['a zero denominator', { 1: asc('N'), 2: rat([33, 1], [52, 0], [768, 100]) }, { gpsLatitude: undefined }],
        ['two components only', { 1: asc('N'), 2: rat([33, 1], [52, 1]) }, { gpsLatitude: undefined }],
    ])('GPS: %s', (_name, gps, expected) => {
        const fields = readExifFields(buildJpeg({ tiff: { order: 'II', gps } }));
        for (const [key, value] of Object.entries(expected))
            expect(fields[key]).toBe(value);
    });
    it.each([
        ['1899:12:31 23:59:59', undefined],
        ['3000:01:01 00:00:00', undefined],
        ['1900:01:01 00:00:00', '1900-01-01 00:00:00'],
        [' 2024:05:01T08:30:00+08:00 ', '2024-05-01 08:30:00'],
        ['2024:13:01 08:30:00', undefined],
        ['    :  :     :  :  ', undefined],
    ])('DateTimeOriginal %j reads as %j', (text, expected) => {
        expect(readExifFields(buildJpeg({ tiff: { order: 'MM', exif: { 36867: asc(text) } } })).datetimeOriginal).toBe(expected);
    });
    it('reads UTF-8 text, and Latin-1 when the bytes are not UTF-8', () => {
        const fields = readExifFields(buildJpeg({ tiff: { order: 'II', ifd0: { 315: asc('张三'), 33432: { type: 'ascii', text: 'Zoë ©', utf8: false } } } }));
        expect(fields.artist).toBe('张三');
        expect(fields.copyright).toBe('Zoë ©');
    });
    it('finds the EXIF APP1 behind XMP and ICC segments', () => {
        expect(readExifFields(buildJpeg({ tiff: richTiff('MM'), xmp: true, icc: true, exifLast: true })).make).toBe('MakerCo');
    });
    it('answers the always-present entries empty for a JPEG without EXIF, and {} for other bytes', () => {
        const fields = readExifFields(tinyJpeg());
        expect(Object.keys(fields)).toHaveLength(15);
        expect(Object.values(fields).every((v) => v === undefined)).toBe(true);
        expect(readExifFields(new Uint8Array([0x89, 0x50, 0x4e, 0x47]))).toEqual({});
    });
});
describe('writeExifToBytes: edits', () => {
    const cases = [
        ['make', { make: 'Sony' }, { make: 'Sony' }],
        ['model', { model: 'A7 IV' }, { model: 'A7 IV' }],
        ['artist in Chinese', { artist: '张三' }, { artist: '张三' }],
        ['copyright', { copyright: '© 2024 王五' }, { copyright: '© 2024 王五' }],
        ['description', { description: '外滩夜景 night' }, { description: '外滩夜景 night' }],
        ['software', { software: 'Velmora' }, { software: 'Velmora' }],
        ['capture time, also DateTime', { datetimeOriginal: '2024-05-01 08:30:00' }, { datetimeOriginal: '2024-05-01 08:30:00', datetime: '2024-05-01 08:30:00' }],
        ['lens', { lensModel: 'RF 50mm F1.2' }, { lensModel: 'RF 50mm F1.2' }],
        ['focal length 50.5 (not truncated to 50)', { focalLength: 50.5 }, { focalLength: 50.5 }],
        ['aperture', { fNumber: '1.8' }, { fNumber: '1.8' }],
        ['ISO 100', { iso: 100 }, { iso: 100 }],
        ['ISO 65535', { iso: 65535 }, { iso: 65535 }],
        ['GPS position', { gpsLatitude: 31.2304, gpsLongitude: -121.4737 }, { gpsLatitude: 31.2304, gpsLongitude: -121.4737 }],
        ['altitude', { gpsAltitude: -12.34 }, { gpsAltitude: -12.34 }],
    ];
    it.each(ORDERS.flatMap((o) => cases.map((c) => [o, ...c])))('%s file, %s', (order, _name, edits, expected) => {
        const src = buildJpeg({ tiff: richTiff(order), xmp: true, icc: true });
        const out = write(src, edits);
        checkStructure(src, out);
        expect(readExifFields(out)).toMatchObject(expected);
        // Only the edited fields moved.
        const untouched = Object.fromEntries(Object.entries(RICH_FIELDS).filter(([k]) => !(k in expected) && !(k === 'datetime' && 'datetimeOriginal' in expected)));
        expect(readExifFields(out)).toMatchObject(untouched);
        expect(walkTiff(onlyTiff(out)).order).toBe(order);
    });
    it.each([
        ['make', { make: null }, 'make'],
        ['artist (empty text)', { artist: '' }, 'artist'],
        ['copyright', { copyright: null }, 'copyright'],
        ['description', { description: null }, 'description'],
        ['software', { software: null }, 'software'],
        ['model', { model: null }, 'model'],
        ['lens', { lensModel: null }, 'lensModel'],
        ['capture time', { datetimeOriginal: null }, 'datetimeOriginal'],
        ['focal length', { focalLength: null }, 'focalLength'],
        ['aperture', { fNumber: null }, 'fNumber'],
        ['ISO', { iso: null }, 'iso'],
        ['altitude', { gpsAltitude: null }, 'gpsAltitude'],
    ])('clears %s', (_n, edits, key) => {
        const out = write(buildJpeg({ tiff: richTiff('II') }), edits);
        const fields = readExifFields(out);
        expect(fields[key]).toBeUndefined();
        if (key === 'datetimeOriginal')
            expect(fields.datetime).toBe('2023-04-05 06:07:08');
    });
    it.each([{ gpsLatitude: null }, { gpsLongitude: null }])('clearing the position %j removes GPS tags 1 to 6', (edits) => {
        const out = write(buildJpeg({ tiff: richTiff('MM') }), edits);
        const fields = readExifFields(out);
        expect([fields.gpsLatitude, fields.gpsLongitude, fields.gpsAltitude]).toEqual([undefined, undefined, undefined]);
        // Only the version would be left: the directory is not written at all.
        expect(walkTiff(onlyTiff(out)).gps).toEqual([]);
    });
    it('writes the worked GPS example as exact rationals', () => {
        const out = write(tinyJpeg(), { gpsLatitude: 31.2304, gpsLongitude: -121.4737, gpsAltitude: -12.34 });
        const tags = exifReaderTags(out);
        const gps = walkTiff(onlyTiff(out)).gps;
        const rationals = (tag) => {
            const d = new DataView(entry(gps, tag).data.buffer);
            return Array.from({ length: d.byteLength / 8 }, (_, i) => [d.getUint32(i * 8), d.getUint32(i * 8 + 4)]);
        };
        expect(rationals(2)).toEqual([[31, 1], [13, 1], [49_440_000, 1_000_000]]);
        expect(rationals(4)).toEqual([[121, 1], [28, 1], [25_320_000, 1_000_000]]);
        expect(rationals(6)).toEqual([[123_400, 10_000]]);
        expect([...entry(gps, 5).data]).toEqual([1]);
        expect(tags.gps?.Latitude).toBeCloseTo(31.2304, 6);
        expect(tags.gps?.Longitude).toBeCloseTo(-121.4737, 6);
        expect(tags.gps?.Altitude).toBeCloseTo(-12.34, 6);
        // A new GPS directory declares version 2.3.0.0.
        expect([...entry(gps, 0).data]).toEqual([2, 3, 0, 0]);
    });
    it('writes into a JPEG without EXIF: Make in the first directory, JFIF still first', () => {
        const src = tinyJpeg();
        const out = write(src, { make: 'X' });
        checkStructure(src, out);
        const segs = walkSegments(out).segments;
        expect(segs[0].marker).toBe(0xe0);
        expect(segs[1].marker).toBe(0xe1);
        expect(exifReaderTags(out).exif?.Make?.description).toBe('X');
    });
    it('a new EXIF directory declares its version as UNDEFINED×4', () => {
        const exif = walkTiff(onlyTiff(write(tinyJpeg(), { iso: 200 }))).exif;
        expect(entry(exif, 36864)).toMatchObject({ type: 7, count: 4, data: new Uint8Array([0x30, 0x32, 0x33, 0x30]) });
    });
    it.each(ORDERS)('%s: carries unknown tags, OffsetTime, UserComment and the MakerNote through with their types', (order) => {
        const out = write(buildJpeg({ tiff: richTiff(order) }), { artist: 'Han Meimei' });
        const t = walkTiff(onlyTiff(out));
        expect(entry(t.ifd0, 50000)).toMatchObject({ type: 3, count: 3 });
        expect(entry(t.exif, 37500)).toMatchObject({ type: 7, data: new Uint8Array(makerNote(order)) });
        expect(entry(t.exif, 37510)).toMatchObject({ type: 7, data: new Uint8Array(USER_COMMENT) });
        expect(new TextDecoder().decode(entry(t.exif, 36880).data)).toBe('+08:00\0');
        expect(entry(t.exif, 36864).data).toEqual(new Uint8Array([0x30, 0x32, 0x33, 0x31]));
        for (const dir of [t.ifd0, t.exif, t.gps]) {
            const tags = dir.map((e) => e.tag);
            expect(tags).toEqual([...tags].sort((a, b) => a - b));
        }
    });
    it('drops the thumbnail and the interoperability directory', () => {
        const out = write(buildJpeg({ tiff: richTiff('II') }), { make: 'M' });
        const t = walkTiff(onlyTiff(out));
        expect(t.next).toBe(0);
        expect(entry(t.exif, 40965)).toBeUndefined();
        expect(exifReaderTags(out).Thumbnail).toBeUndefined();
    });
    it('replaces an EXIF APP1 that sits after other segments in its place, leaving exactly one', () => {
        const src = buildJpeg({ tiff: richTiff('MM'), xmp: true, icc: true, exifLast: true });
        const out = write(src, { model: 'M2' });
        checkStructure(src, out);
        const markers = walkSegments(out).segments.map((s) => (isExifPayload(s.payload) ? 'exif' : isXmpPayload(s.payload) ? 'xmp' : isIccPayload(s.payload) ? 'icc' : s.marker));
        expect(markers.slice(0, 4)).toEqual([0xe0, 'xmp', 'icc', 'exif']);
    });
});
describe('writeExifToBytes: values it refuses to write', () => {
    it.each([
        ['ISO above 65535', { iso: 70000 }, 'iso', 400],
        ['ISO 0', { iso: 0 }, 'iso', 400],
        ['a non-numeric aperture', { fNumber: 'wide' }, 'fNumber', '2.8'],
        ['a NaN focal length', { focalLength: NaN }, 'focalLength', 50.5],
        ['a latitude above 90', { gpsLatitude: 91 }, 'gpsLatitude', 31.2304],
        ['a malformed capture time', { datetimeOriginal: '2024/05/01' }, 'datetimeOriginal', '2023-04-05 06:07:09'],
    ])('%s leaves the tag as it was', (_n, edits, key, before) => {
        const out = write(buildJpeg({ tiff: richTiff('II') }), edits);
        expect(readExifFields(out)[key]).toBe(before);
        expect(exifReaderTags(out).exif).toBeTruthy();
    });
    it.each([
        [50.55, [506, 10]],
        [18, [180, 10]],
    ])('focal length %d is written as %j (integer numerator over 10)', (v, r) => {
        const d = new DataView(entry(walkTiff(onlyTiff(write(tinyJpeg(), { focalLength: v }))).exif, 37386).data.buffer);
        expect([d.getUint32(0), d.getUint32(4)]).toEqual(r);
    });
    it.each([
        ['a PNG', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])],
        ['three bytes', new Uint8Array([0xff, 0xd8, 0xff])],
    ])('refuses %s with the signature message', (_n, bytes) => {
        expect(() => writeExifToBytes(bytes, { make: 'X' })).toThrow(NOT_JPEG_MESSAGE);
    });
});
describe('writeExifToBytes: removeAll', () => {
    const src = () => buildJpeg({ tiff: richTiff('II'), xmp: true, icc: true });
    const kinds = (out) => {
        const segs = walkSegments(out).segments;
        return { xmp: segs.some((s) => isXmpPayload(s.payload)), icc: segs.some((s) => isIccPayload(s.payload)) };
    };
    it.each([
        [{}, { orientation: false, xmp: true, icc: true }],
        [{ keepOrientation: true }, { orientation: true, xmp: true, icc: true }],
        [{ keepXmp: false }, { orientation: false, xmp: false, icc: true }],
        [{ keepIcc: false }, { orientation: false, xmp: true, icc: false }],
        [{ keepOrientation: true, keepXmp: false, keepIcc: true }, { orientation: true, xmp: false, icc: true }],
        [{ keepOrientation: false, keepXmp: false, keepIcc: false }, { orientation: false, xmp: false, icc: false }],
    ])('switches %j', (switches, expected) => {
        const before = src();
        const out = write(before, {}, { removeAll: true, ...switches });
        checkStructure(before, out);
        const t = walkTiff(onlyTiff(out));
        expect(t.exif).toEqual([]);
        expect(t.gps).toEqual([]);
        expect(t.ifd0.map((e) => e.tag)).toEqual(expected.orientation ? [274] : []);
        expect(readExifFields(out).orientation).toBe(expected.orientation ? 6 : undefined);
        expect(kinds(out)).toEqual({ xmp: expected.xmp, icc: expected.icc });
    });
    it('applies the edits after clearing', () => {
        const fields = readExifFields(write(src(), { artist: '张三' }, { removeAll: true }));
        expect(fields.artist).toBe('张三');
        expect(fields.make).toBeUndefined();
        expect(fields.gpsLatitude).toBeUndefined();
    });
    it('clears a block too broken to read', () => {
        const broken = buildJpeg({ tiff: richTiff('MM') });
        const tiffAt = walkSegments(broken).segments.find((s) => isExifPayload(s.payload)).start + 10;
        broken.set([0x4d, 0x4d, 0, 43], tiffAt);
        expect(() => write(broken, { make: 'X' })).toThrow();
        expect(walkTiff(onlyTiff(write(broken, {}, { removeAll: true }))).ifd0).toEqual([]);
    });
});
describe('decimalToDmsRationals', () => {
    it.each([
        [31.2304, [[31, 1], [13, 1], [49_440_000, 1_000_000]]],
        [-121.4737, [[121, 1], [28, 1], [25_320_000, 1_000_000]]],
        // 10° 59′ 59.9999996″ rounds to 60″: carried into 11° 0′ 0″.
        [10 + 59 / 60 + 59.9999996 / 3600, [[11, 1], [0, 1], [0, 1_000_000]]],
        [0, [[0, 1], [0, 1], [0, 1_000_000]]],
    ])('%d -> %j', (v, expected) => {
        expect(decimalToDmsRationals(v)).toEqual(expected);
    });
});
describe('helpers', () => {
    it.each([
        [31.2304, 121.4737, '31.230400° N, 121.473700° E'],
        [-33.8688, -151.2093, '33.868800° S, 151.209300° W'],
        [undefined, 121.4737, '—'],
        [31.2304, null, '—'],
    ])('formatLatLon(%j, %j) = %j', (lat, lon, text) => {
        expect(formatLatLon(lat, lon)).toBe(text);
    });
    it.each([
        [[0xff, 0xd8], true],
        [[0xff], false],
        [[0x89, 0x50], false],
    ])('isJpegBytes(%j) = %j', (b, expected) => {
        expect(isJpegBytes(new Uint8Array(b))).toBe(expected);
    });
    it('logs and passes on a failure of the EXIF component', () => {
        const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
        const truncated = buildJpeg({ tiff: richTiff('II') }).subarray(0, 30);
        expect(() => writeExifToBytes(truncated, { make: 'X' })).toThrow();
        expect(error).toHaveBeenCalledWith('[exifService] writeExifToBytes 失败:', expect.any(Error));
        error.mockRestore();
    });
});
describe('short values', () => {
    it('a SHORT-typed orientation of an MM file survives a text edit unchanged', () => {
        const out = write(buildJpeg({ tiff: { order: 'MM', ifd0: { 274: short(8) } } }), { make: 'X' });
        expect(entry(walkTiff(onlyTiff(out)).ifd0, 274)).toMatchObject({ type: 3, count: 1, data: new Uint8Array([0, 8]) });
    });
});
describe('a reused output buffer', () => {
    it('gives the same bytes as a fresh write, for a large photo and then a smaller one', () => {
        const reuse = { buffer: new Uint8Array(0) };
        const large = buildJpeg({ tiff: richTiff('II'), xmp: true, icc: true });
        const small = tinyJpeg();
        const first = write(large, { artist: '张三' }, { reuse });
        expect(first).toEqual(write(large, { artist: '张三' }));
        const grown = reuse.buffer;
        const second = write(small, { make: 'X' }, { reuse });
        expect(reuse.buffer).toBe(grown);
        expect(second).toEqual(write(small, { make: 'X' }));
    });
});
