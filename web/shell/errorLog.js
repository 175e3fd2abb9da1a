// Uncaught errors go to "error-log.txt" in the application data folder, so a
// user can send the file to us. Entries are queued and appended in blocks.
import { commands, isNativeShell, path } from '../framework';
export const LOG_FILE_NAME = 'error-log.txt';
export const MESSAGE_LIMIT = 2_000;
export const DETAIL_LIMIT = 6_000;
export const LOG_SIZE_LIMIT = 200_000;
export const LOG_KEEP = 100_000;
export const FLUSH_DELAY_MS = 500;
export const RENDER_CRASH_TYPE = 'react.render.crash';
const pad = (n, width = 2) => String(n).padStart(width, '0');
/** Local time as YYYY-MM-DD HH:mm:ss.SSS. */
export function formatLogTime(d) {
    return (`${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ` +
        `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}.${pad(d.getMilliseconds(), 3)}`);
}
function isHighSurrogate(code) {
    return code >= 0xd800 && code <= 0xdbff;
}
function isLowSurrogate(code) {
    return code >= 0xdc00 && code <= 0xdfff;
}
/** First `limit` characters, without leaving half an emoji at the cut. */
export function headOf(text, limit) {
    if (text.length <= limit)
        return text;
    const cut = text.slice(0, limit);
    return isHighSurrogate(cut.charCodeAt(cut.length - 1)) ? cut.slice(0, -1) : cut;
}
function tailOf(text, keep) {
    const cut = text.slice(text.length - keep);
    return isLowSurrogate(cut.charCodeAt(0)) ? cut.slice(1) : cut;
}
function asText(value) {
    try {
        return typeof value === 'string' ? value : String(value);
    }
    catch {
        return Object.prototype.toString.call(value);
    }
}
export function makeEntry(type, message, detail, now = new Date()) {
    const entry = { time: formatLogTime(now), type, message: headOf(asText(message), MESSAGE_LIMIT) };
    if (detail !== undefined && detail !== null) {
        const d = headOf(asText(detail), DETAIL_LIMIT);
        if (d !== '')
            entry.detail = d;
    }
    return entry;
}
export function formatEntry(e) {
    const head = `[${e.time}][${e.type}] ${e.message}`;
    return e.detail === undefined ? head : `${head}\n  ${e.detail.replace(/\n/g, '\n  ')}`;
}
export function formatBlock(entries) {
    return `${entries.map(formatEntry).join('\n')}\n\n`;
}
/** Past the size limit only the newest part of the log is kept. */
export function applySizeRule(text) {
    return text.length > LOG_SIZE_LIMIT ? tailOf(text, LOG_KEEP) : text;
}
let queue = [];
let flushing = false;
let cachedPath = null;
export async function errorLogPath() {
    if (cachedPath !== null)
        return cachedPath;
    const dir = await path.appDataDir();
    if (typeof dir !== 'string' || dir === '')
        throw new Error('application data folder unavailable');
    const full = await path.join(dir, LOG_FILE_NAME);
    if (typeof full !== 'string' || full === '')
        throw new Error('log path unavailable');
    cachedPath = full;
    return full;
}
export async function tryErrorLogPath() {
    if (!isNativeShell())
        return null;
    try {
        return await errorLogPath();
    }
    catch {
        return null;
    }
}
function scheduleFlush() {
    setTimeout(() => {
        void flushErrorLog();
    }, FLUSH_DELAY_MS);
}
/** Queues one entry; never throws. */
export function logError(type, message, detail) {
    try {
        queue.push(makeEntry(type, message, detail));
        scheduleFlush();
    }
    catch {
        // Logging must never become a second error.
    }
}
/** The host's reply when the file is simply not there yet. */
function isMissingFile(err) {
    return typeof err === 'string' && err.startsWith('File not found:');
}
/**
 * The existing log, '' when there is none. Any other failure (a read that
 * broke halfway, a permission hiccup) throws: writing then would replace the
 * user's whole log with just the new block.
 */
async function readExistingLog(logPath) {
    try {
        await commands.getFileStats(logPath);
    }
    catch (err) {
        if (isMissingFile(err))
            return '';
        throw err;
    }
    const bytes = await commands.readFileContent(logPath);
    return new TextDecoder().decode(bytes);
}
export async function flushErrorLog() {
    if (flushing || queue.length === 0)
        return;
    if (!isNativeShell()) {
        queue = [];
        return;
    }
    flushing = true;
    const taken = queue;
    queue = [];
    try {
        const logPath = await errorLogPath();
        const existing = await readExistingLog(logPath);
        const text = applySizeRule(existing + formatBlock(taken));
        await commands.writeFileContent(logPath, new TextEncoder().encode(text));
    }
    catch {
        // The taken entries are lost; the file on disk is left as it was.
    }
    finally {
        flushing = false;
        if (queue.length > 0)
            scheduleFlush();
    }
}
let installed = false;
export function installGlobalErrorHandlers() {
    if (installed)
        return;
    try {
        window.addEventListener('error', (event) => {
            const err = event.error;
            const stack = err && typeof err.stack === 'string' && err.stack !== '' ? err.stack : null;
            const detail = stack ?? [event.filename ?? '', event.lineno ?? '', event.colno ?? ''].join(':');
            logError('window.error', event.message || 'unknown error', detail);
        });
        window.addEventListener('unhandledrejection', (event) => {
            const reason = event.reason;
            const message = reason && typeof reason === 'object' && typeof reason.message === 'string' && reason.message !== '' ? reason.message : reason;
            const stack = reason && typeof reason === 'object' && typeof reason.stack === 'string' ? reason.stack : undefined;
            logError('unhandled.rejection', message, stack);
        });
        installed = true;
    }
    catch {
        // Without handlers the interface still works; only the log stays empty.
    }
}
/** Test seam: forget the queue, the flag and the cached path. */
export function resetErrorLogState() {
    queue = [];
    flushing = false;
    cachedPath = null;
}
export function pendingEntries() {
    return queue;
}
