import { describe, expect, it } from 'vitest';
import { resetKeys } from '../common/storage';
import { createPageHandles, entryOf, HANDLE_ORDER, PAGES } from './registry';
// Guards for the next page added to the table: a page whose route another
// entry already claims would never show, and a handle listed twice or not
// at all would be reset twice or never.
describe('the page table', () => {
    it('shows every entry under its own route', () => {
        for (const entry of PAGES)
            expect(entryOf(entry.page, entry.tab ?? 'watermark')).toBe(entry);
    });
    it('gives every page handle one reference, visited by the reset once', () => {
        const every = {
            watermark: true,
            imageModifier: true,
            collage: true,
            annotation: true,
            freeCanvas: true,
            exif: true,
            upscale: true,
            aiRemove: true,
            ocr: true,
        };
        expect([...HANDLE_ORDER].sort()).toEqual(Object.keys(every).sort());
        expect(Object.keys(createPageHandles()).sort()).toEqual(Object.keys(every).sort());
    });
    it("registers the stored keys of the pages it lists for the reset", () => {
        const listed = PAGES.flatMap((p) => p.resetKeys ?? []).map(([key]) => key);
        // The last page to land (OCR) defines its key with its own record.
        expect(resetKeys()).toEqual(expect.arrayContaining([...listed, 'ocr_export_settings']));
    });
});
