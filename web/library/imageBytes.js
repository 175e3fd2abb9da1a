// An image's bytes, on demand. A photo imported from disk keeps its path,
// its size and a small thumbnail, never its bytes: a library of a thousand
// photos would otherwise hold gigabytes in the web view's blob store. Pages
// read the bytes here when an export, a preview or an edit needs them
// (through the byte channel: about 5 ms for 10 MB) and let them go after.
// Dropped files, results and copies of them have no file and keep their
// bytes in `sourceBlob`.
//
// A disk image's `objectUrl` stays a working address of the full picture
// for code that still reads it (app://localhost/@disk/<path>: the host reads
// the file when the address is loaded); new code should use the accessors.
import { commands, imageDamage as hostImageDamage, isNativeShell } from '../framework';
import { whenRead } from './importProgress';
const DISK_URL_PREFIX = 'app://localhost/@disk/';
/** The address the host serves the file at `path` under. */
export function diskImageUrl(path) {
    return DISK_URL_PREFIX + encodeURIComponent(path);
}
/** The file an image's bytes are read from: its own path, or the file a copy of it was made from; null when it holds its bytes. */
export function diskSourceOf(image) {
    if (image.sourceBlob)
        return null;
    if (image.path && image.objectUrl)
        return image.path;
    if (image.objectUrl.startsWith(DISK_URL_PREFIX)) {
        try {
            return decodeURIComponent(image.objectUrl.slice(DISK_URL_PREFIX.length));
        }
        catch {
            return null;
        }
    }
    return null;
}
/** Whether the image's bytes can be had now (a disk import that is still loading cannot). */
export function hasImageBytes(image) {
    return !!image.sourceBlob || diskSourceOf(image) !== null;
}
const defaultDeps = { readFile: (path) => commands.readFileBinary(path) };
/**
 * The file an image's bytes are read from, once the import reading it has
 * (the image may be a placeholder the import fills later); null when it has
 * no file or the import could not read it.
 */
export async function readableSourceOf(image) {
    const path = diskSourceOf(image);
    if (path !== null || image.sourceBlob || !image.path)
        return path;
    const filled = await whenRead(image.path);
    return filled?.objectUrl ? image.path : null;
}
/** The image's file bytes, exactly as on disk or as dropped. Waits while a disk import is still reading it; rejects when it could not, or when the file is gone. */
export async function loadImageBytes(image, deps = defaultDeps) {
    if (image.sourceBlob)
        return new Uint8Array(await image.sourceBlob.arrayBuffer());
    const path = await readableSourceOf(image);
    if (path === null)
        throw new Error(`图片 ${image.name} 还没有读入`);
    const data = await deps.readFile(path);
    if (data instanceof ArrayBuffer)
        return new Uint8Array(data);
    if (ArrayBuffer.isView(data))
        return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    throw new Error(`读取 ${path} 的结果不是文件内容`);
}
/** The image's bytes as a Blob of its type (its own `sourceBlob` when it has one). */
export async function loadImageBlob(image, deps = defaultDeps) {
    if (image.sourceBlob)
        return image.sourceBlob;
    return new Blob([(await loadImageBytes(image, deps))], { type: image.mimeType ?? '' });
}
export async function acquireImageUrl(image, deps = defaultDeps) {
    // The library owns the URL of an image that holds its bytes.
    if (image.sourceBlob && image.objectUrl)
        return { url: image.objectUrl, release: () => undefined };
    const url = URL.createObjectURL(await loadImageBlob(image, deps));
    let live = true;
    return {
        url,
        release: () => {
            if (!live)
                return;
            live = false;
            URL.revokeObjectURL(url);
        },
    };
}
/** Runs `run` with an object URL of the full picture and releases it after. */
export async function withImageUrl(image, run, deps = defaultDeps) {
    const lease = await acquireImageUrl(image, deps);
    try {
        return await run(lease.url);
    }
    finally {
        lease.release();
    }
}
/** Runs `run` with the decoded full picture; the decode is let go after. */
export async function withDecodedImage(image, run, deps = defaultDeps) {
    return withImageUrl(image, async (url) => {
        const img = new Image();
        img.decoding = 'async';
        img.src = url;
        try {
            await img.decode();
            return await run(img);
        }
        finally {
            // Without a source the element lets go of its decoded picture.
            img.removeAttribute('src');
        }
    }, deps);
}
/**
 * Why the image's data does not decode whole, or null when it does (or when
 * it cannot be checked: outside the desktop app, a format the host has no
 * decoder for, an image with no bytes). The web view's decoders draw what
 * they could read of a cut-off or damaged file and report success, so every
 * road that draws a file the host did not decode asks this first.
 */
export async function imageDamage(image, deps = {}) {
    const check = deps.check ?? hostImageDamage;
    if (!isNativeShell())
        return null;
    const path = diskSourceOf(image);
    if (path)
        return check({ filePath: path });
    if (image.sourceBlob)
        return check({ data: new Uint8Array(await image.sourceBlob.arrayBuffer()) });
    return null;
}
