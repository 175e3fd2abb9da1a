import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { DOWNLOAD_URL_LIFETIME_MS, saveDialogFolder, writeOutputFile } from './outputFile';
describe('writeOutputFile', () => {
    let host = null;
    afterEach(() => {
        host?.uninstall();
        host = null;
        vi.useRealTimers();
    });
    it('writes the bytes of a Blob to the full path inside the desktop app', async () => {
        host = new MemoryHost().install();
        const ok = await writeOutputFile(new Blob([new Uint8Array([1, 2, 3])]), 'a_水印.png', '/out/new/a_水印.png');
        expect(ok).toBe(true);
        expect([...host.files.get('/out/new/a_水印.png').bytes]).toEqual([1, 2, 3]);
        expect(host.calls[0].args.data).toBeInstanceOf(Uint8Array);
    });
    it('passes the command error on', async () => {
        host = new MemoryHost().install();
        host.on('write_file_content', () => {
            throw 'Permission denied: /root/x.png';
        });
        await expect(writeOutputFile(new Uint8Array([1]), 'x.png', '/root/x.png')).rejects.toBe('Permission denied: /root/x.png');
    });
    describe('outside the desktop app', () => {
        const created = [];
        const revoked = [];
        const { createObjectURL, revokeObjectURL } = URL;
        beforeEach(() => {
            created.length = 0;
            revoked.length = 0;
            URL.createObjectURL = (b) => `blob:dl-${created.push(b)}`;
            URL.revokeObjectURL = (u) => void revoked.push(u);
        });
        afterEach(() => Object.assign(URL, { createObjectURL, revokeObjectURL }));
        it('downloads under the file name and releases the URL 30 s later', async () => {
            vi.useFakeTimers();
            const clicks = [];
            const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function () {
                clicks.push({ download: this.download, href: this.getAttribute('href') ?? '' });
            });
            await writeOutputFile(new Uint8Array([9, 9]), 'b.jpg', '/ignored/b.jpg');
            expect(clicks).toEqual([{ download: 'b.jpg', href: 'blob:dl-1' }]);
            expect(created[0].size).toBe(2);
            expect(document.querySelectorAll('a').length).toBe(0);
            vi.advanceTimersByTime(DOWNLOAD_URL_LIFETIME_MS - 1);
            expect(revoked).toEqual([]);
            vi.advanceTimersByTime(1);
            expect(revoked).toEqual(['blob:dl-1']);
            click.mockRestore();
        });
    });
});
describe('saveDialogFolder', () => {
    let host;
    beforeEach(() => {
        host = new MemoryHost().install();
        host.mkdirs('/home/u/Pictures/trip');
        host.on('plugin:path|resolve_directory', (a) => (a.directory === 'Picture' ? '/home/u/Pictures' : a.directory === 'Home' ? '/home/u' : '/tmp'));
    });
    afterEach(() => host.uninstall());
    it.each([
        ['the source folder', { sourceDir: '/home/u/Pictures/trip' }, '/home/u/Pictures/trip'],
        ['the folder of the source path', { path: '/home/u/Pictures/trip/a.jpg' }, '/home/u/Pictures/trip'],
        ['the pictures folder when the source folder is gone', { sourceDir: '/mnt/usb/DCIM' }, '/home/u/Pictures'],
        ['the pictures folder without a source', undefined, '/home/u/Pictures'],
    ])('starts in %s', async (_what, source, expected) => {
        expect(await saveDialogFolder(source)).toBe(expected);
    });
    it('falls back to home when the desktop names no pictures folder', async () => {
        host.mkdirs('/home/u');
        host.on('plugin:path|resolve_directory', (a) => {
            if (a.directory === 'Picture')
                throw 'unknown path';
            return '/home/u';
        });
        expect(await saveDialogFolder({})).toBe('/home/u');
    });
});
