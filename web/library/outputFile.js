import { commands, isNativeShell, path as hostPath } from '../framework';
import { parentFolder } from './paths';
/** Raw bytes for the host: a Blob must never travel as a request body (WebKit crashes on it). */
async function toBytes(bytes) {
    if (bytes instanceof Uint8Array)
        return bytes;
    if (bytes instanceof ArrayBuffer)
        return new Uint8Array(bytes);
    return new Uint8Array(await bytes.arrayBuffer());
}
export const DOWNLOAD_URL_LIFETIME_MS = 30_000;
/** Offers bytes as a browser download under `fileName`. */
export function downloadBlob(bytes, fileName, mimeType = 'application/octet-stream') {
    const blob = new Blob([bytes], { type: mimeType });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.style.display = 'none';
    document.body.appendChild(link);
    try {
        link.click();
    }
    finally {
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
    }
}
/**
 * Writes an output file: to `fullPath` inside the desktop app (the host
 * creates a missing parent folder), as a download elsewhere. Resolves with
 * the host's answer (true when written); a failing command rejects with its text.
 */
export async function writeOutputFile(bytes, fileName, fullPath) {
    if (isNativeShell()) {
        const answer = await commands.writeFileContent(fullPath, await toBytes(bytes));
        return answer === true;
    }
    downloadBlob(bytes, fileName);
    return true;
}
async function isFolder(folder) {
    try {
        return (await commands.getFileStats(folder)).is_dir;
    }
    catch {
        return false;
    }
}
/**
 * The folder a save dialog opens in: the source photo's own folder, else the
 * user's pictures folder, else home. Without a folder GTK would open in the
 * process's working folder, which means nothing to the user.
 */
export async function saveDialogFolder(source) {
    const own = source?.sourceDir || (source?.path ? parentFolder(source.path) : '');
    if (own && (await isFolder(own)))
        return own;
    for (const dir of ['Picture', 'Home']) {
        try {
            const found = await hostPath.resolveDirectory(dir);
            if (found && (await isFolder(found)))
                return found;
        }
        catch {
            // Not configured on this desktop: try the next one.
        }
    }
    return undefined;
}
