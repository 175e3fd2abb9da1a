// Downscaled copies of the placed photos for the on-screen canvas. A 24 MP
// photo shown in an <img> keeps its full decode (96 MB) alive for as long
// as it is on the page, so nine of them held over 2 GB while the canvas
// showed them a few hundred pixels wide. The preview instead draws a copy
// decoded straight to the size the view needs, one decode at a time, and
// lets the copy go once nothing shows it. Exports never use these copies.
import { useEffect, useState } from 'react';
import { loadImageElement, releasePicture } from '../render';
import { pictureBlob } from '../pictureSources';
/** Longest side of a preview copy: enough for a cell zoomed in on a large screen. */
export const PREVIEW_MAX_SIDE = 4096;
const PREVIEW_MIN_SIDE = 128;
/**
 * The long side a copy needs to show a picture `shown` canvas units large at
 * this zoom and device pixel ratio: rounded up to a power of two, so zooming
 * re-decodes only when it doubles, and never above the photo itself or the cap.
 */
export function previewLongSide(shown, zoom, dpr, original, cap = PREVIEW_MAX_SIDE) {
    const need = Math.max(shown.width, shown.height) * Math.max(zoom, 0) * (dpr > 0 ? dpr : 1);
    const step = need > 0 && Number.isFinite(need) ? 2 ** Math.ceil(Math.log2(need)) : PREVIEW_MIN_SIDE;
    const own = original && original.width > 1 && original.height > 1 ? Math.max(original.width, original.height) : Infinity;
    return Math.max(1, Math.min(Math.max(step, PREVIEW_MIN_SIDE), cap, own));
}
/** The decode size for a long side, keeping the photo's aspect. */
export function previewDecodeSize(original, longSide) {
    const scale = longSide / Math.max(original.width, original.height);
    return { width: Math.max(1, Math.round(original.width * scale)), height: Math.max(1, Math.round(original.height * scale)) };
}
async function decodeScaled(url, longSide, original) {
    if (typeof createImageBitmap !== 'function')
        return null;
    const blob = await pictureBlob(url);
    try {
        if (blob) {
            const known = original && original.width > 1 && original.height > 1;
            // With one side given the web view keeps the aspect; without a known size the width is the guess.
            const resize = known ? previewDecodeSize(original, longSide) : { width: longSide, height: undefined };
            return await createImageBitmap(blob, {
                resizeWidth: resize.width,
                ...(resize.height ? { resizeHeight: resize.height } : {}),
                resizeQuality: 'medium',
                imageOrientation: 'from-image',
            });
        }
        // An address without a known file: decode it whole once, keep only the small copy.
        const img = await loadImageElement(url);
        if (!img)
            return null;
        try {
            const size = previewDecodeSize({ width: img.naturalWidth, height: img.naturalHeight }, Math.min(longSide, Math.max(img.naturalWidth, img.naturalHeight)));
            return await createImageBitmap(img, { resizeWidth: size.width, resizeHeight: size.height, resizeQuality: 'medium' });
        }
        finally {
            releasePicture(img);
        }
    }
    catch {
        return null;
    }
}
/**
 * Copies shared by everything that shows the same address. Decodes run one
 * at a time, so a batch of drops never holds more than one full-size decode.
 */
export class PreviewCache {
    decode;
    releaseDelayMs;
    entries = new Map();
    queue = Promise.resolve();
    constructor(decode = decodeScaled, releaseDelayMs = 1000) {
        this.decode = decode;
        this.releaseDelayMs = releaseDelayMs;
    }
    /** Starts showing `url`; `onChange` runs whenever a better copy is ready. Returns the stop function. */
    subscribe(url, original, onChange) {
        let e = this.entries.get(url);
        if (!e) {
            e = { url, original, bitmap: null, longSide: 0, wanted: 0, busy: false, users: new Set(), releaseTimer: null };
            this.entries.set(url, e);
        }
        if (e.releaseTimer)
            clearTimeout(e.releaseTimer);
        e.releaseTimer = null;
        e.users.add(onChange);
        const entry = e;
        return () => {
            entry.users.delete(onChange);
            if (entry.users.size > 0)
                return;
            // A photo moved to another cell mounts again at once: keep its copy a moment.
            entry.releaseTimer = setTimeout(() => this.drop(entry), this.releaseDelayMs);
        };
    }
    /** Asks for a copy at least `longSide` long; smaller requests keep the larger copy. */
    want(url, longSide) {
        const e = this.entries.get(url);
        if (!e || longSide <= e.wanted)
            return;
        e.wanted = longSide;
        if (!e.busy && longSide > e.longSide)
            this.schedule(e);
    }
    bitmap(url) {
        return this.entries.get(url)?.bitmap ?? null;
    }
    /** Number of copies held, for tests. */
    get size() {
        return this.entries.size;
    }
    schedule(e) {
        e.busy = true;
        this.queue = this.queue.then(async () => {
            while (this.entries.get(e.url) === e && e.wanted > e.longSide) {
                const target = e.wanted;
                const bitmap = await this.decode(e.url, target, e.original);
                if (this.entries.get(e.url) !== e) {
                    bitmap?.close();
                    return;
                }
                e.longSide = target;
                if (!bitmap)
                    break;
                e.bitmap?.close();
                e.bitmap = bitmap;
                for (const user of [...e.users])
                    user();
            }
            e.busy = false;
        });
    }
    drop(e) {
        if (this.entries.get(e.url) !== e || e.users.size > 0)
            return;
        this.entries.delete(e.url);
        e.bitmap?.close();
        e.bitmap = null;
    }
}
export const previewCache = new PreviewCache();
/** The current copy of `url` for a view that needs `longSide` pixels; null until one is ready. */
export function usePreviewBitmap(url, longSide, original, cache = previewCache) {
    const [, setVersion] = useState(0);
    const ow = original?.width ?? 0;
    const oh = original?.height ?? 0;
    useEffect(() => {
        if (!url)
            return undefined;
        return cache.subscribe(url, ow > 1 && oh > 1 ? { width: ow, height: oh } : null, () => setVersion((v) => v + 1));
    }, [url, cache, ow, oh]);
    useEffect(() => {
        if (url)
            cache.want(url, longSide);
    }, [url, longSide, cache]);
    return url ? cache.bitmap(url) : null;
}
