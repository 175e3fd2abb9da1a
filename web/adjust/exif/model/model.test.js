// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultExportSettings } from '../../../library';
import { commitCoordinate, composeDateTime, mergeFields, modifiedCountsOf, modifiedFieldsOf, parseCoordinateText, parseIsoInput, } from './editModel';
import { planExifTarget } from './naming';
describe('parseCoordinateText', () => {
    it.each([
        ['116.397128,39.916527', { lng: 116.397128, lat: 39.916527 }],
        ['39.916527, 116.397128', { lng: 116.397128, lat: 39.916527 }],
        ['33.8688 S, 151.2093 E', { lng: 151.2093, lat: -33.8688 }],
        ['12.5, 40.25', { lng: 12.5, lat: 40.25 }],
        ['W 73.9857, N 40.7484', { lng: -73.9857, lat: 40.7484 }],
    ])('%j -> %j', (text, expected) => {
        expect(parseCoordinateText(text)).toEqual(expected);
    });
    it.each(['200, 10', '116.39', '', 'abc'])('%j is not recognised', (text) => {
        expect(parseCoordinateText(text)).toBeNull();
    });
});
describe('modifiedFieldsOf', () => {
    it.each([
        [{ make: null }, { make: 'A' }, ['make']],
        [{ make: null }, {}, ['make']],
        [{ make: '' }, {}, []],
        [{ iso: 0 }, {}, []],
        [{ make: 'A' }, { make: 'A' }, []],
        [{ make: 'B' }, { make: 'A' }, ['make']],
        [{ make: '' }, { make: 'A' }, ['make']],
        [{ iso: 100 }, {}, ['iso']],
    ])('%j over %j -> %j', (edits, original, keys) => {
        expect(modifiedFieldsOf(edits, original)).toEqual(keys);
    });
    it('counts an edit back to the original in the badge though it is not shown as modified', () => {
        expect(modifiedCountsOf({ a: { make: 'Same' }, b: {} }, { c: true })).toEqual({ a: 1, c: 1 });
    });
});
it('mergeFields removes null fields and replaces the rest', () => {
    expect(mergeFields({ make: 'A', model: 'M', iso: 100 }, { make: null, iso: 200 })).toEqual({ model: 'M', iso: 200 });
});
it.each([
    [{ date: '2024-05-01', time: '08:30', seconds: '7' }, '2024-05-01 08:30:07'],
    [{ date: '', time: '', seconds: '' }, '1970-01-01 00:00:00'],
    [{ date: '2024-05-01', time: '23:59', seconds: '-' }, '2024-05-01 23:59:00'],
    [{ date: '2024-05-01', time: '23:59', seconds: '75' }, '2024-05-01 23:59:59'],
])('composeDateTime(%j) = %j', (parts, text) => {
    expect(composeDateTime(parts)).toBe(text);
});
it.each([
    ['400', { value: 400 }],
    ['65535', { value: 65535 }],
    ['65536', { error: 'ISO 需为 1–65535 的整数' }],
    ['0', { error: 'ISO 需为 1–65535 的整数' }],
    ['', { value: null }],
])('parseIsoInput(%j) = %j', (text, result) => {
    expect(parseIsoInput(text)).toEqual(result);
});
it.each([
    ['121.5', true, -121.5],
    ['-121.5', false, 121.5],
    ['x', false, null],
])('commitCoordinate(%j, negative %j) = %j', (text, negative, value) => {
    expect(commitCoordinate(text, negative)).toBe(value);
});
describe('planExifTarget', () => {
    const settings = (over) => ({ ...defaultExportSettings, outputFolder: '/out/', ...over });
    const jpeg = (name, path) => ({ name, path, isJpeg: true });
    it.each([
        [{ naming: 'default' }, 'IMG_1.jpeg', '/out/IMG_1_exif.jpg'],
        [{ naming: 'custom', customSuffix: ' _v2 ' }, 'IMG_1.jpg', '/out/IMG_1_v2.jpg'],
        [{ naming: 'custom', customSuffix: '  ' }, 'IMG_1.jpg', '/out/IMG_1_exif.jpg'],
        [{ naming: 'rename', renameBase: 'trip' }, 'IMG_1.jpg', '/out/trip.jpg'],
        [{ naming: 'rename', renameBase: '' }, 'IMG_1.jpg', '/out/IMG_1.jpg'],
        [{ naming: 'overwrite' }, 'IMG_1.JPG', '/out/IMG_1.jpg'],
        [{ naming: 'default' }, 'archive.tar.png', '/out/archive.tar_exif.jpg'],
        [{ naming: 'default' }, '', '/out/image_exif.jpg'],
        [{ naming: 'default', outputFolder: '' }, 'a.jpg', null],
    ])('one image, %j, %j -> %j', (over, name, path) => {
        expect(planExifTarget(settings(over), jpeg(name)).path).toBe(path);
    });
    it('overwrite replaces the exact path of a JPEG from disk, and puts a converted image beside its source', () => {
        const s = settings({ naming: 'overwrite' });
        expect(planExifTarget(s, jpeg('IMG_1.JPG', '/photos/IMG_1.JPG')).path).toBe('/photos/IMG_1.JPG');
        expect(planExifTarget(s, { name: 'shot.png', path: '/photos/shot.png', isJpeg: false }).path).toBe('/photos/shot.jpg');
    });
    it.each([
        [{ naming: 'rename', renameBase: 'trip' }, ['a/x.jpg', 'b/y.jpg'], ['/out/trip_01.jpg', '/out/trip_02.jpg']],
        [{ naming: 'default' }, ['/a/IMG_1.jpg', '/b/IMG_1.jpg', '/c/IMG_1.jpg'], ['/out/IMG_1_exif.jpg', '/out/IMG_1_exif_01.jpg', '/out/IMG_1_exif_02.jpg']],
        [{ naming: 'overwrite' }, ['/a/IMG_1.jpg', '/b/IMG_1.jpg'], ['/a/IMG_1.jpg', '/b/IMG_1.jpg']],
        // A name that is also a property of every object is still a fresh stem.
        [{ naming: 'rename', renameBase: 'constructor' }, ['/a/x.jpg'], ['/out/constructor.jpg']],
    ])('a batch with %j never gives two images one path', (over, paths, expected) => {
        let counters = {};
        const out = paths.map((p, i) => {
            const t = planExifTarget(settings(over), jpeg(p.split('/').pop(), p), { index: i + 1, total: paths.length, counters });
            counters = t.counters;
            return t.path;
        });
        expect(out).toEqual(expected);
    });
});
