// @vitest-environment node
// Mutated fixtures through the reader and the writer: a broken file must
// never hang them or make them throw anything but their own errors, and
// whatever the writer returns must still walk as a JPEG with one EXIF block.
import { describe, expect, it, vi } from 'vitest';
import { ExifFormatError, NOT_JPEG_MESSAGE, readExifFields, writeExifToBytes } from './exifService';
import { buildJpeg, richTiff } from '../testing/fixtures';
import { onlyTiff, walkSegments } from '../testing/walker';
// Thousands of writes per case: on a machine busy with other builds one case
// can pass the default five seconds without anything being wrong.
vi.setConfig({ testTimeout: 120_000 });
/** A small deterministic generator, so a failing case can be replayed from its seed. */
function rng(seed) {
    let s = seed >>> 0;
    return () => {
        s = (s + 0x6d2b79f5) >>> 0;
        let t = s;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}
const SEEDS = [
    buildJpeg({ tiff: richTiff('II'), xmp: true, icc: true }),
    buildJpeg({ tiff: richTiff('MM'), xmp: true, exifLast: true }),
];
/** Flips, overwrites with boundary values, truncates or splices inside the metadata part of the file. */
function mutate(src, random) {
    const out = src.slice();
    const metaEnd = walkSegments(src).sos;
    const at = () => 2 + Math.floor(random() * (metaEnd - 2));
    const kind = Math.floor(random() * 5);
    const hits = 1 + Math.floor(random() * 4);
    for (let i = 0; i < hits; i++) {
        const p = at();
        if (kind === 0)
            out[p] ^= 1 << Math.floor(random() * 8);
        else if (kind === 1)
            out[p] = [0x00, 0xff, 0x7f, 0x80, 0x01][Math.floor(random() * 5)];
        else if (kind === 2)
            out.set([0xff, 0xff, 0xff, 0xff].slice(0, Math.min(4, out.length - p)), p);
        else if (kind === 3)
            return out.subarray(0, p);
        else
            out.set([0, 0, 0, 0].slice(0, Math.min(4, out.length - p)), p);
    }
    return out;
}
const EDITS = [{}, { make: 'Fuzz', iso: 100, gpsLatitude: -45.5, gpsAltitude: 3 }, { gpsLongitude: null, artist: '张三' }];
function allowed(err) {
    return err instanceof ExifFormatError || (err instanceof Error && err.message === NOT_JPEG_MESSAGE);
}
describe('mutated files', () => {
    it.each([1, 2, 3, 4])('seed %i: 1,000 mutations never throw a foreign error', (seed) => {
        const random = rng(seed);
        const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
        const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        const foreign = [];
        try {
            for (let i = 0; i < 1000; i++) {
                const bytes = mutate(SEEDS[i % SEEDS.length], random);
                expect(() => readExifFields(bytes)).not.toThrow();
                const edits = EDITS[i % EDITS.length];
                const removeAll = i % 7 === 0;
                try {
                    const out = writeExifToBytes(bytes, edits, { removeAll });
                    // Whatever it answers is a JPEG with exactly one EXIF block.
                    onlyTiff(out);
                    readExifFields(out);
                }
                catch (err) {
                    if (!allowed(err))
                        foreign.push(`#${i}: ${String(err)}`);
                }
            }
        }
        finally {
            error.mockRestore();
            warn.mockRestore();
        }
        expect(foreign).toEqual([]);
    });
});
