// Typed wrappers of the host's own commands. Argument keys and reply shapes
// are the host's contract; callers never spell a command name themselves.
import { invoke } from './bridge';
function isSize(value) {
    return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
}
/**
 * The stats in a reply, or an error when the reply has another shape: a
 * missing `is_file` read as "not a file" would make a caller overwrite or
 * skip the wrong thing.
 */
export function checkFileStats(reply) {
    const r = reply;
    if (typeof r !== 'object' || r === null || !isSize(r.size) || typeof r.is_file !== 'boolean' || typeof r.is_dir !== 'boolean') {
        throw new Error('get_file_stats: unexpected reply from the host');
    }
    return { size: r.size, is_file: r.is_file, is_dir: r.is_dir };
}
/**
 * A name the page may join onto its folder: one path component. Anything
 * else would lead a caller to a file outside the folder it listed.
 */
function isEntryName(name) {
    return typeof name === 'string' && name !== '' && name !== '.' && name !== '..' && !/[/\0]/.test(name);
}
/** The well-formed entries of a `read_directory` reply; an error when it is no list at all. */
export function checkDirectoryEntries(reply) {
    if (!Array.isArray(reply))
        throw new Error('read_directory: unexpected reply from the host');
    const entries = [];
    for (const e of reply) {
        const r = e;
        if (typeof r !== 'object' || r === null || !isEntryName(r.name) || typeof r.isDirectory !== 'boolean' || !isSize(r.size))
            continue;
        const lastModified = typeof r.lastModified === 'number' && Number.isFinite(r.lastModified) ? r.lastModified : 0;
        entries.push({ name: r.name, isDirectory: r.isDirectory, size: r.size, lastModified });
    }
    return entries;
}
export const getFileStats = async (filePath) => checkFileStats(await invoke('get_file_stats', { filePath }));
export const readFileBinary = (filePath) => invoke('read_file_binary', { filePath });
/** Bytes of a file. The host sends them raw; older callers that expect numbers can spread it. */
export async function readFileContent(filePath) {
    const reply = await invoke('read_file_content', { filePath });
    return reply instanceof ArrayBuffer ? new Uint8Array(reply) : Uint8Array.from(reply);
}
export const writeFileContent = (filePath, data) => invoke('write_file_content', { filePath, data });
export const readDirectory = async (folderPath) => checkDirectoryEntries(await invoke('read_directory', { folderPath }));
export const selectFolder = () => invoke('select_folder');
export const selectOutputFolder = () => invoke('select_output_folder');
export const openFileLocation = (filePath) => invoke('open_file_location', { filePath });
export const downloadFile = (url, destPath) => invoke('download_file', { url, destPath });
/** Checks `download_file`'s reply when the digest was asked for. */
export function checkDownloadedFile(reply) {
    const r = reply;
    if (typeof r !== 'object' || r === null || !isSize(r.size) || typeof r.sha256 !== 'string' || !/^[0-9a-f]{64}$/.test(r.sha256))
        throw new Error('download_file: unexpected reply from the host');
    return { size: r.size, sha256: r.sha256 };
}
/**
 * Downloads like `downloadFile` and answers the written bytes' count and
 * digest, hashed by the host as it wrote them: checking a 200 MB model then
 * needs no read-back of the file through the page.
 */
export const downloadFileWithDigest = async (url, destPath) => checkDownloadedFile(await invoke('download_file', { url, destPath, digest: 'sha256' }));
export const readClipboardImage = () => invoke('read_clipboard_image');
export const getModelDir = () => invoke('get_model_dir');
export const openModelFolder = () => invoke('open_model_folder');
export const deleteModelFile = (fileName) => invoke('delete_model_file', { fileName });
/**
 * The build's download addresses and digests of the AI models: the mirror
 * base and, per model id, the fields that replace the built-in entry's.
 * Unchecked here: the model registry checks each field it takes.
 */
export const getModelSettings = () => invoke('get_model_settings');
export const getRemoteSettings = () => invoke('get_remote_settings');
/**
 * Downloads an installer into the updates folder (`destPath` must lie
 * directly in it) and verifies its signature; a mismatch deletes the file.
 */
export const downloadUpdate = (url, signature, destPath) => invoke('download_update', { url, signature, destPath });
/** Verifies the downloaded installer again and hands it to the desktop's installer. */
export const runUpdateInstaller = (destPath, signature) => invoke('run_update_installer', { destPath, signature });
