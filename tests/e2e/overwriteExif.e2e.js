// Replacing photos in place in the real app keeps what the camera recorded:
// JPEG and WebP sources overwritten through the sidebar's batch button come
// back with their EXIF (upright, at their new size, without the old
// thumbnail), read cleanly by exiftool and exiv2; copies written beside the
// originals carry no metadata at all.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor } from './harness';
import { badgeText, clickSidebar, configurePanel, importPhotos, listDir, sizeOf } from './processingRoad';
import { waitForShell } from './shellHelpers';
const ICC_DIR = '/usr/share/color/icc/ghostscript';
let app;
let dir;
let script;
const CAMERA_TAGS = [
    '-Make=VelmoraCam',
    '-Model=VC-1',
    '-Artist=张三',
    '-Copyright=© 2024 李四',
    '-DateTimeOriginal=2024:05:01 08:30:15',
    '-ExifIFD:ISO=400',
    '-GPSLatitude=31.2304',
    '-GPSLatitudeRef=N',
    '-GPSLongitude=121.4737',
    '-GPSLongitudeRef=E',
];
function exiftool(file) {
    return JSON.parse(execFileSync('exiftool', ['-j', '-n', '-a', '-G1', file], { encoding: 'utf8' }))[0];
}
/** What exiftool -validate finds wrong with the file's structure ("Missing required" names tags no source had). */
function validateProblems(file) {
    return execFileSync('exiftool', ['-validate', '-warning', '-error', '-a', '-s3', file], { encoding: 'utf8' })
        .split('\n')
        .filter((line) => line !== '' && !/^\d+ Warnings?|^OK$/.test(line))
        .filter((line) => !/^Missing required |^\[minor\]/.test(line));
}
/**
 * A camera-like photo: plasma texture stored sideways where `orientation`
 * says so, the camera's tags, a thumbnail, and optionally a colour profile.
 */
function cameraPhoto(path, width, height, seed, orientation, profile) {
    const args = ['-seed', String(seed), '-size', `${width}x${height}`, 'plasma:', '-strip'];
    if (profile)
        args.push('-profile', join(ICC_DIR, profile));
    execFileSync('convert', [...args, '-quality', '90', path]);
    const thumb = `${path}.thumb.jpg`;
    execFileSync('convert', ['-size', '160x120', 'xc:gray', thumb]);
    const thumbArgs = path.endsWith('.webp') ? [] : [`-ThumbnailImage<=${thumb}`];
    execFileSync('exiftool', ['-q', '-overwrite_original', ...CAMERA_TAGS, `-Orientation#=${orientation}`, `-ExifImageWidth#=${width}`, `-ExifImageHeight#=${height}`, ...thumbArgs, path]);
    rmSync(thumb);
}
beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-overexif-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
}, 120_000);
afterAll(async () => {
    await app?.stop();
    if (dir)
        rmSync(dir, { recursive: true, force: true });
});
it('overwriting JPEG and WebP photos keeps their EXIF (upright, new size, no thumbnail) and a profile only where it still holds', async () => {
    const folder = join(dir, 'over');
    mkdirSync(folder);
    const photos = {
        // Decoded by the host (no profile), stored sideways.
        'IMG_1.JPG': { w: 400, h: 300, orientation: 6, profile: undefined, upright: '300x400' },
        // A profile leaves the decode to the web view.
        'IMG_2.jpg': { w: 360, h: 240, orientation: 1, profile: 'a98.icc', upright: '360x240' },
        'IMG_3.webp': { w: 320, h: 200, orientation: 3, profile: undefined, upright: '320x200' },
        // The web view decodes a WebP without applying its profile: the profile still describes the pixels.
        'IMG_4.webp': { w: 280, h: 210, orientation: 1, profile: 'a98.icc', upright: '280x210' },
    };
    const paths = Object.entries(photos).map(([name, p], i) => {
        const path = join(folder, name);
        cameraPhoto(path, p.w, p.h, 20 + i, p.orientation, p.profile);
        return path;
    });
    const a98 = exiftool(paths[1])['ICC_Profile:ProfileDescription'];
    expect(a98).toBeDefined();
    expect(exiftool(paths[3])['ICC_Profile:ProfileDescription']).toBe(a98);
    const before = paths.map((p) => statSync(p).mtimeMs);
    await importPhotos(app, script, paths);
    await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, fileNameMode: 'overwrite' });
    await clickSidebar(app.driver, '批量处理图片');
    await waitFor('every photo replaced', () => paths.every((p, i) => statSync(p).mtimeMs !== before[i]), 60_000);
    await waitFor('the finished count', async () => (await badgeText(app.driver))?.includes('已处理 4 张'), 30_000);
    expect(listDir(folder)).toEqual(Object.keys(photos));
    Object.values(photos).forEach((p, i) => {
        const file = paths[i];
        const [w, h] = p.upright.split('x').map(Number);
        expect(sizeOf(file)).toBe(p.upright);
        const t = exiftool(file);
        expect(t, file).toMatchObject({
            'IFD0:Make': 'VelmoraCam',
            'IFD0:Model': 'VC-1',
            'IFD0:Artist': '张三',
            'IFD0:Copyright': '© 2024 李四',
            'IFD0:Orientation': 1,
            'ExifIFD:DateTimeOriginal': '2024:05:01 08:30:15',
            'ExifIFD:ISO': 400,
            'ExifIFD:ExifImageWidth': w,
            'ExifIFD:ExifImageHeight': h,
            'GPS:GPSLatitudeRef': 'N',
        });
        expect(t['GPS:GPSLatitude']).toBeCloseTo(31.2304, 4);
        expect(t['IFD1:ThumbnailImage']).toBeUndefined();
        if (p.profile && file.endsWith('.webp'))
            expect(t['ICC_Profile:ProfileDescription']).toBe(a98);
        else
            expect(Object.keys(t).filter((k) => k.startsWith('ICC'))).toEqual([]);
        expect(t['ExifTool:Warning']).toBeUndefined();
        expect(validateProblems(file)).toEqual([]);
        const exiv2 = spawnSync('exiv2', ['-pv', file], { encoding: 'utf8' });
        expect(exiv2.stderr).toBe('');
        expect(exiv2.stdout).toMatch(/ Image\s+Orientation\s+Short\s+1\s+1\n/);
    });
    // The WebPs stayed WebPs.
    for (const p of [paths[2], paths[3]])
        expect(readFileSync(p).subarray(8, 12).toString()).toBe('WEBP');
});
it('copies written beside the originals carry no metadata', async () => {
    const src = join(dir, 'src');
    const out = join(dir, 'copies');
    mkdirSync(src);
    mkdirSync(out);
    const path = join(src, 'IMG_9.jpg');
    cameraPhoto(path, 320, 240, 31, 6);
    await importPhotos(app, script, [path]);
    await configurePanel(app.driver, { processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, outputFolder: out, fileNameMode: 'suffix' });
    await clickSidebar(app.driver, '批量处理图片');
    await waitFor('the copy', () => listDir(out).length === 1 && listDir(out)[0].endsWith('.jpg'), 30_000);
    await waitFor('the finished count', async () => (await badgeText(app.driver))?.includes('已处理 1 张'), 30_000);
    const t = exiftool(join(out, listDir(out)[0]));
    expect(Object.keys(t).filter((k) => /^(IFD0|IFD1|ExifIFD|GPS|XMP|ICC)/.test(k))).toEqual([]);
    // The original is untouched.
    expect(exiftool(path)['IFD0:Orientation']).toBe(6);
});
