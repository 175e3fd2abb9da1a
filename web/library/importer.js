// Bringing photos into the library: disk paths (file dialog, folder) and
// browser files (file input, drops). Placeholders appear at once; the files
// are then filled in one after another, in order, while the next files are
// already being worked on. A disk photo's thumbnail, size and capture data
// come from the host, which decodes it at reduced size off the page's
// thread; the page never holds the photo's bytes, so neither its memory nor
// its frames suffer from a large import.
import { commands, coreBudget, readImageThumbnail, thumbnailRefusal, usableCoresNow } from '../framework';
import { captureMetaReadLimit, captureMetaToImageFields, readCaptureMeta } from './captureMeta';
import { decodeForLibrary, THUMB_EDGE } from './decode';
import { diskImageUrl } from './imageBytes';
import { makeImageId } from './imageId';
import { joinPath, parentFolder, pathBaseName } from './paths';
import { beginReading, finishReading } from './importProgress';
import { primeThumbnail, reserveThumbnail } from './thumbnails';
import { markStart, measureSince } from './timing';
export const ACCEPTED_IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp'];
function extensionOf(name) {
    const dot = name.lastIndexOf('.');
    return dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
}
export function isAcceptedImageName(name) {
    return ACCEPTED_IMAGE_EXTENSIONS.includes(extensionOf(name));
}
export function mimeTypeForName(name) {
    switch (extensionOf(name)) {
        case 'png':
            return 'image/png';
        case 'webp':
            return 'image/webp';
        case 'gif':
            return 'image/gif';
        case 'bmp':
            return 'image/bmp';
        default:
            return 'image/jpeg';
    }
}
export const defaultImportDeps = {
    thumbnail: (path) => readImageThumbnail(path, THUMB_EDGE, captureMetaReadLimit),
    readFile: (path) => commands.readFileBinary(path),
    decode: decodeForLibrary,
    createUrl: (blob) => URL.createObjectURL(blob),
    revokeUrl: (url) => URL.revokeObjectURL(url),
    pause: () => new Promise((resolve) => setTimeout(resolve, 0)),
};
function asArrayBuffer(value) {
    if (value instanceof ArrayBuffer)
        return value;
    if (ArrayBuffer.isView(value))
        return value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength);
    throw new Error('读取结果不是文件内容');
}
/**
 * How many disk files are being read ahead of the one being filled in: the
 * host makes their thumbnails on one worker per core, so as many as there
 * are cores keep them all busy while the page only files the results.
 */
export function importLookahead() {
    return Math.max(2, Math.min(16, usableCoresNow()));
}
// The page decodes what the host does not (GIF, BMP): the bytes are read,
// measured and let go; only the thumbnail stays.
async function loadInPage(path, mimeType, deps) {
    const bytes = new Uint8Array(asArrayBuffer(await deps.readFile(path)));
    const capture = captureMetaToImageFields(readCaptureMeta(bytes.subarray(0, captureMetaReadLimit)));
    let decoded;
    try {
        decoded = await deps.decode(new Blob([bytes], { type: mimeType }));
    }
    catch (err) {
        // A file that is there but that no decoder reads (empty, text named
        // .jpg) stays with its address and no size: selecting it shows that no
        // preview can be made and an export fails it with the reason, instead of
        // a placeholder that waits for ever.
        console.error(`获取图片尺寸失败 ${pathBaseName(path)}:`, err);
        return { size: bytes.length, width: 0, height: 0, thumb: null, capture };
    }
    return { size: bytes.length, width: decoded.width, height: decoded.height, thumb: decoded.thumb, capture };
}
async function loadDiskFile(path, mimeType, deps) {
    let made;
    try {
        made = await deps.thumbnail(path);
    }
    catch (err) {
        // Only a format the host does not make is the page's to decode. A file
        // that cannot be read stays a placeholder; one the host read and would
        // not decode (damaged, a decompression bomb) is never handed to the web
        // view's decoder: like a file no decoder reads, it keeps its address and
        // no size, so the preview and an export say it cannot be decoded.
        const refusal = thumbnailRefusal(err);
        if (refusal === 'unsupported')
            return loadInPage(path, mimeType, deps);
        if (refusal === 'unreadable')
            throw err;
        console.error(`获取图片尺寸失败 ${pathBaseName(path)}:`, err);
        return { size: 0, width: 0, height: 0, thumb: null, capture: {} };
    }
    if (!(made.width > 0 && made.height > 0))
        throw new Error('图片尺寸为 0');
    const capture = captureMetaToImageFields(readCaptureMeta(made.head));
    return { size: made.size, width: made.width, height: made.height, thumb: { bytes: made.thumb, type: made.thumbType }, capture };
}
/**
 * Disk import: placeholders first, then each file's size, dimensions,
 * thumbnail and capture data. The photo's bytes are not kept: the image
 * keeps its path and reads them on demand. Returns the number added.
 */
