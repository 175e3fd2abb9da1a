// Small pictures for the strip, one per image bytes. Copies share their
// original's bytes, so the cache is keyed by the Blob and counts the object
// URLs that show it; the last URL to be revoked releases the thumbnail.
// A thumbnail made while importing stays plain bytes until a thumbnail on
// screen asks for it: a Blob and its address cost the web view a copy and a
// registration each, which an import of hundreds of photos would otherwise
// pay for pictures nobody has scrolled to.
import { decodeForLibrary } from './decode';
function urlOf(entry) {
    entry.promise ??= entry.make();
    return entry.promise;
}
const byUrl = new Map();
const byKey = new Map();
let chain = Promise.resolve();
async function defaultMaker(source) {
    return (await decodeForLibrary(source)).thumb;
}
let maker = defaultMaker;
/** Replaces the thumbnail maker (tests run without an image decoder). */
export function setThumbnailMaker(next) {
    maker = next ?? defaultMaker;
}
function attach(objectUrl, entry) {
    const previous = byUrl.get(objectUrl);
    if (previous === entry)
        return;
    if (previous)
        releaseThumbnail(objectUrl);
    entry.owners.add(objectUrl);
    byUrl.set(objectUrl, entry);
}
/**
 * The thumbnail URL for an image's object URL (its bytes given when known).
 * Thumbnails are made one after another so a strip of large photos never
 * holds more than one full decode.
 */
export function thumbnailFor(objectUrl, blob) {
    const existing = byUrl.get(objectUrl);
    if (existing)
        return urlOf(existing);
    const key = blob ?? objectUrl;
    let entry = byKey.get(key);
    if (!entry) {
        const e = { key, owners: new Set(), promise: null, make: () => Promise.resolve(null), url: null, released: false };
        e.make = () => {
            const job = chain.then(async () => {
                if (e.released)
                    return null;
                const source = blob ?? (await (await fetch(objectUrl)).blob());
                const thumb = await maker(source);
                if (!thumb || e.released)
                    return null;
                e.url = URL.createObjectURL(thumb);
                return e.url;
            });
            const settled = job.catch(() => null);
            chain = settled;
            return settled;
        };
        byKey.set(key, e);
        entry = e;
    }
    attach(objectUrl, entry);
    return urlOf(entry);
}
/**
 * Records a thumbnail made while importing, so the strip does not decode the
 * photo again. `key` names the bytes: their Blob, or the address of a file.
 */
export function primeThumbnail(objectUrl, key, thumb) {
    if (byUrl.has(objectUrl) || byKey.has(key))
        return;
    const entry = { key, owners: new Set(), promise: null, make: () => Promise.resolve(null), url: null, released: false };
    entry.make = () => {
        if (entry.released)
            return Promise.resolve(null);
        entry.url = URL.createObjectURL(thumb instanceof Blob ? thumb : new Blob([thumb.bytes], { type: thumb.type }));
        return Promise.resolve(entry.url);
    };
    byKey.set(key, entry);
    attach(objectUrl, entry);
}
/**
 * Claims the thumbnail of an image whose bytes the importer is about to
 * decode anyway; the strip waits for it instead of decoding the file a
 * second time. The returned function hands over the result (null: none).
 */
export function reserveThumbnail(objectUrl, blob) {
    if (byUrl.has(objectUrl) || byKey.has(blob))
        return () => undefined;
    let settle;
    const entry = { key: blob, owners: new Set(), promise: null, make: () => Promise.resolve(null), url: null, released: false };
    entry.promise = new Promise((resolve) => (settle = resolve)).then((thumb) => {
        if (!thumb || entry.released)
            return null;
        entry.url = URL.createObjectURL(thumb);
        return entry.url;
    });
    byKey.set(blob, entry);
    attach(objectUrl, entry);
    let done = false;
    return (thumb) => {
        if (done)
            return;
        done = true;
        settle(thumb);
    };
}
/** The library revoked `objectUrl`: drop its share of the thumbnail. */
export function releaseThumbnail(objectUrl) {
    const entry = byUrl.get(objectUrl);
    if (!entry)
        return;
    byUrl.delete(objectUrl);
    entry.owners.delete(objectUrl);
    if (entry.owners.size > 0)
        return;
    entry.released = true;
    byKey.delete(entry.key);
    if (entry.url)
        URL.revokeObjectURL(entry.url);
    else
        void entry.promise?.then((url) => url && URL.revokeObjectURL(url));
}
/** Number of live thumbnails (for tests). */
export function thumbnailCount() {
    return byKey.size;
}
