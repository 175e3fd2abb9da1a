// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatAltitude, formatCoords, readCaptureMeta, type CaptureMeta } from './captureMeta';
import { ascii, asciiCount, buildJpeg, buildTiff, byte, rationals, type ByteOrder, type ExifSpec } from './testing/jpegFixture';

// 33°51'54" S, 151°12'36" E style values with distinct parts so swapped fields show.
const LAT = rationals([33, 1], [51, 1], [5400, 100]);
const LON = rationals([151, 1], [12, 1], [36, 1]);
const LAT_DEG = 33 + 51 / 60 + 54 / 3600;
const LON_DEG = 151 + 12 / 60 + 36 / 3600;

function fullGps(order: ByteOrder, latRef: string, lonRef: string, altRef: number): ExifSpec {
  return {
    order,
    ifd0: { 306: ascii('2020:01:01 00:00:00') },
    exif: { 36867: ascii('2023:07:14 18:42:09'), 36868: ascii('2023:07:14 18:42:10') },
    gps: { 1: ascii(latRef), 2: LAT, 3: ascii(lonRef), 4: LON, 5: byte(altRef), 6: rationals([12345, 10]) },
  };
}

const meta = (spec: ExifSpec, jpeg: { xmpFirst?: boolean } = {}) => readCaptureMeta(buildJpeg({ exif: buildTiff(spec), ...jpeg }));