export async function importDiskPaths(paths, target, deps = defaultImportDeps) {
    const accepted = paths.filter((p) => typeof p === 'string' && isAcceptedImageName(pathBaseName(p)));
    if (accepted.length === 0)
        return 0;
    const placeholders = accepted.map((path) => ({
        id: makeImageId(),
        name: pathBaseName(path),
        objectUrl: '',
        size: 0,
        width: 0,
        height: 0,
        mimeType: mimeTypeForName(path),
        path,
        sourceDir: parentFolder(path),
    }));
    // Only what was really added is loaded: a file already in the library is not read again.
    const added = target.addImages(placeholders);
    beginReading(added.map((ph) => ph.path));
    const load = async (ph) => {
        // Removed or cleared while earlier files were loading: nothing to read.
        if (!target.getImageById(ph.id))
            return null;
        // Each read keeps a host worker busy: it takes a core of the app's one budget, shared with a batch.
        return coreBudget().run(() => loadDiskFile(ph.path, ph.mimeType, deps));
    };
    const inFlight = [];
    let started = 0;
    const startNext = () => {
        if (started >= added.length)
            return;
        const loading = load(added[started++]);
        loading.catch(() => undefined); // reported when its turn comes
        inFlight.push(loading);
    };
    const lookahead = importLookahead();
    for (let k = 0; k < lookahead; k++)
        startNext();
    try {
        for (const ph of added) {
            const loading = inFlight.shift();
            let filled = null;
            try {
                const file = await loading;
                const began = markStart();
                if (file && target.getImageById(ph.id)) {
                    const objectUrl = diskImageUrl(ph.path);
                    if (file.thumb)
                        primeThumbnail(objectUrl, objectUrl, file.thumb);
                    filled = {
                        objectUrl,
                        size: file.size,
                        width: file.width,
                        height: file.height,
                        mimeType: ph.mimeType,
                        ...file.capture,
                    };
                    target.updateImage(ph.id, filled);
                }
                measureSince('import:reply', began);
            }
            catch (err) {
                console.error(`处理文件 ${ph.name} 失败:`, err);
            }
            finally {
                finishReading(ph.path, filled);
            }
            startNext();
            await deps.pause();
        }
    }
    finally {
        // Nobody waits for ever on a photo this import will not read.
        for (const ph of added)
            finishReading(ph.path, null);
    }
    return added.length;
}
/** Browser files (picked or dropped): added at once with their own URL, then measured one by one. */
export async function importBrowserFiles(files, target, deps = defaultImportDeps) {
    const images = files.filter((f) => typeof f.type === 'string' && f.type.startsWith('image/'));
    if (images.length === 0)
        return 0;
    console.warn('[SharedImageLibrary] 这批图片没有磁盘路径，「覆盖原图」不可用：', images.map((f) => f.name).join(', '));
    const entries = images.map((file) => ({
        file,
        image: {
            id: makeImageId(),
            name: file.name,
            objectUrl: deps.createUrl(file),
            size: file.size,
            width: 0,
            height: 0,
            mimeType: file.type || 'image/jpeg',
            sourceBlob: file,
        },
    }));
    const added = new Set(target.addImages(entries.map((e) => e.image)).map((i) => i.id));
    const reserved = new Map();
    for (const e of entries) {
        if (added.has(e.image.id))
            reserved.set(e.image.id, reserveThumbnail(e.image.objectUrl, e.file));
        else
            deps.revokeUrl(e.image.objectUrl);
    }
    for (const { file, image } of entries) {
        if (!added.has(image.id))
            continue;
        const settleThumb = reserved.get(image.id);
        if (!target.getImageById(image.id)) {
            settleThumb(null);
            continue;
        }
        try {
            const head = new Uint8Array(await file.slice(0, captureMetaReadLimit).arrayBuffer());
            const capture = captureMetaToImageFields(readCaptureMeta(head));
            if (Object.keys(capture).length > 0)
                target.updateImage(image.id, capture);
        }
        catch (err) {
            console.error(`读取拍摄信息失败 ${image.name}:`, err);
        }
        try {
            const decoded = await deps.decode(file);
            settleThumb(decoded.thumb);
            target.updateImageDimensions(image.id, decoded.width, decoded.height);
        }
        catch (err) {
            console.error(`获取图片尺寸失败 ${image.name}:`, err);
        }
        finally {
            settleThumb(null);
        }
        await deps.pause();
    }
    return added.size;
}
// Linux lists a folder in no useful order (hash order on ext4), where a
// file manager shows names in natural order; a folder arrives the way the
// user sees it there ("IMG_2" before "IMG_10", letter case aside).
const naturalOrder = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });
function compareFileNames(a, b) {
    return naturalOrder.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0);
}
/** Full paths of the image files directly inside a folder, in natural name order. */
export async function listFolderImages(folder) {
    const entries = await commands.readDirectory(folder);
    return entries
        .filter((e) => !e.isDirectory && isAcceptedImageName(e.name))
        .map((e) => e.name)
        .sort(compareFileNames)
        .map((name) => joinPath(folder, name));
}
