import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { checkForUpdate, downloadAndRunUpdate, downloadPercent, installerFileName, isNewerVersion, parseManifest, parseReleaseNotes, TEXT_CANNOT_INSTALL, TEXT_CHECK_FAILED, TEXT_DOWNLOAD_FAILED, TEXT_RUN_INSTALLER, TEXT_UP_TO_DATE, } from './update';
describe('isNewerVersion', () => {
    it.each([
        ['1.5.2', '1.5.2', false],
        ['1.5.10', '1.5.2', true],
        ['1.5.2', '1.5.10', false],
        ['2', '1.5.2', true],
        ['1.5', '1.5.2', false],
        ['1.5.2.0', '1.5.2', false],
        ['1.5.2.1', '1.5.2', true],
        ['1.10', '1.9', true],
        ['1.5.2-beta', '1.5.0', false],
        ['1.5.3-beta', '1.5.2', false],
        ['1.5.1', '1.5.2-beta', true],
        ['0x10', '15', false],
        ['1e3', '999', false],
        ['', '0.0.1', false],
        ['1..3', '1.0.2', true],
    ])('%s against %s -> %s', (candidate, current, expected) => {
        expect(isNewerVersion(candidate, current)).toBe(expected);
    });
});
describe('parseReleaseNotes', () => {
    const plain = (text) => ({ text, bold: false });
    const bold = (text) => ({ text, bold: true });
    it.each([
        ['### v1.6.0', [{ kind: 'version', spans: [plain('v1.6.0')] }]],
        ['**新功能**  ', [{ kind: 'group', spans: [plain('新功能')] }]],
        ['- **拼图** 支持圆角', [{ kind: 'item', spans: [bold('拼图'), plain(' 支持圆角')] }]],
        ['  - 缩进的条目', [{ kind: 'paragraph', spans: [plain('  - 缩进的条目')] }]],
        ['-没有空格', [{ kind: 'paragraph', spans: [plain('-没有空格')] }]],
        ['a <b>&amp;</b> c', [{ kind: 'paragraph', spans: [plain('a <b>&amp;</b> c')] }]],
        ['**a** and **b**', [{ kind: 'paragraph', spans: [bold('a'), plain(' and '), bold('b')] }]],
        ['**un*closed**', [{ kind: 'paragraph', spans: [plain('**un*closed**')] }]],
        ['###no-space', [{ kind: 'paragraph', spans: [plain('###no-space')] }]],
        ['line one\r\n\r\n   \nline two\r', [
                { kind: 'paragraph', spans: [plain('line one')] },
                { kind: 'paragraph', spans: [plain('line two')] },
            ]],
    ])('%j', (body, expected) => {
        expect(parseReleaseNotes(body)).toEqual(expected);
    });
});
describe('installerFileName', () => {
    it.each([
        ['https://dl.example/releases/Velmora_1.6.0_amd64.deb', 'Velmora_1.6.0_amd64.deb'],
        ['https://dl.example/releases/Velmora%201.6.deb', 'Velmora 1.6.deb'],
        ['https://dl.example/releases/bad%E0%A4%A.deb', 'bad%E0%A4%A.deb'],
        ['https://dl.example/releases/', 'update.deb'],
        ['https://dl.example', 'update.deb'],
        ['https://dl.example/a.deb?x=/etc/passwd#frag', 'a.deb'],
        ['not an address', 'update.deb'],
        // hostile names
        ['https://dl.example/x/..%2F..%2F.bashrc', 'update.deb'],
        ['https://dl.example/x/%2Fetc%2Fcron.d%2Fjob', 'update.deb'],
        ['https://dl.example/x/a%5C..%5Cb.deb', 'update.deb'],
        ['https://dl.example/x/evil%00.deb', 'update.deb'],
        ['https://dl.example/x/.hidden.deb', 'update.deb'],
        ['https://dl.example/x/%2E%2E', 'update.deb'],
        ['https://dl.example/x/v1..2.deb', 'update.deb'],
    ])('%s -> %s', (url, expected) => {
        expect(installerFileName(url)).toBe(expected);
    });
});
describe('downloadPercent', () => {
    it.each([
        [999, 1000, 99],
        [1000, 1000, 99],
        [500, 1000, 50],
        [4, 1000, 0],
        [5, 1000, 1],
        [671_089, null, 9],
        [6_710_886, null, 90],
        [6_710_887, null, 90],
        [60_000_000, null, 90],
        [3_355_443, null, 45],
        [100, 0, 0],
    ])('%d of %s -> %d', (received, total, expected) => {
        expect(downloadPercent(received, total)).toBe(expected);
    });
});
describe('parseManifest', () => {
    const good = { version: '1.6.0', date: '2026-12-01T08:00:00Z', body: '### v1.6.0', platforms: { 'linux-x86_64': { url: 'https://x/a.deb', signature: 'c2ln' } } };
    it('reads this platform\'s entry', () => {
        expect(parseManifest(good, true)).toEqual({
            version: '1.6.0',
            downloadUrl: 'https://x/a.deb',
            signatureUrl: 'c2ln',
            releaseNotes: '### v1.6.0',
            timestamp: '2026-12-01T08:00:00Z',
            canInstall: true,
        });
    });
    it.each([
        ['no platforms', { version: '1.6.0' }],
        ['only another platform', { version: '1.6.0', platforms: { 'windows-x86_64': { url: 'https://x/a.exe' } } }],
        ['version not text', { version: 16, platforms: good.platforms }],
        ['url missing', { version: '1.6.0', platforms: { 'linux-x86_64': { signature: 's' } } }],
        ['not an object', [good]],
    ])('%s is malformed', (_name, raw) => {
        expect(parseManifest(raw, true)).toBeNull();
    });
});
describe('checkForUpdate', () => {
    let host;
    const manifest = (version) => JSON.stringify({ version, platforms: { 'linux-x86_64': { url: 'https://x/a.deb', signature: 's' } } });
    beforeEach(() => {
        host = new MemoryHost().install();
        host.on('get_remote_settings', () => ({ manifestUrl: 'https://code.example/m.json', launchReportUrl: '', siteUrl: '', canInstallUpdates: false }));
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
    });
    afterEach(() => {
        host.uninstall();
        vi.restoreAllMocks();
    });
    it.each([
        // [manifest status and body, silent, found, message]
        [200, manifest('1.5.10'), true, true, null],
        [200, manifest('1.5.10'), false, true, null],
        [200, manifest('1.5.2'), false, false, TEXT_UP_TO_DATE],
        [200, manifest('1.5.2'), true, false, null],
        [404, manifest('9.9.9'), false, false, TEXT_CHECK_FAILED],
        [200, '{not json', false, false, TEXT_CHECK_FAILED],
        [200, '{"version":"9.0.0","platforms":{}}', false, false, TEXT_CHECK_FAILED],
        [500, '', true, false, null],
    ])('status %d body %s silent=%s', async (status, body, silent, found, message) => {
        const requested = [];
        host.http = (req) => {
            requested.push(`${req.method} ${req.url}`);
            return { status, body };
        };
        const alert = vi.fn();
        const info = await checkForUpdate(silent, { alert });
        expect(requested).toEqual(['GET https://code.example/m.json']);
        expect(info !== null).toBe(found);
        if (found)
            expect(info.canInstall).toBe(false);
        expect(alert.mock.calls).toEqual(message ? [[message]] : []);
    });
    it('a refused request fails like a network error', async () => {
        const alert = vi.fn();
        expect(await checkForUpdate(false, { alert })).toBeNull();
        expect(alert).toHaveBeenCalledWith(TEXT_CHECK_FAILED);
    });
});
describe('downloadAndRunUpdate', () => {
    let host;
    const info = {
        version: '1.6.0',
        downloadUrl: 'https://dl.example/releases/Velmora%201.6.deb',
        signatureUrl: 'SIG',
        releaseNotes: '',
        timestamp: '',
        canInstall: true,
    };
    const dest = '/home/user/.local/share/com.velmora.desk/updates/Velmora 1.6.deb';
    beforeEach(() => {
        host = new MemoryHost().install();
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
    });
    afterEach(() => {
        host.uninstall();
        vi.restoreAllMocks();
    });
    function scriptDownload(events, outcome) {
        host.on('download_update', () => {
            for (const [name, payload] of events)
                host.emit(name, payload);
            if (outcome !== 'ok')
                throw outcome;
            return 10;
        });
        host.on('run_update_installer', () => true);
    }
    it('reports progress of its own destination only, then 100, and opens after a yes', async () => {
        scriptDownload([
            ['download-start', { id: `${dest}.other`, total: 10 }],
            ['download-start', { id: dest, total: 1000 }],
            ['download-progress', { id: dest, received: 500 }],
            ['download-progress', { id: '/models/x.onnx', received: 999 }],
            ['download-progress', { id: dest, received: 0 }],
            ['download-progress', { id: dest, received: 999 }],
        ], 'ok');
        const progress = [];
        const confirm = vi.fn().mockResolvedValue(true);
        const alert = vi.fn();
        expect(await downloadAndRunUpdate(info, (p) => progress.push(p), { alert, confirm })).toBe(true);
        expect(progress).toEqual([50, 99, 100]);
        expect(confirm).toHaveBeenCalledWith(TEXT_RUN_INSTALLER);
        const calls = host.calls.filter((c) => !c.command.startsWith('plugin:'));
        expect(calls).toEqual([
            { command: 'download_update', args: { url: info.downloadUrl, signature: 'SIG', destPath: dest } },
            { command: 'run_update_installer', args: { destPath: dest, signature: 'SIG' } },
        ]);
        expect(alert).not.toHaveBeenCalled();
    });
    it('without a total the bar stops at 90', async () => {
        scriptDownload([
            ['download-start', { id: dest, total: null }],
            ['download-progress', { id: dest, received: 671_089 }],
            ['download-progress', { id: dest, received: 7_000_000 }],
        ], 'ok');
        const progress = [];
        await downloadAndRunUpdate(info, (p) => progress.push(p), { alert: vi.fn(), confirm: vi.fn().mockResolvedValue(false) });
        expect(progress).toEqual([9, 90, 100]);
        expect(host.calls.some((c) => c.command === 'run_update_installer')).toBe(false);
    });
    it('a verification failure is shown with its reason, nothing is opened and the listeners end', async () => {
        scriptDownload([['download-start', { id: dest, total: 4 }]], '签名校验失败');
        const alert = vi.fn();
        const confirm = vi.fn();
        const progress = [];
        expect(await downloadAndRunUpdate(info, (p) => progress.push(p), { alert, confirm })).toBe(false);
        expect(alert).toHaveBeenCalledWith(`${TEXT_DOWNLOAD_FAILED}签名校验失败`);
        expect(confirm).not.toHaveBeenCalled();
        expect(host.calls.some((c) => c.command === 'run_update_installer')).toBe(false);
        host.emit('download-progress', { id: dest, received: 4 });
        expect(progress).toEqual([]);
    });
    it('a build without a public key explains and downloads nothing', async () => {
        const alert = vi.fn();
        expect(await downloadAndRunUpdate({ ...info, canInstall: false }, vi.fn(), { alert, confirm: vi.fn() })).toBe(false);
        expect(alert).toHaveBeenCalledWith(TEXT_CANNOT_INSTALL);
        expect(host.calls).toEqual([]);
    });
    it('without an update it does nothing', async () => {
        expect(await downloadAndRunUpdate(null, vi.fn(), { alert: vi.fn(), confirm: vi.fn() })).toBe(false);
        expect(host.calls).toEqual([]);
    });
});
