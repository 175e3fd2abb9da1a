// Update check and installer download. The manifest is read through the
// HTTP plug-in; the installer is downloaded, verified and opened by the host
// (`download_update`, `run_update_installer`), which alone holds the public
// key and never opens a package whose signature does not match it.
import { commands, events, http, path } from '../framework';
import { APP_VERSION } from './version';
/** The manifest's member that describes this platform's package. */
export const UPDATE_PLATFORM_KEY = 'linux-x86_64';
/** Used when the address gives no usable file name. */
export const DEFAULT_INSTALLER_NAME = 'update.deb';
/** Without a total, the bar reaches 90 % at 6.4 MiB and waits there. */
export const UNKNOWN_TOTAL_SPAN = 6.4 * 1_048_576;
export const TEXT_UP_TO_DATE = '当前已是最新版本！';
export const TEXT_CHECK_FAILED = '检查更新失败，请稍后重试！';
export const TEXT_DOWNLOAD_FAILED = '下载更新失败，请稍后重试！\n\n技术原因：';
export const TEXT_RUN_INSTALLER = '更新下载完成，是否立即运行安装包？';
export const TEXT_CANNOT_INSTALL = '此版本未内置更新签名公钥，无法校验安装包，因此不能在应用内安装更新。请前往官网下载新版本。';
function versionPart(part) {
    // Only plain digits count: "2-beta" is not a number (so 1.5.2-beta reads
    // as 1.5.0), and neither are "0x10" or "1e3", which Number() would accept.
    return part !== undefined && /^\d+$/.test(part) ? Number(part) : 0;
}
/** True when `candidate` is strictly newer than `current`. */
export function isNewerVersion(candidate, current) {
    const a = candidate.split('.');
    const b = current.split('.');
    for (let i = 0; i < Math.max(a.length, b.length); i++) {
        const x = versionPart(a[i]);
        const y = versionPart(b[i]);
        if (x > y)
            return true;
        if (x < y)
            return false;
    }
    return false;
}
function spansOf(text) {
    const out = [];
    let last = 0;
    for (const m of text.matchAll(/\*\*([^*]+)\*\*/g)) {
        if (m.index > last)
            out.push({ text: text.slice(last, m.index), bold: false });
        out.push({ text: m[1], bold: true });
        last = m.index + m[0].length;
    }
    if (last < text.length)
        out.push({ text: text.slice(last), bold: false });
    return out;
}
/** The release notes' small markup, line by line; nothing else is interpreted. */
export function parseReleaseNotes(body) {
    const out = [];
    for (const raw of body.split('\n')) {
        const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
        if (line.trim() === '')
            continue;
        let m;
        if ((m = /^###\s+(.*)$/.exec(line)))
            out.push({ kind: 'version', spans: spansOf(m[1]) });
        else if ((m = /^\*\*([^*]+)\*\*\s*$/.exec(line)))
            out.push({ kind: 'group', spans: [{ text: m[1], bold: false }] });
        else if ((m = /^-\s+(.*)$/.exec(line)))
            out.push({ kind: 'item', spans: spansOf(m[1]) });
        else
            out.push({ kind: 'paragraph', spans: spansOf(line) });
    }
    return out;
}
// ---- manifest ------------------------------------------------------------------
function isObject(v) {
    return typeof v === 'object' && v !== null && !Array.isArray(v);
}
/** The update described by a manifest, or null when it is malformed. */
export function parseManifest(raw, canInstall) {
    if (!isObject(raw) || typeof raw.version !== 'string' || !isObject(raw.platforms))
        return null;
    const entry = raw.platforms[UPDATE_PLATFORM_KEY];
    if (!isObject(entry) || typeof entry.url !== 'string')
        return null;
    return {
        version: raw.version,
        downloadUrl: entry.url,
        signatureUrl: typeof entry.signature === 'string' ? entry.signature : '',
        releaseNotes: typeof raw.body === 'string' ? raw.body : '',
        timestamp: typeof raw.date === 'string' ? raw.date : '',
        canInstall,
    };
}
/**
 * The installer's file name: the address's last path segment, percent-decoded
 * when that works. Anything that could leave the updates folder or hide
 * there ("/", "\", NUL, "..", a leading dot) gives the default name instead;
 * the host applies the same rule before it writes.
 */
export function installerFileName(url) {
    let pathname;
    try {
        pathname = new URL(url).pathname;
    }
    catch {
        return DEFAULT_INSTALLER_NAME;
    }
    const segment = pathname.slice(pathname.lastIndexOf('/') + 1);
    if (segment === '')
        return DEFAULT_INSTALLER_NAME;
    let name = segment;
    try {
        name = decodeURIComponent(segment);
    }
    catch {
        // A malformed escape keeps the segment as it is.
    }
    return isSafeFileName(name) ? name : DEFAULT_INSTALLER_NAME;
}
export function isSafeFileName(name) {
    return name !== '' && !/[/\\\0]/.test(name) && !name.includes('..') && !name.startsWith('.');
}
/** Progress in percent; never 100 until the download command has returned. */
export function downloadPercent(received, total) {
    if (total !== null && total > 0)
        return Math.min(Math.round((received / total) * 100), 99);
    return Math.min(Math.round((received / UNKNOWN_TOTAL_SPAN) * 90), 90);
}
function errorText(err) {
    return err instanceof Error ? err.message : String(err);
}
/**
 * Looks for a newer version. Resolves with it, or null; a manual check (not
 * silent) says when there is none or when the check failed.
 */
export async function checkForUpdate(silent, env) {
    try {
        const remote = await commands.getRemoteSettings();
        const res = await http.fetch(remote.manifestUrl);
        if (!res.ok)
            throw new Error(`HTTP ${res.status}`);
        const info = parseManifest(JSON.parse(await res.text()), remote.canInstallUpdates);
        if (!info)
            throw new Error(`清单中没有 ${UPDATE_PLATFORM_KEY} 的安装包`);
        if (isNewerVersion(info.version, APP_VERSION))
            return info;
        if (!silent)
            env.alert(TEXT_UP_TO_DATE);
        return null;
    }
    catch (err) {
        console.error('检查更新失败:', err);
        if (!silent)
            env.alert(TEXT_CHECK_FAILED);
        return null;
    }
}
/**
 * Downloads the installer into the updates folder, has the host verify it,
 * asks, and has the host open it. Resolves true when the dialog may close;
 * a failure is shown and leaves the dialog open (resolves false).
 */
export async function downloadAndRunUpdate(info, onProgress, env) {
    if (!info)
        return false;
    if (!info.canInstall) {
        env.alert(TEXT_CANNOT_INSTALL);
        return false;
    }
    const unlisten = [];
    try {
        const destPath = `${await path.appDataDir()}/updates/${installerFileName(info.downloadUrl)}`;
        let total = null;
        unlisten.push(await events.listen('download-start', ({ payload }) => {
            if (payload?.id !== destPath)
                return;
            total = typeof payload.total === 'number' && payload.total > 0 ? payload.total : null;
        }));
        unlisten.push(await events.listen('download-progress', ({ payload }) => {
            if (payload?.id !== destPath || typeof payload.received !== 'number' || !(payload.received > 0))
                return;
            onProgress(downloadPercent(payload.received, total));
        }));
        try {
            await commands.downloadUpdate(info.downloadUrl, info.signatureUrl, destPath);
        }
        finally {
            for (const off of unlisten.splice(0))
                off();
        }
        onProgress(100);
        if (await env.confirm(TEXT_RUN_INSTALLER))
            await commands.runUpdateInstaller(destPath, info.signatureUrl);
        return true;
    }
    catch (err) {
        for (const off of unlisten)
            off();
        console.error('下载更新失败:', err);
        env.alert(TEXT_DOWNLOAD_FAILED + errorText(err));
        return false;
    }
}
