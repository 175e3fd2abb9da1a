import { afterEach, describe, expect, it, vi } from 'vitest';
import { readClipboardText } from '../../../framework';
import { MemoryHost } from '../../../framework/memoryHost';
import { readCoordinateText } from './ExifGpsSection';
describe('readCoordinateText', () => {
    afterEach(() => vi.restoreAllMocks());
    it.each([
        ['text on the clipboard', async () => '120.15,30.28', '120.15,30.28', false],
        ['an empty clipboard', async () => '', 'typed', true],
        ['blanks only', async () => ' \n', 'typed', true],
        ['a refused read', async () => Promise.reject(new Error('denied')), 'typed', true],
    ])('with %s', async (_case, read, expected, asked) => {
        const prompt = vi.spyOn(window, 'prompt').mockReturnValue('typed');
        expect(await readCoordinateText(read)).toBe(expected);
        expect(prompt.mock.calls.length > 0).toBe(asked);
    });
});
describe('readClipboardText in the desktop app', () => {
    let host = null;
    afterEach(() => host?.uninstall());
    it.each([
        ['text', 'lng,lat', 'lng,lat'],
        ['no text', null, ''],
    ])('asks the host and answers its %s', async (_case, answer, expected) => {
        host = new MemoryHost().install();
        host.on('plugin:clipboard|read_text', () => answer);
        expect(await readClipboardText()).toBe(expected);
        expect(host.calls.map((c) => c.command)).toEqual(['plugin:clipboard|read_text']);
    });
});
