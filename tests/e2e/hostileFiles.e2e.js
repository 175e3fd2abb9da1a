// Photos from anywhere, as an attacker would make them, through the real
// app: each is refused with an error naming the file, the host's memory
// stays under a stated bound (its peak resident size, which no sampling can
// miss), and the app goes on answering. An import of a folder holding them
// takes the good photos and leaves the others without a size.
import { execFileSync } from 'node:child_process';
import { closeSync, ftruncateSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, symlinkSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { appProcess, callHost, launchApp, processMemoryMb, scriptDialogs, waitFor } from './harness';
import { waitForShell } from './shellHelpers';
/** The host's peak resident memory may not pass this (it idles near 200 MB). */
const PEAK_MB = 1024;
let app;
let dir;
let script;
function appPid(home) {
    const pid = appProcess(home, '/velmora');
    if (pid === null)
        throw new Error('no app process');
    return pid;
}
const peakRssMb = (pid) => processMemoryMb(pid, 'VmHWM');
/** Marker offset of `code` among the segments before the first scan. */
function markerAt(f, code) {
    let at = 2;
    while (at + 4 <= f.length && f[at] === 0xff && f[at + 1] !== code)
        at += 2 + f.readUInt16BE(at + 2);
    return at;
}
function declaring(f, sof, w, h) {
    const out = Buffer.from(f);
    const at = markerAt(out, sof);
    out.writeUInt16BE(h, at + 5);
    out.writeUInt16BE(w, at + 7);
    return out;
}
function crc32(b) {
    let c = 0xffffffff;
    for (const byte of b) {
        c ^= byte;
        for (let k = 0; k < 8; k++)
            c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return (c ^ 0xffffffff) >>> 0;
}
const files = {};
beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-hostile-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    const d = join(dir, 'in');
    mkdirSync(d);
    const ok = join(d, 'ok.jpg');
    execFileSync('convert', ['-seed', '5', '-size', '64x48', 'plasma:', '-strip', '-quality', '85', ok]);
    const progressive = join(dir, 'p.jpg');
    execFileSync('convert', ['-seed', '6', '-size', '64x48', 'plasma:', '-strip', '-interlace', 'JPEG', '-quality', '85', progressive]);
    const good = readFileSync(ok);
    // An EXIF block whose first IFD lies 4 GiB away: once a crash at import.
    const tiff = Buffer.from([0x4d, 0x4d, 0, 42, 0xff, 0xff, 0xff, 0xff]);
    const app1 = Buffer.concat([Buffer.from([0xff, 0xe1, 0, 2 + 6 + tiff.length]), Buffer.from('Exif\0\0', 'latin1'), tiff]);
    files.crash = join(d, 'crash.jpg');
    writeFileSync(files.crash, Buffer.concat([good.subarray(0, 2), app1, good.subarray(2)]));
    files.bomb65000 = join(d, 'bomb-65000.jpg');
    writeFileSync(files.bomb65000, declaring(readFileSync(progressive), 0xc2, 65000, 65000));
    files.bomb16384 = join(d, 'bomb-16384.jpg');
    writeFileSync(files.bomb16384, declaring(readFileSync(progressive), 0xc2, 16384, 16384));
    const png = join(dir, 'small.png');
    execFileSync('convert', ['-size', '8x8', 'xc:gray', png]);
    const p = Buffer.from(readFileSync(png));
    p.writeUInt32BE(30000, 16);
    p.writeUInt32BE(30000, 20);
    p.writeUInt32BE(crc32(p.subarray(12, 29)), 29);
    files.bombPng = join(d, 'bomb-30000.png');
    writeFileSync(files.bombPng, p);
    files.fifo = join(dir, 'pipe.jpg');
    execFileSync('mkfifo', [files.fifo]);
    files.zero = join(dir, 'zero.jpg');
    symlinkSync('/dev/zero', files.zero);
    files.passwd = join(dir, 'passwd.png');
    writeFileSync(join(dir, 'secret.txt'), 'root:x:0:0:root:/root:/bin/bash\n');
    symlinkSync(join(dir, 'secret.txt'), files.passwd);
    files.huge = join(dir, 'huge.jpg');
    const fd = openSync(files.huge, 'w');
    writeSync(fd, good);
    ftruncateSync(fd, 3 * 2 ** 30);
    closeSync(fd);
    files.ok = ok;
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
}, 120_000);
afterAll(async () => {
    await app?.stop();
    if (dir)
        rmSync(dir, { recursive: true, force: true });
});
it('refuses each hostile file by name, stays under its memory bound and goes on answering', async () => {
    const pid = appPid(app.home);
    const cases = [
        // Not refused: the bad offset is simply no orientation.
        { name: 'crash', path: files.crash, thumbnail: null, decode: null },
        { name: 'bomb65000', path: files.bomb65000, thumbnail: 'image too large: 65000×65000', decode: 'image too large: 65000×65000' },
        { name: 'bomb16384', path: files.bomb16384, thumbnail: 'needs more than 512 MiB', decode: 'needs more than 512 MiB' },
        { name: 'bombPng', path: files.bombPng, thumbnail: 'image too large: 30000×30000', decode: 'not a JPEG' },
        { name: 'fifo', path: files.fifo, thumbnail: `not a file: ${files.fifo}`, decode: `not a file: ${files.fifo}` },
        { name: 'zero', path: files.zero, thumbnail: `not a file: ${files.zero}`, decode: `not a file: ${files.zero}` },
        { name: 'huge', path: files.huge, thumbnail: `file too large for an image: ${files.huge}`, decode: `file too large for an image: ${files.huge}` },
        // The system would stop at the NUL and read ok.jpg.
        { name: 'nul', path: `${files.ok}\0.txt`, thumbnail: 'No such file or directory', decode: 'No such file or directory' },
    ];
    for (const c of cases) {
        const thumb = await callHost(app.driver, 'plugin:encoder|thumbnail', { filePath: c.path, edge: 160, headBytes: 0 });
        if (c.thumbnail === null)
            expect(thumb.ok, c.name).toBe(true);
        else {
            expect(thumb.ok, c.name).toBe(false);
            expect(thumb.error, c.name).toContain(c.thumbnail);
            expect(thumb.error, c.name).toContain(c.path.split('\0')[0]);
        }
        const decode = await callHost(app.driver, 'plugin:encoder|decode', { filePath: c.path, hold: true });
        if (c.decode === null)
            expect(decode.ok, c.name).toBe(true);
        else {
            expect(decode.ok, c.name).toBe(false);
            expect(decode.error, c.name).toContain(c.decode);
        }
        expect(peakRssMb(pid), `${c.name}: peak MB`).toBeLessThan(PEAK_MB);
    }
    // The @disk route serves neither a device nor a text file behind an image's name.
    const statuses = await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
     Promise.all(arguments[0].map((p) => fetch('app://localhost/@disk/' + encodeURIComponent(p)).then((r) => r.status, () => -1))).then(done);`, [files.zero, files.passwd, files.fifo, files.ok]);
    expect(statuses).toEqual([404, 404, 404, 200]);
    expect(peakRssMb(pid)).toBeLessThan(PEAK_MB);
    // Still answering: a good photo's thumbnail.
    const fine = await callHost(app.driver, 'plugin:encoder|thumbnail', { filePath: files.ok, edge: 16, headBytes: 0 });
    expect(fine.ok).toBe(true);
}, 300_000);
it('imports a folder holding them: the good photos get their size, the refused ones none', async () => {
    const paths = [files.ok, files.crash, files.bomb65000, files.bomb16384, files.bombPng];
    await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
    await waitFor('an empty library', () => app.driver.executeScript('return window.__VELMORA_TEST__.library.images().length === 0'));
    scriptDialogs(script, [{ open: paths }]);
    await app.driver.executeScript("[...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '选择图片').click()");
    // Every photo is read (the refused ones keep their address, without a size).
    await waitFor(`${paths.length} photos read`, () => app.driver.executeScript('const images = window.__VELMORA_TEST__.library.images(); return images.length === arguments[0] && images.every((i) => i.objectUrl);', paths.length), 60_000);
    const sizes = await app.driver.executeScript('return window.__VELMORA_TEST__.library.images().map((i) => [i.name, i.width])');
    expect(sizes).toEqual([
        ['ok.jpg', 64],
        ['crash.jpg', 64],
        ['bomb-65000.jpg', 0],
        ['bomb-16384.jpg', 0],
        ['bomb-30000.png', 0],
    ]);
    expect(peakRssMb(appPid(app.home))).toBeLessThan(PEAK_MB);
}, 300_000);
