import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetch as hostFetch } from './http';
import { queryLocalFonts } from './fonts';
import { MemoryHost, posixNormalize } from './memoryHost';
import * as path from './path';
import { getCurrentWindow } from './window';
let host = null;
afterEach(() => {
    host?.uninstall();
    host = null;
    vi.unstubAllGlobals();
});
describe('http.fetch', () => {
    it('turns the host replies into a Response and sends the body as bytes', async () => {
        host = new MemoryHost().install();
        const seen = [];
        host.http = (req) => {
            seen.push({ ...req, body: req.body && new TextDecoder().decode(req.body) });
            return { status: 201, statusText: 'Created', headers: [['X-Id', '7']], body: '{"ok":true}' };
        };
        const res = await hostFetch('https://velmora.app/report', { method: 'POST', headers: { 'X-Machine': 'm' }, body: '数据' });
        expect([res.status, res.statusText, res.headers.get('x-id')]).toEqual([201, 'Created', '7']);
        expect(await res.json()).toEqual({ ok: true });
        expect(seen).toEqual([{ method: 'POST', url: 'https://velmora.app/report', headers: [['X-Machine', 'm']], body: '数据' }]);
        const send = host.calls.find((c) => c.command === 'plugin:http|fetch_send');
        // Bytes, not text or numbers, so they travel as the raw request body.
        expect(ArrayBuffer.isView(send.args.body)).toBe(true);
    });
    it.each([204, 304])('gives a %i response no body', async (status) => {
        host = new MemoryHost().install();
        host.http = () => ({ status, body: 'ignored' });
        const res = await hostFetch('https://velmora.app/x');
        expect(res.status).toBe(status);
        expect(res.body).toBeNull();
    });
    it('rejects with the host text outside the scope', async () => {
        host = new MemoryHost().install();
        await expect(hostFetch('https://elsewhere.example/x')).rejects.toBe('url not allowed on the configured scope: https://elsewhere.example/x');
    });
    it('rejects a malformed response head instead of building a broken Response', async () => {
        host = new MemoryHost().install();
        host.on('plugin:http|fetch_send', () => ({ status: 'two hundred', headers: 'x' }));
        await expect(hostFetch('https://velmora.app/x')).rejects.toThrow('malformed response head');
    });
    it('cancels the host request when aborted', async () => {
        host = new MemoryHost().install();
        const controller = new AbortController();
        host.on('plugin:http|fetch_send', () => {
            controller.abort();
            throw 'Request cancelled';
        });
        await expect(hostFetch('https://velmora.app/x', { signal: controller.signal })).rejects.toMatchObject({ name: 'AbortError' });
        expect(host.calls.map((c) => c.command)).toContain('plugin:http|fetch_cancel');
    });
});
describe('queryLocalFonts', () => {
    it('keeps only well-formed faces from the host', async () => {
        host = new MemoryHost().install();
        const good = { family: 'Noto Sans CJK SC', fullName: 'Noto Sans CJK SC Regular', postscriptName: 'NotoSansCJKsc-Regular', style: 'Regular' };
        host.on('plugin:fonts|list', () => [good, { family: '', fullName: 'x', postscriptName: 'x', style: 'x' }, { family: 'A' }, null, 'Arial']);
        expect(await queryLocalFonts()).toEqual([good]);
        host.on('plugin:fonts|list', () => ({ not: 'a list' }));
        expect(await queryLocalFonts()).toEqual([]);
    });
    it('uses the browser font access outside the desktop app', async () => {
        const face = { family: 'Arial', fullName: 'Arial', postscriptName: 'ArialMT', style: 'Regular', blob: () => null };
        vi.stubGlobal('queryLocalFonts', async () => [face]);
        expect(await queryLocalFonts()).toEqual([{ family: 'Arial', fullName: 'Arial', postscriptName: 'ArialMT', style: 'Regular' }]);
    });
});
describe('window events', () => {
    it('reach only the listeners of the window they name', async () => {
        host = new MemoryHost().install();
        const sizes = [];
        const focus = [];
        const stop = await getCurrentWindow().onResized((s) => sizes.push(s));
        await getCurrentWindow().onFocusChanged((f) => focus.push(f));
        host.emit('window:resized', { label: 'other', width: 1, height: 1 });
        host.emit('window:resized', { label: 'main', width: 1920, height: 1040 });
        host.emit('window:focus-changed', { label: 'main', focused: false });
        stop();
        host.emit('window:resized', { label: 'main', width: 5, height: 5 });
        expect(sizes).toEqual([{ width: 1920, height: 1040 }]);
        expect(focus).toEqual([false]);
    });
});
describe('the in-memory host mirrors the host path rules', () => {
    // The same cases the host's own path tests use.
    it.each([
        ['/a/b/c.tar.gz', '/a/b/c.tar.gz', '/a/b', 'c.tar.gz', 'gz'],
        ['/a//b/./../c/', '/a/c/', '/a//b/./..', 'c', ''],
        ['/', '/', '/', '', ''],
        ['', '.', '.', '', ''],
        ['/../x', '/x', '/..', 'x', ''],
        ['../x/.bashrc', '../x/.bashrc', '../x', '.bashrc', ''],
        ['a/b/..', 'a', 'a/b', '..', ''],
        ['/p/IMG_01.JPG', '/p/IMG_01.JPG', '/p', 'IMG_01.JPG', 'JPG'],
    ])('path %j: normalised, folder, name and extension', async (p, normalized, dir, base, ext) => {
        host = new MemoryHost().install();
        expect(posixNormalize(p)).toBe(normalized);
        expect(await path.normalize(p)).toBe(normalized);
        expect(await path.dirname(p)).toBe(dir);
        expect(await path.basename(p)).toBe(base);
        expect(await path.extname(p)).toBe(ext);
    });
    it('joins like the host', async () => {
        host = new MemoryHost().install();
        expect(await path.join('/a/b', '../c', 'd.png')).toBe('/a/c/d.png');
        expect(await path.join('', 'a', '', 'b/')).toBe('a/b/');
    });
});
