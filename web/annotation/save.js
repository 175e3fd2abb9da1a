// Turning a drawn picture into a file: bytes, a file in a folder, a save
// dialog or a browser download. The annotation page and the free canvas both
// save through here. Everything that reaches the host comes in through
// `SaveHost`, so tests run these with an in-memory disk and dialog.
import { dialog, encodeImage, encodeImageToFile, isNativeShell } from '../framework';
import { downloadBlob, joinPath, writeOutputFile } from '../library/model';
export const EMPTY_ENCODE_TEXT = '导出失败：toBlob 返回空';
export const DEFAULT_COMPOSITE_NAME = '批注图';
const DEFAULT_QUALITY = 0.95;
export function defaultSaveHost() {
    return {
        native: isNativeShell(),
        encode: (source, type, quality) => encodeImage(source, type, quality),
        encodeToFile: (source, type, quality, filePath) => encodeImageToFile(source, type, quality, filePath),
        write: (bytes, name, path) => writeOutputFile(bytes, name, path),
        saveDialog: (defaultPath, ext) => dialog.save({ defaultPath, filters: [{ name: '图片', extensions: [ext] }] }),
        download: (bytes, name, type) => downloadBlob(bytes, name, type),
    };
}
/** The same test as the framework's: whether the page runs inside the desktop app. */
export function isDesktopRuntime() {
    return isNativeShell();
}
export function extensionOfType(type) {
    return type === 'image/jpeg' ? 'jpg' : type === 'image/webp' ? 'webp' : 'png';
}
function encodeType(type) {
    return type === 'image/jpeg' || type === 'image/webp' ? type : 'image/png';
}
/** Whether a path ends in an extension the host encoder accepts for the type. */
export function hasTypeExtension(path, type) {
    const lower = path.toLowerCase();
    switch (encodeType(type)) {
        case 'image/jpeg':
            return lower.endsWith('.jpg') || lower.endsWith('.jpeg');
        case 'image/webp':
            return lower.endsWith('.webp');
        default:
            return lower.endsWith('.png');
    }
}
/** A source with no pixels gives the encoder nothing to encode. */
function hasPixels(source) {
    return source.width > 0 && source.height > 0;
}
/** The encoded file; an encoder that gives nothing fails with the empty-result text. */
export async function canvasToBytes(source, type = 'image/png', quality = DEFAULT_QUALITY, host = defaultSaveHost()) {
    if (!hasPixels(source))
        throw new Error(EMPTY_ENCODE_TEXT);
    const bytes = await host.encode(source, encodeType(type), quality);
    if (!bytes || bytes.length === 0)
        throw new Error(EMPTY_ENCODE_TEXT);
    return bytes;
}
/** Starts a browser download of the bytes under the name. */
export function downloadBytes(bytes, fileName, type = 'image/png', host = defaultSaveHost()) {
    host.download(bytes, fileName, type);
}
/**
 * Writes the bytes as folder/name and returns the path. Folders join with
 * "/": a backslash is an ordinary file-name character on Linux and would
 * put the file beside the folder instead of in it.
 */
export async function saveBytesToFolder(bytes, folder, fileName, host = defaultSaveHost()) {
    const path = joinPath(folder, fileName);
    const written = await host.write(bytes, fileName, path);
    if (written === false)
        throw new Error(`写入失败：${path}`);
    return path;
}
/**
 * Encodes and writes to a known path. In the app the host does both, so a
 * failure never leaves a half-written file; a path without the type's
 * extension (which the host encoder needs) is written as bytes. Returns the path.
 */
export async function encodeToPath(source, type, quality, path, host = defaultSaveHost()) {
    if (!hasPixels(source))
        throw new Error(EMPTY_ENCODE_TEXT);
    if (host.native && hasTypeExtension(path, type)) {
        await host.encodeToFile(source, encodeType(type), quality, path);
        return path;
    }
    const bytes = await canvasToBytes(source, type, quality, host);
    const name = path.slice(path.lastIndexOf('/') + 1);
    const written = await host.write(bytes, name, path);
    if (written === false)
        throw new Error(`写入失败：${path}`);
    return path;
}
/** encodeToPath into folder/name (a download outside the app). Returns the path, or the name for a download. */
export async function encodeToFolder(source, type, quality, folder, fileName, host = defaultSaveHost()) {
    if (!host.native) {
        downloadBytes(await canvasToBytes(source, type, quality, host), fileName, encodeType(type), host);
        return fileName;
    }
    return encodeToPath(source, type, quality, joinPath(folder, fileName), host);
}
// A name whose last dot (not its first character) is followed only by
// letters or digits already carries an extension, a version suffix included.
const HAS_EXTENSION = /^.+\.[\p{L}\p{N}]+$/u;
/** The file name saveComposite offers for a base name and type. */
export function compositeFileName(baseName, type) {
    return HAS_EXTENSION.test(baseName) ? baseName : `${baseName}.${extensionOfType(type)}`;
}
/**
 * Saves a drawn picture: into the folder when one is given, else through a
 * save dialog, or as a download outside the app. True when saved, false
 * when the user cancelled the dialog.
 */
export async function saveComposite(source, type = 'image/png', quality = DEFAULT_QUALITY, baseName = DEFAULT_COMPOSITE_NAME, folder, host = defaultSaveHost()) {
    if (!hasPixels(source))
        throw new Error(EMPTY_ENCODE_TEXT);
    const fileName = compositeFileName(baseName, type);
    if (!host.native) {
        downloadBytes(await canvasToBytes(source, type, quality, host), fileName, encodeType(type), host);
        return true;
    }
    if (folder) {
        await encodeToPath(source, type, quality, joinPath(folder, fileName), host);
        return true;
    }
    const chosen = await host.saveDialog(fileName, extensionOfType(type));
    if (!chosen)
        return false;
    await encodeToPath(source, type, quality, chosen, host);
    return true;
}
/**
 * A name not yet in `used`, added to it: "(1)", "(2)", … go before the
 * extension (the part after the last dot that is not the first character).
 */
export function uniqueFileName(name, used) {
    let chosen = name;
    if (used.has(name)) {
        const dot = name.lastIndexOf('.');
        const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
        for (let n = 1; used.has(chosen); n++)
            chosen = `${stem}(${n})${ext}`;
    }
    used.add(chosen);
    return chosen;
}
/** The name without a final "." and what follows, when that part holds no ".", "/" or "\". */
export function stripExtension(name) {
    return name.replace(/\.[^./\\]*$/, '');
}
