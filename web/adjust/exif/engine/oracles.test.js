// @vitest-environment node
// The written files as two independent EXIF implementations see them: the
// command-line tools of the set-up (exiftool, exiv2) read every file without
// a warning or error and find the edited values as written.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { writeExifToBytes } from './exifService';
import { asc, buildJpeg, jpegWithTiff, NOTE_IMAGE_TYPE, NOTE_OWNER, richTiff, tiffWithAbsoluteNote, tinyJpeg, tinyWebp } from '../testing/fixtures';
import { carryExif } from './carry';
// exiftool's start costs about a second on a loaded machine, so one exiftool
// process answers every question of this file (its -stay_open mode: argument
// lines on standard input, each command ended by -execute<N>, its output by
// {ready<N>}). A case may still take longer than the default five seconds.
vi.setConfig({ testTimeout: 120_000 });
class ExifToolProcess {
    proc = spawn('exiftool', ['-stay_open', 'True', '-@', '-'], { stdio: ['pipe', 'pipe', 'pipe'] });
    out = '';
    err = '';
    next = 0;
    pending = [];
    exited = null;
    constructor() {
        this.proc.stdout.setEncoding('utf8');
        this.proc.stderr.setEncoding('utf8');
        this.proc.stdout.on('data', (chunk) => {
            this.out += chunk;
            this.settle();
        });
        this.proc.stderr.on('data', (chunk) => {
            this.err += chunk;
            this.settle();
        });
        const fail = (e) => {
            this.exited = e;
            for (const p of this.pending.splice(0))
                p.reject(e);
        };
        this.proc.on('error', fail);
        this.proc.on('exit', (code) => fail(new Error(`exiftool ended (exit ${code})`)));
    }
    /** The command's standard output; fails as a separate exiftool would (an "Error:" line). */
    run(args) {
        if (this.exited)
            return Promise.reject(this.exited);
        const id = ++this.next;
        return new Promise((resolve, reject) => {
            this.pending.push({ id, resolve, reject });
            // -echo4 marks the end of the command's standard error as well.
            this.proc.stdin.write([...args, '-echo4', `{ready${id}}`, `-execute${id}`, ''].join('\n'));
        });
    }
    settle() {
        while (this.pending.length > 0) {
            const { id, resolve, reject } = this.pending[0];
            const outEnd = this.out.indexOf(`{ready${id}}\n`);
            const errEnd = this.err.indexOf(`{ready${id}}\n`);
            if (outEnd < 0 || errEnd < 0)
                return;
            const out = this.out.slice(0, outEnd);
            const err = this.err.slice(0, errEnd);
            this.out = this.out.slice(outEnd + `{ready${id}}\n`.length);
            this.err = this.err.slice(errEnd + `{ready${id}}\n`.length);
            this.pending.shift();
            if (/^Error/m.test(err))
                reject(new Error(`exiftool ${err.trim()}`));
            else
                resolve(out);
        }
    }
    close() {
        if (!this.exited)
            this.proc.stdin.end('-stay_open\nFalse\n');
    }
}
const tool = new ExifToolProcess();
const dir = mkdtempSync(join(tmpdir(), 'exif-oracle-'));
afterAll(() => {
    tool.close();
    rmSync(dir, { recursive: true, force: true });
});
let counter = 0;
function written(src, edits, options) {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const out = writeExifToBytes(src, edits, options);
    warn.mockRestore();
    const file = join(dir, `out-${++counter}.jpg`);
    writeFileSync(file, out);
    return file;
}
async function exiftool(file, ...args) {
    const json = await tool.run(['-j', '-n', '-a', '-G1', ...args, file]);
    return JSON.parse(json)[0];
}
/**
 * exiftool -validate: the problems it reports about the file's structure.
 * "Missing required … tag" names tags the source never had (a bare JPEG has
 * no resolution tags), and "[minor]" notes describe the fixture's own
 * content (its private tag, its bare XMP packet); the editor invents or
 * rewrites neither.
 */
