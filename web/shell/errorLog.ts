// Uncaught errors go to "error-log.txt" in the application data folder, so a
// user can send the file to us. Entries are queued and appended in blocks.
import { commands, isNativeShell, path } from '../framework';

export interface ErrorLogEntry {
  time: string;
  type: string;
  message: string;
  detail?: string;
}

export const LOG_FILE_NAME = 'error-log.txt';
export const MESSAGE_LIMIT = 2_000;
export const DETAIL_LIMIT = 6_000;
export const LOG_SIZE_LIMIT = 200_000;
export const LOG_KEEP = 100_000;
export const FLUSH_DELAY_MS = 500;
export const RENDER_CRASH_TYPE = 'react.render.crash';

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

/** Local time as YYYY-MM-DD HH:mm:ss.SSS. */
export function formatLogTime(d: Date): string {
  return (
    `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ` +
    `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}.${pad(d.getMilliseconds(), 3)}`
  );
}

function isHighSurrogate(code: number) {
  return code >= 0xd800 && code <= 0xdbff;
}
function isLowSurrogate(code: number) {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** First `limit` characters, without leaving half an emoji at the cut. */
export function headOf(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const cut = text.slice(0, limit);
  return isHighSurrogate(cut.charCodeAt(cut.length - 1)) ? cut.slice(0, -1) : cut;
}

function tailOf(text: string, keep: number): string {
  const cut = text.slice(text.length - keep);
  return isLowSurrogate(cut.charCodeAt(0)) ? cut.slice(1) : cut;
}

function asText(value: unknown): string {
  try {
    return typeof value === 'string' ? value : String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

export function makeEntry(type: string, message: unknown, detail?: unknown, now = new Date()): ErrorLogEntry {
  const entry: ErrorLogEntry = { time: formatLogTime(now), type, message: headOf(asText(message), MESSAGE_LIMIT) };
  if (detail !== undefined && detail !== null) {
    const d = headOf(asText(detail), DETAIL_LIMIT);
    if (d !== '') entry.detail = d;
  }
  return entry;
}

export function formatEntry(e: ErrorLogEntry): string {
  const head = `[${e.time}][${e.type}] ${e.message}`;
  return e.detail === undefined ? head : `${head}\n  ${e.detail.replace(/\n/g, '\n  ')}`;
}

export function formatBlock(entries: readonly ErrorLogEntry[]): string {
  return `${entries.map(formatEntry).join('\n')}\n\n`;
}

/** Past the size limit only the newest part of the log is kept. */
export function applySizeRule(text: string): string {
  return text.length > LOG_SIZE_LIMIT ? tailOf(text, LOG_KEEP) : text;
}

let queue: ErrorLogEntry[] = [];
let flushing = false;
let cachedPath: string | null = null;

export async function errorLogPath(): Promise<string> {
  if (cachedPath !== null) return cachedPath;
  const dir = await path.appDataDir();
  if (typeof dir !== 'string' || dir === '') throw new Error('application data folder unavailable');
  const full = await path.join(dir, LOG_FILE_NAME);
  if (typeof full !== 'string' || full === '') throw new Error('log path unavailable');
  cachedPath = full;
  return full;
}

export async function tryErrorLogPath(): Promise<string | null> {
  if (!isNativeShell()) return null;
  try {
    return await errorLogPath();
  } catch {
    return null;
  }
}

function scheduleFlush(): void {
  setTimeout(() => {
    void flushErrorLog();
  }, FLUSH_DELAY_MS);
}

/** Queues one entry; never throws. */
export function logError(type: string, message: unknown, detail?: unknown): void {
  try {
    queue.push(makeEntry(type, message, detail));
    scheduleFlush();
  } catch {
    // Logging must never become a second error.
  }
}

/** The host's reply when the file is simply not there yet. */
function isMissingFile(err: unknown): boolean {
  return typeof err === 'string' && err.startsWith('File not found:');
}

/**
 * The existing log, '' when there is none. Any other failure (a read that
 * broke halfway, a permission hiccup) throws: writing then would replace the
 * user's whole log with just the new block.
 */
async function readExistingLog(logPath: string): Promise<string> {
  try {
    await commands.getFileStats(logPath);
  } catch (err) {
    if (isMissingFile(err)) return '';
    throw err;
  }
  const bytes = await commands.readFileContent(logPath);
  return new TextDecoder().decode(bytes);
}

export async function flushErrorLog(): Promise<void> {
  if (flushing || queue.length === 0) return;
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
  } catch {
    // The taken entries are lost; the file on disk is left as it was.
  } finally {
    flushing = false;
    if (queue.length > 0) scheduleFlush();
  }
}

let installed = false;

export function installGlobalErrorHandlers(): void {
  if (installed) return;
  try {
    window.addEventListener('error', (event: ErrorEvent) => {
      const err = event.error as { stack?: unknown } | null | undefined;
      const stack = err && typeof err.stack === 'string' && err.stack !== '' ? err.stack : null;
      const detail = stack ?? [event.filename ?? '', event.lineno ?? '', event.colno ?? ''].join(':');
      logError('window.error', event.message || 'unknown error', detail);
    });
    window.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
      const reason = event.reason as { message?: unknown; stack?: unknown } | null | undefined;
      const message = reason && typeof reason === 'object' && typeof reason.message === 'string' && reason.message !== '' ? reason.message : reason;
      const stack = reason && typeof reason === 'object' && typeof reason.stack === 'string' ? reason.stack : undefined;
      logError('unhandled.rejection', message, stack);
    });
    installed = true;
  } catch {
    // Without handlers the interface still works; only the log stays empty.
  }
}

/** Test seam: forget the queue, the flag and the cached path. */
export function resetErrorLogState(): void {
  queue = [];
  flushing = false;
  cachedPath = null;
}

export function pendingEntries(): readonly ErrorLogEntry[] {
  return queue;
}
