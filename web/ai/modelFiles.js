// Model files on disk: where they live, whether they are there, how they
// arrive (verified, never over a working copy) and how their bytes are kept.
import { commands, fs, listen } from '../framework';
import { applyModelSettings, isSha256, mirrorUrl } from './registry';
import { finishModelStatus, getModelStatus, setModelStatus, updateModelProgress } from './modelStatus';
export const MODEL_CACHE_LIMIT = 268_435_456;
export const CHECKSUM_MISMATCH = '文件校验失败，请重新下载';
export const DIGEST_MISSING = '模型校验值未配置，无法下载';
const DOWNLOAD_FAILED = '下载失败';
export const errorText = (e, fallback) => {
    if (typeof e === 'string')
        return e || fallback;
    if (e instanceof Error)
        return e.message || fallback;
    return fallback;
};
export const joinPath = (dir, name) => `${dir.replace(/\/+$/, '')}/${name}`;
// ---- per-run answers of the host -------------------------------------------
let dirPromise = null;
let settingsPromise = null;
/** The models folder, asked once per run; a failed answer is not kept. */
export function getModelDir() {
    if (!dirPromise) {
        const asked = commands.getModelDir().then((dir) => {
            if (typeof dir !== 'string' || dir === '')
                throw new Error('get_model_dir: unexpected reply from the host');
            return dir;
        });
        dirPromise = asked;
        asked.catch(() => {
            if (dirPromise === asked)
                dirPromise = null;
        });
    }
    return dirPromise;
}
/** The build's addresses and digests, taken into the registry once per run; a failure is not kept. */
export function ensureModelSettings() {
    if (!settingsPromise) {
        const asked = commands.getModelSettings().then(applyModelSettings);
        settingsPromise = asked;
        asked.catch((err) => {
            if (settingsPromise === asked)
                settingsPromise = null;
            console.error('[modelManager] 读取模型下载设置失败:', err);
        });
    }
    return settingsPromise;
}
const settingsQuietly = () => ensureModelSettings().catch(() => undefined);
export async function modelFilePath(entry) {
    return joinPath(await getModelDir(), entry.file);
}
// ---- integrity -------------------------------------------------------------
/** Models whose bytes matched their digest in this run. */
const verified = new Set();
/** Models whose file failed its digest in this run: missing until downloaded again. */
const broken = new Set();
export async function sha256Hex(bytes) {
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}
async function matchesDigest(entry, bytes) {
    return (await sha256Hex(bytes)) === entry.sha256.toLowerCase();
}
// ---- presence --------------------------------------------------------------
export async function isModelDownloaded(entry) {
    try {
        await settingsQuietly();
        if (broken.has(entry.id))
            return false;
        const stats = await commands.getFileStats(await modelFilePath(entry));
        return stats.is_file && stats.size === entry.sizeBytes;
    }
    catch {
        return false;
    }
}
// ---- byte cache ------------------------------------------------------------
const cache = new Map();
let cachedBytes = 0;
function dropCached(id) {
    const old = cache.get(id);
    if (!old)
        return;
    cachedBytes -= old.byteLength;
    cache.delete(id);
}
function keep(id, bytes) {
    dropCached(id);
    // A file over the limit by itself would only push everything else out.
    if (bytes.byteLength > MODEL_CACHE_LIMIT)
        return;
    cache.set(id, bytes);
    cachedBytes += bytes.byteLength;
    for (const [oldest, old] of cache) {
        if (cachedBytes <= MODEL_CACHE_LIMIT)
            break;
        cache.delete(oldest);
        cachedBytes -= old.byteLength;
    }
}
/** The file's bytes, read once per run and checked against the digest on that first read. */
export async function loadModelBytes(entry) {
    const hit = cache.get(entry.id);
    if (hit)
        return hit;
    await settingsQuietly();
    const bytes = new Uint8Array(await commands.readFileBinary(await modelFilePath(entry)));
    if (!verified.has(entry.id) && isSha256(entry.sha256)) {
        if (!(await matchesDigest(entry, bytes))) {
            broken.add(entry.id);
            throw new Error(CHECKSUM_MISMATCH);
        }
        verified.add(entry.id);
    }
    keep(entry.id, bytes);
    return bytes;
}
export async function deleteModel(entry) {
    let deleted;
    try {
        deleted = (await commands.deleteModelFile(entry.file)) === true;
    }
    catch (err) {
        console.error('[modelManager] 删除模型失败:', err);
        return false;
    }
    if (deleted) {
        dropCached(entry.id);
        verified.delete(entry.id);
    }
    return deleted;
}
const running = new Map();
const removeQuietly = (path) => fs.remove(path).catch(() => undefined);
/**
 * Downloads into "<file>.part", verifies it, and only then renames it over
 * the model, so a failed, corrupt or killed download never touches a working
 * file. A second call for a model joins the one in flight.
 */
