import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { applySizeRule, FLUSH_DELAY_MS, formatBlock, formatLogTime, installGlobalErrorHandlers, logError, makeEntry, pendingEntries, resetErrorLogState, } from './errorLog';
const LOG = '/home/user/.local/share/com.velmora.desk/error-log.txt';
/** Runs the scheduled flush and lets its host round trips finish. */
async function runFlush(ms = FLUSH_DELAY_MS) {
    await vi.advanceTimersByTimeAsync(ms);
    for (let i = 0; i < 20; i++)
        await Promise.resolve();
}
describe('formatting', () => {
    it.each([
        [new Date(2026, 0, 5, 3, 4, 5, 7), '2026-01-05 03:04:05.007'],
        [new Date(2026, 10, 30, 23, 59, 59, 999), '2026-11-30 23:59:59.999'],
    ])('formats %s as local time', (d, text) => {
        expect(formatLogTime(d)).toBe(text);
    });
    it('writes one entry with a two-line detail as four lines', () => {
        const block = formatBlock([makeEntry('window.error', 'boom', 'at a\nat b', new Date(2026, 1, 3, 4, 5, 6, 78))]);
        expect(block).toBe('[2026-02-03 04:05:06.078][window.error] boom\n  at a\n  at b\n\n');
    });
    it('separates entries by one line break and ends the block with an empty line', () => {
        const t = new Date(2026, 1, 3, 4, 5, 6, 78);
        const block = formatBlock([makeEntry('a.x', 'one', undefined, t), makeEntry('b.y', 'two', '', t)]);
        expect(block).toBe('[2026-02-03 04:05:06.078][a.x] one\n[2026-02-03 04:05:06.078][b.y] two\n\n');
    });
    it.each([
        ['message over the cap', 'm'.repeat(2_500), undefined, 2_000, undefined],
        ['message at the cap', 'm'.repeat(2_000), undefined, 2_000, undefined],
        ['detail over the cap', 'm', 'd'.repeat(7_000), 1, 6_000],
        ['empty detail is absent', 'm', '', 1, undefined],
    ])('%s', (_name, message, detail, messageLength, detailLength) => {
        const e = makeEntry('t', message, detail);
        expect(e.message.length).toBe(messageLength);
        expect(e.detail?.length).toBe(detailLength);
    });
    it('does not leave half an emoji at the message cut', () => {
        const e = makeEntry('t', `${'m'.repeat(1_999)}😀tail`);
        expect(e.message).toBe('m'.repeat(1_999));
    });
    it('turns non-text messages into text', () => {
        expect(makeEntry('t', { toString: () => 'obj' }).message).toBe('obj');
        expect(makeEntry('t', 42, 7).detail).toBe('7');
    });
    it.each([
        ['a log over the limit keeps its last 100,000 characters', 199_990, 30, 100_000],
        ['a log at the limit is kept whole', 199_970, 30, 200_000],
    ])('%s', (_name, oldLength, blockLength, expected) => {
        const old = 'o'.repeat(oldLength - 1) + 'O';
        const block = 'b'.repeat(blockLength - 1) + 'B';
        const out = applySizeRule(old + block);
        expect(out.length).toBe(expected);
        expect(out.endsWith(block)).toBe(true);
    });
});
describe('flushing to error-log.txt', () => {
    let host;
    beforeEach(() => {
        vi.useFakeTimers();
        vi.setSystemTime(new Date(2026, 4, 6, 7, 8, 9, 10));
        resetErrorLogState();
        host = new MemoryHost().install();
    });
    afterEach(async () => {
        await runFlush(5 * FLUSH_DELAY_MS);
        host.uninstall();
        resetErrorLogState();
        vi.useRealTimers();
    });
    const writes = () => host.calls.filter((c) => c.command === 'write_file_content');
    it('writes three errors logged within 100 ms as one block with one write', async () => {
        logError('window.error', 'first', 'stack 1');
        await vi.advanceTimersByTimeAsync(50);
        logError('unhandled.rejection', 'second');
        await vi.advanceTimersByTimeAsync(50);
        logError('window.error', 'third');
        await runFlush(FLUSH_DELAY_MS + 100);
        expect(writes()).toHaveLength(1);
        expect(host.readText(LOG)).toBe('[2026-05-06 07:08:09.010][window.error] first\n  stack 1\n' +
            '[2026-05-06 07:08:09.060][unhandled.rejection] second\n' +
            '[2026-05-06 07:08:09.110][window.error] third\n\n');
    });
    it('appends to an existing log', async () => {
        host.writeFile(LOG, 'earlier block\n\n');
        logError('window.error', 'again');
        await runFlush();
        expect(host.readText(LOG)).toBe('earlier block\n\n[2026-05-06 07:08:09.010][window.error] again\n\n');
    });
    it('cuts a grown log to its newest 100,000 characters', async () => {
        host.writeFile(LOG, 'x'.repeat(199_990));
        logError('t', 'long enough to pass the limit');
        await runFlush();
        const text = host.readText(LOG);
        expect(text.length).toBe(100_000);
        expect(text.endsWith('][t] long enough to pass the limit\n\n')).toBe(true);
    });
    // Regression: a read that failed for a reason other than a missing file
    // used to count as an empty log, and the write then wiped the user's log.
    it.each([
        ['the read fails', 'read_file_content', 'Permission denied (os error 13)'],
        ['the stat fails for another reason', 'get_file_stats', 'Input/output error (os error 5)'],
    ])('leaves the log untouched when %s', async (_name, command, error) => {
        host.writeFile(LOG, 'precious history\n\n');
        host.on(command, () => {
            throw error;
        });
        logError('window.error', 'new');
        await runFlush();
        expect(writes()).toHaveLength(0);
        expect(host.readText(LOG)).toBe('precious history\n\n');
    });
    it('entries logged during a flush go out in a following block', async () => {
        let release;
        host.writeFile(LOG, 'old\n\n');
        const readNow = () => host.files.get(LOG).bytes.slice().buffer;
        let first = true;
        host.on('read_file_content', () => {
            if (!first)
                return readNow();
            first = false;
            return new Promise((resolve) => (release = () => resolve(readNow())));
        });
        logError('t', 'one');
        await runFlush();
        logError('t', 'two');
        release();
        await runFlush();
        await runFlush();
        expect(writes()).toHaveLength(2);
        expect(host.readText(LOG)).toBe('old\n\n[2026-05-06 07:08:09.010][t] one\n\n[2026-05-06 07:08:09.510][t] two\n\n');
    });
    it('outside the desktop app writes nothing and drops the queue', async () => {
        host.uninstall();
        logError('t', 'lost');
        await runFlush();
        expect(pendingEntries()).toHaveLength(0);
        expect(host.calls).toHaveLength(0);
    });
});
describe('global handlers', () => {
    let host;
    beforeEach(() => {
        vi.useFakeTimers();
        vi.setSystemTime(new Date(2026, 4, 6, 7, 8, 9, 10));
        resetErrorLogState();
        host = new MemoryHost().install();
        installGlobalErrorHandlers();
    });
    afterEach(() => {
        host.uninstall();
        resetErrorLogState();
        vi.useRealTimers();
    });
    it.each([
        [
            'error event with a stack',
            () => new ErrorEvent('error', { message: 'Uncaught x', error: Object.assign(new Error('x'), { stack: 'Error: x\n at f' }) }),
            { type: 'window.error', message: 'Uncaught x', detail: 'Error: x\n at f' },
        ],
        [
            'error event without a stack names file, line and column',
            () => new ErrorEvent('error', { message: '', filename: 'app://localhost/main.js', lineno: 3, colno: 9 }),
            { type: 'window.error', message: 'unknown error', detail: 'app://localhost/main.js:3:9' },
        ],
        [
            'rejection with an Error',
            () => Object.assign(new Event('unhandledrejection'), { reason: Object.assign(new Error('nope'), { stack: 'Error: nope\n at g' }) }),
            { type: 'unhandled.rejection', message: 'nope', detail: 'Error: nope\n at g' },
        ],
        [
            'rejection with a plain text',
            () => Object.assign(new Event('unhandledrejection'), { reason: 'File not found: /x' }),
            { type: 'unhandled.rejection', message: 'File not found: /x' },
        ],
    ])('%s', (_name, make, expected) => {
        window.dispatchEvent(make());
        const [entry] = pendingEntries();
        expect({ type: entry.type, message: entry.message, detail: entry.detail }).toEqual({ detail: undefined, ...expected });
    });
});
