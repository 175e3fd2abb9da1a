// The table of pages. The navigation bar, the providers, the page area, the
// page handles, the reset and the processing sidebar are derived from it: a
// page is its folder (with its `pageEntry`) plus one line here, in the
// order of the navigation bar.
import { aiRemovePage } from '../ai-pages/erase/pageEntry';
import { ocrPage } from '../ai-pages/ocr/pageEntry';
import { removeBgPage } from '../ai-pages/removebg/pageEntry';
import { upscalePage } from '../ai-pages/upscale/pageEntry';
import { adjustPage } from '../adjust/pageEntry';
import { annotationPage } from '../annotation/pageEntry';
import { freeCanvasPage } from '../canvas/pageEntry';
import { collagePage } from '../collage/pageEntry';
import { registerResetKey } from '../common/storage';
import { watermarkPage } from '../watermark/pageEntry';
export const PAGES = [watermarkPage, adjustPage, collagePage, annotationPage, freeCanvasPage, upscalePage, aiRemovePage, removeBgPage, ocrPage];
/** What the pages that export through the processing panel registered for the export road. */
export const PAGE_EXPORTS = PAGES.flatMap((e) => (e.export ? [e.export] : []));
for (const entry of PAGES)
    for (const [key, order] of entry.resetKeys ?? [])
        registerResetKey(key, order);
/** The entry of the page on show (the main page's by its tab); none for the about page. */
export function entryOf(page, tab) {
    return PAGES.find((e) => e.page === page && (e.tab === undefined || e.tab === tab)) ?? null;
}
/** The order in which the reset visits the page handles. */
export const HANDLE_ORDER = PAGES.flatMap((e) => e.handles)
    .sort((a, b) => a.resetOrder - b.resetOrder)
    .map((h) => h.key);
/** An empty reference for every page handle. */
export function createPageHandles() {
    return Object.fromEntries(HANDLE_ORDER.map((key) => [key, { current: null }]));
}