export function downloadModel(entry, onProgress, options = {}) {
    const joined = running.get(entry.id);
    if (joined) {
        if (onProgress)
            joined.callbacks.add(onProgress);
        return joined.promise;
    }
    const callbacks = new Set(onProgress ? [onProgress] : []);
    const promise = runDownload(entry, callbacks, options.suppressModuleState === true).finally(() => running.delete(entry.id));
    running.set(entry.id, { promise, callbacks });
    return promise;
}
async function runDownload(entry, callbacks, suppress) {
    const progress = (received, total) => {
        for (const cb of callbacks) {
            try {
                cb(received, total);
            }
            catch (err) {
                console.error('[modelManager] progress callback failed', err);
            }
        }
    };
    const publish = !suppress;
    if (publish)
        setModelStatus({ model: entry, received: 0, total: entry.sizeBytes, done: false });
    const fail = (error) => {
        if (publish)
            finishModelStatus(entry.id, { error });
        return { ok: false, error };
    };
    const unlisten = [];
    try {
        await ensureModelSettings();
        const dest = await modelFilePath(entry);
        if (!isSha256(entry.sha256))
            return fail(DIGEST_MISSING);
        const part = `${dest}.part`;
        unlisten.push(await listen('download-start', ({ payload }) => {
            if (payload?.id !== part)
                return;
            const total = typeof payload.total === 'number' ? payload.total : null;
            progress(0, total);
            if (publish && !getModelStatus(entry.id)?.done)
                updateModelProgress(entry.id, 0, total);
        }));
        unlisten.push(await listen('download-progress', ({ payload }) => {
            if (payload?.id !== part || typeof payload.received !== 'number')
                return;
            progress(payload.received, entry.sizeBytes);
            if (publish)
                updateModelProgress(entry.id, payload.received, entry.sizeBytes);
        }));
        const sources = [entry.url, mirrorUrl(entry)].filter((s) => !!s);
        let lastError = DOWNLOAD_FAILED;
        for (const url of sources) {
            await removeQuietly(part);
            try {
                const written = await commands.downloadFileWithDigest(url, part);
                if (written.size === entry.sizeBytes && written.sha256 === entry.sha256.toLowerCase()) {
                    await fs.rename(part, dest);
                    dropCached(entry.id);
                    broken.delete(entry.id);
                    verified.add(entry.id);
                    if (publish)
                        finishModelStatus(entry.id, { received: entry.sizeBytes, total: entry.sizeBytes });
                    return { ok: true, filePath: dest };
                }
                lastError = CHECKSUM_MISMATCH;
            }
            catch (e) {
                lastError = errorText(e, DOWNLOAD_FAILED);
            }
            await removeQuietly(part);
        }
        return fail(lastError);
    }
    catch (e) {
        return fail(errorText(e, DOWNLOAD_FAILED));
    }
    finally {
        for (const u of unlisten)
            u();
    }
}
/** For tests: forget everything this run learnt. */
export function resetModelFilesForTests() {
    dirPromise = null;
    settingsPromise = null;
    verified.clear();
    broken.clear();
    cache.clear();
    cachedBytes = 0;
    running.clear();
}
/** The ids in the byte cache, oldest first (tests and the automation probe). */
export function cachedModelIds() {
    return [...cache.keys()];
}
