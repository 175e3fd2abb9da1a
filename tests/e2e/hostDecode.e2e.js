// Photos the host decodes for a batch come out exactly as the web view's own
// decoder draws them: the render workers' road (host decode) against the
// page's one-at-a-time road (the web view decodes) on JPEGs of every
// sampling, both codings and every EXIF orientation, written as PNG so any
// pixel that differs shows. Files the host leaves to the web view (an ICC
// profile, a PNG) take the web view's road and match too.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, scriptDialogs } from './harness';
import { importPhotos, listDir, runBatch, sizeOf } from './processingRoad';
import { pageCommandCounts, waitForShell } from './shellHelpers';
const KINDS = [
    { name: 'base420', args: ['-sampling-factor', '2x2'] },
    { name: 'base444', args: ['-sampling-factor', '1x1'] },
    { name: 'prog420', args: ['-sampling-factor', '2x2', '-interlace', 'JPEG'] },
    { name: 'prog422', args: ['-sampling-factor', '2x1', '-interlace', 'JPEG'] },
];
const ORIENTATIONS = [1, 2, 3, 4, 5, 6, 7, 8];
// Odd sides: the last chroma block is partial both ways.
const W = 173;
const H = 95;
let app;
let dir;
let script;
let photos;
function jpeg(path, args, seed, orientation) {
    execFileSync('convert', ['-seed', String(seed), '-size', `${W}x${H}`, 'plasma:', '-strip', ...args, '-quality', '90', path]);
    execFileSync('exiftool', ['-q', '-overwrite_original', `-Orientation#=${orientation}`, path]);
}
beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-host-decode-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    mkdirSync(join(dir, 'in'));
    photos = [];
    KINDS.forEach((kind, k) => ORIENTATIONS.forEach((o) => {
        const p = join(dir, 'in', `${kind.name}_o${o}.jpg`);
        jpeg(p, kind.args, k * 10 + o, o);
        photos.push(p);
    }));
    const profiled = join(dir, 'in', 'profiled_o6.jpg');
    execFileSync('convert', ['-seed', '99', '-size', `${W}x${H}`, 'plasma:', '-strip', '-profile', '/usr/share/color/icc/ghostscript/a98.icc', '-quality', '90', profiled]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', profiled]);
    const png = join(dir, 'in', 'plain.png');
    execFileSync('convert', ['-seed', '98', '-size', `${W}x${H}`, 'plasma:', png]);
    photos.push(profiled, png);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
}, 120_000);
afterAll(async () => {
    await app?.stop();
    if (dir)
        rmSync(dir, { recursive: true, force: true });
});
it('host-decoded photos give the pixels of the web view decode, upright', async () => {
    await importPhotos(app, script, photos);
    const page = join(dir, 'page');
    const host = join(dir, 'host');
    const options = { processingOptions: { format: 'png', quality: 1, autoFormat: false } };
    // Workers 0: decoded and drawn on the page, as before host decoding.
    const a = await runBatch(app.driver, { ...options, outputFolder: page, workers: 0, depth: 1 });
    const before = await pageCommandCounts(app.driver);
    // The whole-photo road with the host's decodes (marks alone blended by the host have their own table).
    const b = await runBatch(app.driver, { ...options, outputFolder: host, workers: 3, depth: 4, wholePhotos: true });
    const after = await pageCommandCounts(app.driver);
    const calls = (name) => (after[name]?.sent ?? 0) - (before[name]?.sent ?? 0);
    // Every JPEG is offered to the host; only the profiled one and the PNG are read for the web view.
    expect(calls('plugin:encoder|decode')).toBe(photos.length - 1);
    expect(calls('read_file_binary')).toBe(2);
    expect(a.failures).toEqual([]);
    expect(b.failures).toEqual([]);
    expect(listDir(host)).toEqual(listDir(page));
    expect(listDir(host)).toHaveLength(photos.length);
    const differing = listDir(page).filter((f) => !readFileSync(join(host, f)).equals(readFileSync(join(page, f))));
    expect(differing).toEqual([]);
    // Upright: a photo stored sideways comes out with its sides swapped.
    expect(sizeOf(join(host, listDir(host).find((f) => f.startsWith('base420_o6'))))).toBe(`${H}x${W}`);
    expect(sizeOf(join(host, listDir(host).find((f) => f.startsWith('prog422_o3'))))).toBe(`${W}x${H}`);
}, 300_000);
