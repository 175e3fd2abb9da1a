// The files behind the addresses the collage shows. The page's content
// security policy keeps fetch() away from blob: addresses ("Load failed"),
// so a photo is decoded at a smaller size from its Blob, which the shared
// library and the background picker hand over here. A photo on disk holds
// no Blob: its file is read through the library when a picture is needed
// and let go after.
import { hasImageBytes, imageDamage, loadImageBlob } from '../library';
const blobs = new Map();
const onDisk = new Map();
/** Makes the known sources the complete set of library files, keeping the page's own entries. */
export function syncPictureSources(library, own = []) {
    const keep = new Set(own);
    for (const url of [...blobs.keys()])
        if (!keep.has(url))
            blobs.delete(url);
    onDisk.clear();
    for (const image of library) {
        if (!image.objectUrl)
            continue;
        if (image.sourceBlob)
            blobs.set(image.objectUrl, image.sourceBlob);
        else if (hasImageBytes(image))
            onDisk.set(image.objectUrl, image);
    }
}
export function registerPictureSource(url, blob) {
    blobs.set(url, blob);
}
export function forgetPictureSource(url) {
    blobs.delete(url);
}
/** The file behind an address: a known Blob, a library photo's file, else whatever fetch can read (never a blob: address here). */
export async function pictureBlob(url) {
    const known = blobs.get(url);
    if (known)
        return known;
    const disk = onDisk.get(url);
    if (disk) {
        try {
            return await loadImageBlob(disk);
        }
        catch {
            return null;
        }
    }
    if (url.startsWith('blob:') || typeof fetch !== 'function')
        return null;
    try {
        return await (await fetch(url)).blob();
    }
    catch {
        return null;
    }
}
/**
 * Why the file behind an address does not decode whole, or null (it does,
 * it is not a library photo, or the check could not run). The web view draws
 * what it could read of a damaged photo; an export must not take that for
 * the photo.
 */
export async function pictureDamage(url) {
    const known = blobs.get(url);
    const source = known ? { name: '', objectUrl: url, sourceBlob: known } : onDisk.get(url);
    if (!source)
        return null;
    try {
        return await imageDamage(source);
    }
    catch {
        return null;
    }
}
