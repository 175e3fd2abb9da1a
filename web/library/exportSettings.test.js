import { beforeEach, describe, expect, it } from 'vitest';
import { defaultExportSettings, hasSavedExportSettings, loadExportSettings, planExportFile, saveExportSettings, } from './exportSettings';
import { imageFormatOf, joinPath, parentFolder, pathBaseName, shortenPath, stripExtension } from './paths';
beforeEach(() => localStorage.clear());
describe('loadExportSettings', () => {
    it.each([
        ['a stored "jpeg" format falls back to png', { format: 'jpeg' }, { format: 'png' }],
        ['a numeric text quality is read', { quality: '85' }, { quality: 85 }],
        ['99.6 rounds to 100', { quality: 99.6 }, { quality: 100 }],
        ['-5 clamps to 1', { quality: -5 }, { quality: 1 }],
        ['0 clamps to 1', { quality: 0 }, { quality: 1 }],
        ['250 clamps to 100', { quality: 250 }, { quality: 100 }],
        ['null reads as 1', { quality: null }, { quality: 1 }],
        ['an empty text reads as 1', { quality: '' }, { quality: 1 }],
        ['a non-numeric text gives 100', { quality: 'abc' }, { quality: 100 }],
        ['an unknown naming gives default', { naming: 'suffix' }, { naming: 'default' }],
        ['webp and rename are kept', { format: 'webp', naming: 'rename', renameBase: '456' }, { format: 'webp', naming: 'rename', renameBase: '456' }],
        ['texts of the wrong type are dropped', { customSuffix: 5, outputFolder: ['x'] }, { customSuffix: '', outputFolder: '' }],
    ])('%s', (_label, stored, expected) => {
        localStorage.setItem('export_settings_watermark', JSON.stringify(stored));
        expect(loadExportSettings('watermark')).toEqual({ ...defaultExportSettings, ...expected });
    });
    it('reads the combined case of the stored record', () => {
        localStorage.setItem('export_settings_collage', '{"format":"jpeg","quality":"85","naming":"suffix"}');
        expect(loadExportSettings('collage')).toMatchObject({ format: 'png', quality: 85, naming: 'default' });
    });
    it.each([['not json {'], ['[1,2]'], ['null'], ['"text"']])('gives the defaults for %s', (raw) => {
        localStorage.setItem('export_settings_exif', raw);
        expect(loadExportSettings('exif')).toEqual(defaultExportSettings);
    });
    it('keeps each page under its own key', () => {
        saveExportSettings('modifier-size', { ...defaultExportSettings, format: 'jpg' });
        expect(localStorage.getItem('export_settings_modifier_size')).toContain('"jpg"');
        expect(hasSavedExportSettings('modifier-size')).toBe(true);
        expect(hasSavedExportSettings('modifier-filter')).toBe(false);
        expect(loadExportSettings('modifier-filter').format).toBe('png');
    });
});
const settings = (over = {}) => ({ ...defaultExportSettings, ...over });
describe('planExportFile', () => {
    it.each([
        ['default naming adds the page suffix', settings(), 'photo.JPG', '/p/photo.JPG', undefined, undefined, 'photo_水印.png'],
        ['custom naming trims the suffix', settings({ naming: 'custom', customSuffix: '  _v1 ' }), 'photo.jpg', null, undefined, undefined, 'photo_v1.png'],
        ['an empty custom suffix gives the bare name', settings({ naming: 'custom', customSuffix: '  ' }), 'photo.jpg', null, undefined, undefined, 'photo.png'],
        ['rename of one image has no number', settings({ naming: 'rename', renameBase: '456' }), 'a.jpg', null, 1, 1, '456.png'],
        ['rename numbers a batch with two digits', settings({ naming: 'rename', renameBase: '456' }), 'a.jpg', null, 2, 3, '456_02.png'],
        ['rename numbering grows past 99', settings({ naming: 'rename', renameBase: '456' }), 'a.jpg', null, 100, 120, '456_100.png'],
        ['rename without index counts as the first', settings({ naming: 'rename', renameBase: '456' }), 'a.jpg', null, undefined, 3, '456_01.png'],
        ['an empty rename base uses the source name', settings({ naming: 'rename', renameBase: ' ' }), 'trip.jpg', null, 1, 2, 'trip_01.png'],
        ['only the last extension is removed', settings({ format: 'jpg' }), 'archive.tar.gz', null, undefined, undefined, 'archive.tar_水印.jpg'],
        ['a name without extension is kept whole', settings({ format: 'webp' }), 'README', null, undefined, undefined, 'README_水印.webp'],
        ['separators in a custom suffix stay out of the path', settings({ naming: 'custom', customSuffix: '/../x' }), 'a.jpg', null, undefined, undefined, 'ax.png'],
        ['a rename base cannot climb folders or hide the file', settings({ naming: 'rename', renameBase: '../..\\evil' }), 'a.jpg', null, undefined, undefined, 'evil.png'],
        ['control characters are removed from a rename base', settings({ naming: 'rename', renameBase: 'a\u0000b\nc' }), 'x.jpg', null, undefined, undefined, 'abc.png'],
    ])('%s', (_label, s, name, path, index, total, fileName) => {
        expect(planExportFile(s, name, path, '_水印', null, index, total).fileName).toBe(fileName);
    });
    it('plans the media type, quality and folder of the chosen format', () => {
        const plan = planExportFile(settings({ format: 'jpg', quality: 85, outputFolder: '/out' }), 'a.png', '/src/a.png', '_修改', '/fallback');
        expect(plan).toEqual({
            mime: 'image/jpeg',
            quality: 0.85,
            folder: '/out',
            fileName: 'a_修改.jpg',
            lockedFormat: 'jpg',
            isOverwrite: false,
            canOverwrite: true,
            degradedFolder: '',
        });
        expect(planExportFile(settings(), 'a.png', null, '_x', '/fallback').folder).toBe('/fallback');
        expect(planExportFile(settings({ quality: 1 }), 'a.png', null, '').quality).toBe(0.01);
    });
    it.each([
        ['a HEIC source is written as PNG beside it', '/home/u/pics/photo.HEIC', 'photo.HEIC', 'png', 'photo.png', '/home/u/pics'],
        ['a JPEG source keeps JPEG whatever the chosen format', '/home/u/pics/x.jpeg', 'x.jpeg', 'jpg', 'x.jpg', '/home/u/pics'],
        ['a WebP source keeps WebP', '/p/y.webp', 'y.webp', 'webp', 'y.webp', '/p'],
    ])('overwrite: %s', (_label, path, name, locked, fileName, folder) => {
        const plan = planExportFile(settings({ naming: 'overwrite', format: 'png' }), name, path, '_水印');
        expect(plan).toMatchObject({ lockedFormat: locked, fileName, folder, isOverwrite: true, canOverwrite: true, degradedFolder: '' });
    });
    it('overwrite of a dropped file (no path) cannot replace and degrades to the fallback, else the output folder', () => {
        const s = settings({ naming: 'overwrite', outputFolder: '/out' });
        expect(planExportFile(s, 'drop.jpg', null, '_水印', '/fb')).toMatchObject({ canOverwrite: false, folder: '', degradedFolder: '/fb', lockedFormat: 'jpg' });
        expect(planExportFile(s, 'drop.jpg', undefined, '_水印').degradedFolder).toBe('/out');
    });
});
describe('path helpers', () => {
    it.each([
        ['/home/u/a.png', '/home/u', 'a.png'],
        ['/a.png', '/', 'a.png'],
        ['a.png', '', 'a.png'],
        ['/home/u/odd\\name.png', '/home/u', 'odd\\name.png'],
        ['C:\\photos\\x.jpg', 'C:\\photos', 'x.jpg'],
        ['D:/photos/x.jpg', 'D:/photos', 'x.jpg'],
    ])('%s has parent %s and base name %s', (path, parent, base) => {
        expect(parentFolder(path)).toBe(parent);
        expect(pathBaseName(path)).toBe(base);
    });
    it('takes the last non-empty component of a folder with a trailing slash', () => {
        expect(pathBaseName('/home/u/out/')).toBe('out');
    });
    it.each([
        ['/home/u/photos', '/home/u/photos/x.jpg'],
        ['/home/u/photos/', '/home/u/photos/x.jpg'],
        ['D:/photos', 'D:/photos/x.jpg'],
        ['C:\\photos\\', 'C:\\photos\\x.jpg'],
        ['C:\\photos', 'C:\\photos\\x.jpg'],
        ['/srv/back\\slash', '/srv/back\\slash/x.jpg'],
    ])('joins %s', (folder, full) => {
        expect(joinPath(folder, 'x.jpg')).toBe(full);
    });
    it.each([
        ['a.b.c', 'a.b'],
        ['noext', 'noext'],
        ['/dir.v2/file', '/dir.v2/file'],
    ])('stripExtension(%s)', (name, stem) => expect(stripExtension(name)).toBe(stem));
    it.each([
        ['', null],
        ['PNG', 'png'],
        ['x.JPEG', 'jpg'],
        ['x.jpg', 'jpg'],
        ['a.webp', 'webp'],
        ['a.bmp', 'bmp'],
        ['a.gif', 'gif'],
        ['a.heic', 'other'],
    ])('imageFormatOf(%s)', (input, kind) => expect(imageFormatOf(input)).toBe(kind));
    it('shortens paths longer than 36 characters around an ellipsis', () => {
        const long = '/home/someone/Pictures/2024/trip/exported';
        expect(shortenPath('/home/u/out')).toBe('/home/u/out');
        expect(shortenPath(long)).toBe(`${long.slice(0, 16)}…${long.slice(-16)}`);
        expect(shortenPath('x'.repeat(36))).toBe('x'.repeat(36));
    });
});
