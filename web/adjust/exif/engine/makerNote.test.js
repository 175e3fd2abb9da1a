// @vitest-environment node
// Maker notes that find their own values by offsets from the start of the
// TIFF block only read right where the camera put them: the writer keeps
// them there, lays everything else around them, and says so when it can't.
import { describe, expect, it, vi } from 'vitest';
import { readExifFields, writeExifToBytes } from './exifService';
import { asc, buildTiff, jpegWithTiff, NOTE_IMAGE_TYPE, NOTE_OWNER, rat, richTiff, short, tiffWithAbsoluteNote, } from '../testing/fixtures';
import { onlyTiff, walkTiff } from '../testing/walker';
const ORDERS = ['II', 'MM'];
function write(src, edits) {
    const report = {};
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    try {
        return { out: writeExifToBytes(src, edits, { report }), report };
    }
    finally {
        warn.mockRestore();
    }
}
/** The note's two texts, read the way a camera's reader does: through the absolute offsets inside the note. */
function noteTexts(tiff, order) {
    const note = walkTiff(tiff).exif.find((e) => e.tag === 37500);
    const v = new DataView(tiff.buffer, tiff.byteOffset, tiff.byteLength);
    const le = order === 'II';
    const n = v.getUint16(note.at, le);
    const texts = [];
    for (let i = 0; i < n; i++) {
        const e = note.at + 2 + i * 12;
        const count = v.getUint32(e + 4, le);
        const at = v.getUint32(e + 8, le);
        texts.push(new TextDecoder().decode(tiff.subarray(at, at + count)).replace(/\0+$/, ''));
    }
    return texts;
}
/** The rich fixture without its own generic note, so the absolute one is the only maker note. */
function source(order, extra = {}) {
    const spec = richTiff(order);
    const exif = { ...spec.exif };
    delete exif[37500];
    return { ...spec, exif, ...extra };
}
describe('a maker note with absolute offsets', () => {
    const EDITS = [
        ['no edit', {}],
        ['a long description growing the first directory', { description: '港口'.repeat(200) }],
        ['texts cleared, shrinking what comes before it', { make: null, model: null, description: null, software: null }],
        ['a new position and altitude', { gpsLatitude: -33.8568, gpsLongitude: 151.2153, gpsAltitude: 58 }],
        ['edits in every directory', { artist: '张三', iso: 3200, focalLength: 35, lensModel: 'L'.repeat(90), gpsLatitude: null }],
    ];
    it.each(ORDERS.flatMap((o) => EDITS.map(([name, edits]) => [o, name, edits])))('%s, %s: stays at its offset and reads back', (order, _name, edits) => {
        const { tiff, noteAt } = tiffWithAbsoluteNote(source(order));
        const src = jpegWithTiff(tiff);
        expect(noteTexts(tiff, order)).toEqual([NOTE_IMAGE_TYPE, NOTE_OWNER]);
        const { out, report } = write(src, edits);
        const written = onlyTiff(out);
        const note = walkTiff(written).exif.find((e) => e.tag === 37500);
        expect(note.at).toBe(noteAt);
        expect(note.data).toEqual(walkTiff(tiff).exif.find((e) => e.tag === 37500).data);
        expect(noteTexts(written, order)).toEqual([NOTE_IMAGE_TYPE, NOTE_OWNER]);
        expect(report.makerNoteMoved).toBe(false);
        // Nothing else was laid over it: every other value reads as edited.
        const before = readExifFields(src);
        const after = readExifFields(out);
        for (const [key, value] of Object.entries(edits))
            expect(after[key]).toEqual(value ?? undefined);
        expect(after.datetimeOriginal).toBe(before.datetimeOriginal);
        expect(after.whiteBalance).toBe(before.whiteBalance);
    });
    it('far into a large block: the directories before it are padded up to it', () => {
        const { tiff, noteAt } = tiffWithAbsoluteNote(source('II', { ifd0: { 270: asc('x'.repeat(20_000)), 271: asc('M') } }));
        const { out, report } = write(jpegWithTiff(tiff), { description: null });
        const written = onlyTiff(out);
        expect(noteAt).toBeGreaterThan(20_000);
        expect(written.length).toBeGreaterThan(noteAt);
        expect(noteTexts(written, 'II')).toEqual([NOTE_IMAGE_TYPE, NOTE_OWNER]);
        expect(report.makerNoteMoved).toBe(false);
    });
    it('is moved, and the report says so, only when keeping it would overflow the segment', () => {
        // The note sits behind a 30,000-byte description; replacing that with a
        // 36,000-byte artist fits one segment only if the artist may use the note's place.
        const { tiff } = tiffWithAbsoluteNote(source('MM', { ifd0: { 270: asc('d'.repeat(30_000)), 271: asc('M') }, thumbnail: undefined }));
        const { out, report } = write(jpegWithTiff(tiff), { description: null, artist: 'a'.repeat(36_000) });
        expect(report.makerNoteMoved).toBe(true);
        expect(readExifFields(out).artist).toBe('a'.repeat(36_000));
        const note = walkTiff(onlyTiff(out)).exif.find((e) => e.tag === 37500);
        expect(note.data).toEqual(walkTiff(tiff).exif.find((e) => e.tag === 37500).data);
    });
});
/** The block with the 4-byte value of IFD pointer `tag` (in the directory at `dirAt`) set to `target`. */
function pointAt(tiff, dirAt, tag, target) {
    const out = tiff.slice();
    const v = new DataView(out.buffer);
    const le = out[0] === 0x49;
    const n = v.getUint16(dirAt, le);
    for (let i = 0; i < n; i++) {
        const e = dirAt + 2 + i * 12;
        if (v.getUint16(e, le) === tag)
            v.setUint32(e + 8, target, le);
    }
    return out;
}
describe('pointer loops', () => {
    const spec = {
        order: 'II',
        ifd0: { 271: asc('LoopCam'), 274: short(3) },
        exif: { 33437: rat([4, 1]), 34855: short(800) },
        gps: { 1: asc('N'), 2: rat([10, 1], [0, 1], [0, 1]) },
    };
    const tiff = buildTiff(spec);
    const walked = walkTiff(tiff);
    const exifAt = new DataView(walked.ifd0.find((e) => e.tag === 34665).data.buffer).getUint32(0, true);
    it.each([
        ['the Exif pointer back at the first directory', pointAt(tiff, 8, 34665, 8), { exif: [], gps: [1, 2] }],
        ['the GPS pointer at the Exif directory', pointAt(tiff, 8, 34853, exifAt), { exif: [33437, 34855], gps: [] }],
        ['the GPS pointer at the first directory', pointAt(tiff, 8, 34853, 8), { exif: [33437, 34855], gps: [] }],
    ])('%s: each directory is read once, never as another', (_name, looped, want) => {
        const { out } = write(jpegWithTiff(looped), { artist: 'A' });
        const t = walkTiff(onlyTiff(out));
        const ours = (tags) => tags.filter((x) => x !== 36864 && x !== 0);
        expect(ours(t.exif.map((e) => e.tag))).toEqual(want.exif);
        expect(ours(t.gps.map((e) => e.tag))).toEqual(want.gps);
        expect(t.ifd0.map((e) => e.tag)).toContain(271);
        expect(readExifFields(out)).toMatchObject({ make: 'LoopCam', artist: 'A', orientation: 3 });
    });
});
