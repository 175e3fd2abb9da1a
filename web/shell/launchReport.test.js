import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { getMachineId, isMachineId, machineIdRecord, trackLaunch } from './launchReport';
const FILE = '/home/user/.local/share/com.velmora.desk/machine_id.txt';
const KEY = 'velmora_machine_id';
describe('isMachineId', () => {
    it.each([
        ['0123456789abcdef', true],
        ['0123456789abcde', false],
        ['A'.repeat(40), true],
        ['a'.repeat(64), true],
        ['a'.repeat(65), false],
        ['0123456789abcdeg', false],
        [' 0123456789abcdef', false],
        ['', false],
    ])('%s -> %s', (value, expected) => {
        expect(isMachineId(value)).toBe(expected);
    });
});
describe('getMachineId', () => {
    let host;
    beforeEach(() => {
        localStorage.clear();
        host = new MemoryHost().install();
    });
    afterEach(() => host.uninstall());
    const STORED = 'ABCDEF0123456789ABCDEF0123456789ABCDEF01';
    const IN_FILE = 'fedcba9876543210fedcba9876543210';
    it.each([
        // [stored value, file content, expected source]
        ['stored upper-case id wins over the file', STORED, IN_FILE, 'stored'],
        ['storage cleared, the file restores it', null, `  ${IN_FILE}\n`, 'file'],
        ['12 stored digits are ignored', '0123456789ab', IN_FILE, 'file'],
        ['letters beyond f are ignored', 'ghijklmnopqrstuvwxyz0123', IN_FILE, 'file'],
        ['both unusable: a new one', 'xyz', 'not an id', 'new'],
        ['nothing at all: a new one', null, null, 'new'],
    ])('%s', async (_name, stored, file, source) => {
        if (stored !== null)
            localStorage.setItem(KEY, stored);
        if (file !== null)
            host.writeFile(FILE, file);
        const id = await getMachineId();
        if (source === 'stored')
            expect(id).toBe(STORED);
        if (source === 'file')
            expect(id).toBe(IN_FILE);
        if (source === 'new') {
            expect(id).toMatch(/^[0-9a-f]{32}$/);
            expect(host.readText(FILE)).toBe(id);
        }
        expect(localStorage.getItem(KEY)).toBe(id);
        // the next start sends the same identifier
        expect(await getMachineId()).toBe(id);
    });
    it('without an application data folder the id lives in storage only', async () => {
        host.on('plugin:path|resolve_directory', () => {
            throw 'no data folder';
        });
        const id = await getMachineId();
        expect(id).toMatch(/^[0-9a-f]{32}$/);
        expect(machineIdRecord.load()).toBe(id);
        expect(host.calls.some((c) => c.command === 'plugin:fs|write_text_file')).toBe(false);
    });
    it('a file that cannot be written still gives a stored id', async () => {
        host.on('plugin:fs|write_text_file', () => {
            throw 'read-only file system';
        });
        const id = await getMachineId();
        expect(localStorage.getItem(KEY)).toBe(id);
    });
});
describe('trackLaunch', () => {
    let host;
    beforeEach(() => {
        localStorage.clear();
        host = new MemoryHost().install();
        host.on('get_remote_settings', () => ({ manifestUrl: '', launchReportUrl: 'https://site.example/api/public/track-launch', siteUrl: '', canInstallUpdates: true }));
    });
    afterEach(() => host.uninstall());
    it('posts one report with the identifier, version, channel and package type', async () => {
        localStorage.setItem(KEY, '0123456789abcdef0123456789abcdef');
        const seen = [];
        host.http = (req) => {
            seen.push({ ...req, body: new TextDecoder().decode(req.body ?? new Uint8Array()) });
            return { status: 204 };
        };
        await trackLaunch();
        expect(seen).toHaveLength(1);
        expect(seen[0].method).toBe('POST');
        expect(seen[0].url).toBe('https://site.example/api/public/track-launch');
        expect(seen[0].headers).toEqual([['Content-Type', 'application/json']]);
        expect(JSON.parse(seen[0].body)).toEqual({
            machine_id: '0123456789abcdef0123456789abcdef',
            app_version: '1.5.2',
            channel: 'normal',
            package_type: 'setup',
        });
    });
    it.each([
        ['the server fails', () => ({ status: 500 })],
        ['the address is refused', () => {
                throw 'url not allowed on the configured scope';
            }],
    ])('stays silent when %s', async (_name, answer) => {
        host.http = answer;
        const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
        await expect(trackLaunch()).resolves.toBeUndefined();
        expect(errors).not.toHaveBeenCalled();
        errors.mockRestore();
    });
    it('sends nothing outside the desktop app', async () => {
        host.uninstall();
        await trackLaunch();
        expect(host.calls).toEqual([]);
    });
});