describe('readCaptureMeta', () => {
  it.each([
    ['II', 'S', 'W', 1, { dateTime: '2023-07-14 18:42:09', altitude: -1234.5, latitude: -LAT_DEG, longitude: -LON_DEG }],
    ['MM', 'N', 'E', 0, { dateTime: '2023-07-14 18:42:09', altitude: 1234.5, latitude: LAT_DEG, longitude: LON_DEG }],
  ] as const)('reads %s data with refs %s/%s and altitude ref %d', (order, latRef, lonRef, altRef, expected) => {
    const m = meta(fullGps(order, latRef, lonRef, altRef));
    expect(m.dateTime).toBe(expected.dateTime);
    expect(m.altitude).toBeCloseTo(expected.altitude, 9);
    expect(m.latitude).toBeCloseTo(expected.latitude, 9);
    expect(m.longitude).toBeCloseTo(expected.longitude, 9);
  });

  it('finds the EXIF block behind an XMP segment', () => {
    expect(meta({ order: 'II', exif: { 36867: ascii('2021:02:03 04:05:06') } }, { xmpFirst: true })).toEqual({
      dateTime: '2021-02-03 04:05:06',
    });
  });

  it.each([
    ['a zero original falls back to the digitized time', { 36867: ascii('0000:00:00 00:00:00'), 36868: ascii('2019:12:31 23:59:59') }, {}, '2019-12-31 23:59:59'],
    ['no EXIF times fall back to the first directory', {}, { 306: ascii('2018:06:30 12:00:00') }, '2018-06-30 12:00:00'],
    ['a "T" between date and time is accepted', { 36867: ascii('2017:05:04T03:02:01') }, {}, '2017-05-04 03:02:01'],
    ['hour 24 is rejected', { 36867: ascii('2017:05:04 24:00:00') }, {}, undefined],
    ['month 13 is rejected', { 36867: ascii('2017:13:04 10:00:00') }, {}, undefined],
    ['year 1899 is rejected', { 36867: ascii('1899:01:01 10:00:00') }, {}, undefined],
    ['a count of 18 is rejected', { 36867: asciiCount('2017:05:04 03:02:0', 18) }, {}, undefined],
    ['a count of 65 is rejected', { 36867: asciiCount('2017:05:04 03:02:01', 65) }, {}, undefined],
    ['a count of 64 is read up to its zero byte', { 36867: asciiCount('2017:05:04 03:02:01', 64) }, {}, '2017-05-04 03:02:01'],
  ])('%s', (_label, exif, ifd0, expected) => {
    expect(meta({ order: 'MM', exif, ifd0 }).dateTime).toBe(expected);
  });

  it.each([
    ['an altitude above 10,000 m', { 6: rationals([12000, 1]) }, { altitude: undefined }],
    ['exactly 10,000 m', { 6: rationals([10000, 1]) }, { altitude: 10000 }],
    ['a latitude of 95 degrees', { 1: ascii('N'), 2: rationals([95, 1], [0, 1], [0, 1]) }, { latitude: undefined }],
    ['a longitude of 180 degrees', { 3: ascii('E'), 4: rationals([180, 1], [0, 1], [0, 1]) }, { longitude: 180 }],
    ['a zero denominator', { 2: rationals([10, 1], [0, 0], [0, 1]), 6: rationals([5, 0]) }, { latitude: undefined, altitude: undefined }],
    ['a latitude with two parts', { 2: rationals([10, 1], [30, 1]) }, { latitude: undefined }],
    ['a reference that is too long is ignored', { 1: ascii('South'), 2: rationals([10, 1], [30, 1], [0, 1]) }, { latitude: 10.5 }],
  ])('%s', (_label, gps, expected) => {
    const m = meta({ order: 'II', gps });
    for (const [k, v] of Object.entries(expected)) expect(m[k as keyof CaptureMeta]).toBe(v);
  });

  it.each([
    ['a PNG', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 1])],
    ['15 bytes', buildJpeg().slice(0, 15)],
    ['a JPEG without EXIF', buildJpeg()],
    ['a segment length below 2', new Uint8Array([0xff, 0xd8, 0xff, 0xe1, 0, 1, ...new Array(20).fill(0)])],
    ['a byte other than FF between segments', new Uint8Array([0xff, 0xd8, 0x00, 0xe1, ...new Array(20).fill(0)])],
  ])('%s gives an empty record', (_label, bytes) => {
    expect(readCaptureMeta(bytes)).toEqual({});
  });

  it('keeps the fields read before a truncation', () => {
    const full = buildJpeg({ exif: buildTiff(fullGps('II', 'N', 'E', 0)) });
    // Cut inside the GPS values at the end of the block: the time is still there.
    const cut = full.slice(0, full.length - 60);
    const m = readCaptureMeta(cut);
    expect(m.dateTime).toBe('2023-07-14 18:42:09');
    expect(m.longitude).toBeUndefined();
  });

  it('survives hostile offsets and counts without throwing', () => {
    const tiff = buildTiff({ order: 'II', exif: { 36867: ascii('2023:07:14 18:42:09') } });
    const variants: Uint8Array[] = [];
    const farIfd = tiff.slice();
    farIfd.set([0xff, 0xff, 0xff, 0x7f], 4);
    variants.push(farIfd);
    const hugeCount = tiff.slice();
    hugeCount.set([0x01, 0x02], 8); // 513 entries
    variants.push(hugeCount);
    const badMagic = tiff.slice();
    badMagic.set([43, 0], 2);
    variants.push(badMagic);
    for (const v of variants) expect(readCaptureMeta(buildJpeg({ exif: v }))).toEqual({});
    expect(readCaptureMeta(new DataView(buildJpeg({ exif: tiff }).buffer))).toEqual({ dateTime: '2023-07-14 18:42:09' });
  });

  it('reads from a view into a larger buffer', () => {
    const jpeg = buildJpeg({ exif: buildTiff({ order: 'II', exif: { 36867: ascii('2023:07:14 18:42:09') } }) });
    const padded = new Uint8Array(jpeg.length + 10);
    padded.set(jpeg, 10);
    expect(readCaptureMeta(padded.subarray(10))).toEqual({ dateTime: '2023-07-14 18:42:09' });
  });
});

describe('capture texts', () => {
  it.each([
    [1234.5, '1235 米'],
    [-3.4, '-3 米'],
  ])('formatAltitude(%d)', (m, text) => expect(formatAltitude(m)).toBe(text));

  it('formats coordinates with six decimals', () => {
    expect(formatCoords(-33.865, 151.21)).toBe('纬度：-33.865000 经度：151.210000');
  });
});