async function validateProblems(file) {
    const out = await tool.run(['-validate', '-warning', '-error', '-a', '-s3', file]);
    return out
        .split('\n')
        .filter((line) => line !== '' && !/^\d+ Warnings?|^OK$/.test(line))
        .filter((line) => !/^Missing required |^\[minor\]/.test(line));
}
/** Raw values as exiv2 prints them ("-pv"): key "Group.Name" -> value text. */
function exiv2(file) {
    const r = spawnSync('exiv2', ['-pv', file], { encoding: 'utf8' });
    const values = new Map();
    for (const line of r.stdout.split('\n')) {
        const m = /^0x[0-9a-f]{4} (\S+)\s+(\S+)\s+\S+\s+\d+\s+(.*)$/.exec(line);
        if (m)
            values.set(`${m[1]}.${m[2]}`, m[3].trim());
    }
    return { values, stderr: r.stderr, status: r.status };
}
const SOURCES = [
    ['rich little-endian file with XMP and ICC', { tiff: richTiff('II'), xmp: true, icc: true }],
    ['rich big-endian file, EXIF after other segments', { tiff: richTiff('MM'), xmp: true, icc: true, exifLast: true }],
    ['file without EXIF', {}],
];
const EDITS = {
    // A maker other than the big brands, whose maker-note formats exiftool would try on the fixture's generic note.
    make: 'Velmora Test Cam',
    model: 'VT-1',
    artist: '张三',
    copyright: '© 2024 李四',
    description: '外滩的夜',
    datetimeOriginal: '2024-05-01 08:30:15',
    lensModel: 'RF 24-70mm F2.8',
    focalLength: 35.5,
    fNumber: '2.8',
    iso: 12800,
    gpsLatitude: 31.2304,
    gpsLongitude: -121.4737,
    gpsAltitude: -12.34,
};
describe.each(SOURCES)('%s', (_name, spec) => {
    it('every edit reads back in exiftool with no warning or error', async () => {
        const file = written(buildJpeg(spec), EDITS);
        const t = await exiftool(file);
        expect(t['ExifTool:Warning']).toBeUndefined();
        expect(t['ExifTool:Error']).toBeUndefined();
        expect(t).toMatchObject({
            'IFD0:Make': 'Velmora Test Cam',
            'IFD0:Model': 'VT-1',
            'IFD0:Artist': '张三',
            'IFD0:Copyright': '© 2024 李四',
            'IFD0:ImageDescription': '外滩的夜',
            'IFD0:ModifyDate': '2024:05:01 08:30:15',
            'ExifIFD:DateTimeOriginal': '2024:05:01 08:30:15',
            'ExifIFD:LensModel': 'RF 24-70mm F2.8',
            'ExifIFD:FocalLength': 35.5,
            'ExifIFD:FNumber': 2.8,
            'ExifIFD:ISO': 12800,
            'GPS:GPSLatitudeRef': 'N',
            'GPS:GPSLongitudeRef': 'W',
            'GPS:GPSAltitudeRef': 1,
            'GPS:GPSAltitude': 12.34,
            // A new GPS directory declares 2.3.0.0; an existing one keeps its own version.
            'GPS:GPSVersionID': spec.tiff ? '2 2 0 0' : '2 3 0 0',
        });
        expect(t['GPS:GPSLatitude']).toBeCloseTo(31.2304, 6);
        expect(t['GPS:GPSLongitude']).toBeCloseTo(121.4737, 6);
        expect(await validateProblems(file)).toEqual([]);
    });
    it('exiv2 reads the same values without complaint', () => {
        const { values, stderr, status } = exiv2(written(buildJpeg(spec), EDITS));
        expect(stderr).toBe('');
        expect(status).toBe(0);
        expect(values.get('Image.Artist')).toBe('张三');
        expect(values.get('Image.Copyright')).toBe('© 2024 李四');
        expect(values.get('Photo.ISOSpeedRatings')).toBe('12800');
        expect(values.get('Photo.FocalLength')).toBe('355/10');
        expect(values.get('Photo.FNumber')).toBe('28/10');
        expect(values.get('GPSInfo.GPSLatitude')).toBe('31/1 13/1 49440000/1000000');
        expect(values.get('GPSInfo.GPSAltitude')).toBe('123400/10000');
    });
    it.each([
        [{}, true, true],
        [{ keepOrientation: true, keepXmp: false, keepIcc: true }, false, true],
        [{ keepOrientation: false, keepXmp: false, keepIcc: false }, false, false],
    ])('a clear-all with %j is clean and removes what it says', async (switches, xmp, icc) => {
        const file = written(buildJpeg(spec), {}, { removeAll: true, ...switches });
        const t = await exiftool(file);
        expect(t['ExifTool:Warning']).toBeUndefined();
        expect(Object.keys(t).filter((k) => k.startsWith('GPS:') || k.startsWith('ExifIFD:'))).toEqual([]);
        expect(t['IFD0:Make']).toBeUndefined();
        expect(Object.keys(t).some((k) => k.startsWith('XMP'))).toBe(xmp && !!spec.xmp);
        expect('ICC_Profile:ProfileCMMType' in t || Object.keys(t).some((k) => k.startsWith('ICC'))).toBe(icc && !!spec.icc);
        expect(await validateProblems(file)).toEqual([]);
    });
});
it('the carried-through tags keep their values in exiftool', async () => {
    const t = await exiftool(written(buildJpeg({ tiff: richTiff('II') }), { artist: 'x' }));
    expect(t).toMatchObject({
        'ExifIFD:OffsetTime': '+08:00',
        'ExifIFD:OffsetTimeOriginal': '+08:00',
        'ExifIFD:UserComment': 'hello comment',
        'IFD0:Orientation': 6,
    });
    expect(t['IFD1:ThumbnailImage']).toBeUndefined();
});
it('tiny base image is itself clean (the oracle sees no problem before we write)', async () => {
    const file = join(dir, 'base.jpg');
    writeFileSync(file, tinyJpeg());
    expect((await exiftool(file))['ExifTool:Warning']).toBeUndefined();
});
describe('a maker note that finds its values by offsets from the block start', () => {
    // A maker whose notes are such a directory, so both tools decode the note and check its offsets.
    const noteSource = (order) => {
        const spec = richTiff(order);
        const exif = { ...spec.exif };
        delete exif[37500];
        return jpegWithTiff(tiffWithAbsoluteNote({ ...spec, ifd0: { ...spec.ifd0, 271: asc('Canon') }, exif }).tiff);
    };
    const GROWING = { description: '港口的夜'.repeat(40), artist: '张三', gpsLatitude: -33.8568, iso: 3200 };
    it.each(['II', 'MM'])('%s: exiftool reads its values after an edit, with no offset warning', async (order) => {
        const file = written(noteSource(order), GROWING);
        const t = await exiftool(file);
        expect(t['Canon:CanonImageType']).toBe(NOTE_IMAGE_TYPE);
        expect(t['Canon:OwnerName']).toBe(NOTE_OWNER);
        expect(t['ExifTool:Warning']).toBeUndefined();
        expect(await validateProblems(file)).toEqual([]);
    });
    it.each(['II', 'MM'])('%s: exiv2 reads the same values without complaint', (order) => {
        const { values, stderr, status } = exiv2(written(noteSource(order), GROWING));
        expect(stderr).toBe('');
        expect(status).toBe(0);
        expect(values.get('Canon.OwnerName')).toBe(NOTE_OWNER);
        expect(values.get('Canon.ImageType')).toBe(NOTE_IMAGE_TYPE);
    });
});
describe('EXIF carried into a replaced photo', () => {
    const source = () => {
        const spec = richTiff('II');
        const exif = { ...spec.exif };
        delete exif[37500];
        return jpegWithTiff(tiffWithAbsoluteNote({ ...spec, ifd0: { ...spec.ifd0, 271: asc('Canon') }, exif }).tiff);
    };
    it.each([
        ['JPEG', tinyJpeg(), 'jpg'],
        ['WebP', tinyWebp(false), 'webp'],
        ['WebP with alpha', tinyWebp(true), 'webp'],
    ])('%s: both tools read it cleanly, upright, at the new size, the maker note intact', async (_name, output, ext) => {
        const carried = carryExif(source(), output, 16, 8);
        expect(carried.carried).toBe(true);
        const file = join(dir, `carried-${++counter}.${ext}`);
        writeFileSync(file, carried.bytes);
        const t = await exiftool(file);
        expect(t['ExifTool:Warning']).toBeUndefined();
        expect(t).toMatchObject({
            'IFD0:Make': 'Canon',
            'IFD0:Orientation': 1,
            'IFD0:Copyright': '(c) 2023 Li Lei',
            'ExifIFD:DateTimeOriginal': '2023:04:05 06:07:09',
            'GPS:GPSLatitudeRef': 'N',
            'Canon:OwnerName': NOTE_OWNER,
        });
        expect(t['IFD1:ThumbnailImage']).toBeUndefined();
        expect(await validateProblems(file)).toEqual([]);
        const { values, stderr, status } = exiv2(file);
        expect(stderr).toBe('');
        expect(status).toBe(0);
        expect(values.get('Image.Orientation')).toBe('1');
        expect(values.get('Canon.OwnerName')).toBe(NOTE_OWNER);
    });
});
