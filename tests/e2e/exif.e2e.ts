// The EXIF editor in the real app: photos imported from disk, edited in the
// "图片调整 › EXIF 编辑" tab, written through the processing sidebar's buttons
// and the host, and the files checked with exiftool.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { buildJpeg, richTiff } from '../../web/adjust/exif/testing/fixtures';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { clickNav, waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SHOTS_DIR;

function exiftool(file: string): Record<string, unknown> {
  const json = execFileSync('exiftool', ['-j', '-n', '-a', '-G1', file], { encoding: 'utf8' });
  return (JSON.parse(json) as Record<string, unknown>[])[0];
}

async function clickText(driver: WebDriver, scope: string, text: string): Promise<void> {
  const clicked = await driver.executeScript<boolean>(
    `const b = [...document.querySelectorAll(arguments[0] + ' button')].find((x) => x.textContent.trim() === arguments[1] && !x.disabled);
     if (!b) return false; b.click(); return true;`,
    scope,
    text,
  );
  expect(clicked, `button ${text}`).toBe(true);
}

/** Types into a React-controlled field the way a keyboard would end up: value set, input event fired. */
async function typeInto(driver: WebDriver, selector: string, value: string): Promise<void> {
  const ok = await driver.executeScript<boolean>(
    `const el = document.querySelector(arguments[0]);
     if (!el) return false;
     const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
     Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
     return true;`,
    selector,
    value,
  );
  expect(ok, selector).toBe(true);
}

async function thumbNames(driver: WebDriver): Promise<string[]> {
  return driver.executeScript<string[]>(
    `return [...document.querySelectorAll('.shared-image-thumb.loaded')].map((t) => t.title.split('\\n')[0]);`,
  );
}

async function selectThumb(driver: WebDriver, name: string): Promise<void> {
  await driver.executeScript(
    // A click on the selected thumbnail deselects it; an import may already have selected it.
    `const t = [...document.querySelectorAll('.shared-image-thumb')].find((x) => x.title.split('\\n')[0] === arguments[0]);
     if (!t.classList.contains('selected')) t.click();`,
    name,
  );
  await waitFor(`${name} on show`, () =>
    driver.executeScript<boolean>(`return document.querySelector('.exif-file-name')?.textContent === arguments[0];`, name),
  );
}

async function cell(driver: WebDriver, label: string): Promise<string> {
  return driver.executeScript<string>(`return document.querySelector('[data-cell="' + arguments[0] + '"] .exif-cell-value')?.textContent ?? '';`, label);
}

describe('the EXIF editor in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  let out: string;

  const importFolder = async (folder: string, count: number) => {
    scriptDialogs(script, [{ open: [folder] }]);
    await clickText(app.driver, '.shared-library', '选择文件夹');
    await waitFor(`${count} thumbnails`, async () => (await thumbNames(app.driver)).length === count, 30000);
  };

  const pickOutputFolder = async () => {
    scriptDialogs(script, [{ open: [out] }]);
    await clickText(app.driver, '.exif-right', '选择导出位置');
    await waitFor('the output folder', () =>
      app.driver.executeScript<boolean>(`return !!document.querySelector('.export-folder-button[title="' + arguments[0] + '"]');`, out),
    );
  };

  const sidebarButtons = () =>
    app.driver.executeScript<{ label: string; enabled: boolean }[]>(
      `return [...document.querySelectorAll('.processing-sidebar button')].map((b) => ({ label: b.textContent.trim(), enabled: !b.disabled }));`,
    );

  // The sidebar's buttons follow the EXIF state: wait until the edit has enabled the button.
  const clickSidebar = async (label: string) => {
    await waitFor(`the sidebar's ${label}`, async () => (await sidebarButtons()).some((b) => b.label === label && b.enabled));
    await clickText(app.driver, '.processing-sidebar', label);
  };

  const written = (name: string) => waitFor(`${name} written`, () => existsSync(join(out, name)) && join(out, name), 30000);

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-exif-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    for (const sub of ['gps', 'two/a', 'two/b', 'png', 'rich']) mkdirSync(join(dir, sub), { recursive: true });
    execFileSync('convert', ['-size', '64x48', 'xc:#3366cc', join(dir, 'gps/shanghai.jpg')]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-GPSLatitude=31.2304', '-GPSLatitudeRef=N', '-GPSLongitude=121.4737', '-GPSLongitudeRef=E', join(dir, 'gps/shanghai.jpg')]);
    execFileSync('convert', ['-size', '40x30', 'xc:#aa3300', join(dir, 'two/a/IMG_1.jpg')]);
    execFileSync('convert', ['-size', '40x30', 'xc:#0033aa', join(dir, 'two/b/IMG_2.jpg')]);
    // Fully transparent: every pixel of the JPEG must come out white.
    execFileSync('convert', ['-size', '20x10', 'xc:none', join(dir, 'png/clear.png')]);
    writeFileSync(join(dir, 'rich/rich.jpg'), buildJpeg({ tiff: richTiff('II'), xmp: true, icc: true }));
    out = join(dir, 'out');
    mkdirSync(out);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await clickNav(app.driver, '图片调整');
    await clickText(app.driver, '.modify-tabs', 'EXIF 编辑');
    await waitFor('the EXIF page', () => app.driver.executeScript<boolean>(`return !!document.querySelector('[data-testid="exif-page"]');`));
  });

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init'))");
    await waitFor('an empty strip', async () => (await thumbNames(app.driver)).length === 0);
    for (const f of readdirSync(out)) rmSync(join(out, f));
  });

  it('shows the position of a GPS photo, and writes an artist "张三" that reads back', async () => {
    await importFolder(join(dir, 'gps'), 1);
    await selectThumb(app.driver, 'shanghai.jpg');
    expect(await waitFor('the GPS cell', async () => ((await cell(app.driver, 'GPS')) !== '—' ? cell(app.driver, 'GPS') : null))).toBe(
      '31.230400° N, 121.473700° E',
    );
    await typeInto(app.driver, 'input[data-field="artist"]', '张三');
    await waitFor('the badge', () =>
      app.driver.executeScript<boolean>(`return [...document.querySelectorAll('.shared-image-count')].some((b) => b.textContent === '1项EXIF');`),
    );
    await pickOutputFolder();
    await clickSidebar('写入当前图片');
    const file = await written('shanghai_exif.jpg');
    const tags = exiftool(file);
    expect(tags['IFD0:Artist']).toBe('张三');
    expect(tags['GPS:GPSLatitude']).toBeCloseTo(31.2304, 6);
    expect(tags['ExifTool:Warning']).toBeUndefined();
  });

  // Terminals and xclip offer text only as UTF8_STRING / STRING, which the web
  // view's own clipboard read does not see.
  it.each([
    ['xclip by default', [], '116.397428,39.90923', [116.397428, 39.90923]],
    ['STRING only', ['-t', 'STRING'], '121.4737, 31.2304', [121.4737, 31.2304]],
  ])('"一键粘贴坐标" reads coordinates copied by %s', async (_how, target, text, [lng, lat]) => {
    await importFolder(join(dir, 'two/a'), 1);
    await selectThumb(app.driver, 'IMG_1.jpg');
    const owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', ...target], {
      env: { ...process.env, DISPLAY: app.display },
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    try {
      owner.stdin.end(text);
      // xclip owns the selection once xclip -o on the same display reads it back.
      await waitFor('xclip owning the clipboard', () => {
        try {
          return execFileSync('xclip', ['-o', '-selection', 'clipboard', ...target], { env: { ...process.env, DISPLAY: app.display }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }) === text;
        } catch {
          return false;
        }
      });
      await clickText(app.driver, '[data-testid="exif-page"]', '一键粘贴坐标（lng,lat）');
      const fields = await waitFor('the pasted coordinates', async () => {
        const v = await app.driver.executeScript<[string, string]>(
          `return ['gpsLongitude', 'gpsLatitude'].map((k) => document.querySelector('input[data-field="' + k + '"]').value);`,
        );
        return v[0] !== '' && v;
      });
      expect(fields.map(Number)).toEqual([lng, lat]);
    } finally {
      if (owner.pid) process.kill(owner.pid);
    }
  });

  it('a batch renamed "trip" writes trip_01.jpg and trip_02.jpg into the chosen folder', async () => {
    await importFolder(join(dir, 'two/a'), 1);
    await importFolder(join(dir, 'two/b'), 2);
    for (const [name, make] of [
      ['IMG_1.jpg', 'Maker A'],
      ['IMG_2.jpg', 'Maker B'],
    ]) {
      await selectThumb(app.driver, name);
      await typeInto(app.driver, 'input[data-field="make"]', make);
    }
    await pickOutputFolder();
    await typeInto(app.driver, '.export-naming-select', 'rename');
    await typeInto(app.driver, '.exif-right .export-text-input', 'trip');
    await clickSidebar('批量写入图片');
    const first = await written('trip_01.jpg');
    const second = await written('trip_02.jpg');
    expect([exiftool(first)['IFD0:Make'], exiftool(second)['IFD0:Make']].sort()).toEqual(['Maker A', 'Maker B']);
  });

  it('the sidebar writes the selected image, then every edited image, and waits for an edit to enable either', async () => {
    await importFolder(join(dir, 'two/a'), 1);
    await importFolder(join(dir, 'two/b'), 2);
    await pickOutputFolder();
    await typeInto(app.driver, '.export-naming-select', 'default');
    await selectThumb(app.driver, 'IMG_1.jpg');
    expect(await sidebarButtons()).toEqual([
      { label: '写入当前图片', enabled: false },
      { label: '批量写入图片', enabled: false },
    ]);
    await typeInto(app.driver, 'input[data-field="make"]', 'Maker A');
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'exif-sidebar.png'), Buffer.from(await windowScreenshot(app.driver), 'base64'));
    }
    await clickSidebar('写入当前图片');
    expect(exiftool(await written('IMG_1_exif.jpg'))['IFD0:Make']).toBe('Maker A');
    expect(readdirSync(out)).toEqual(['IMG_1_exif.jpg']);

    rmSync(join(out, 'IMG_1_exif.jpg'));
    await selectThumb(app.driver, 'IMG_2.jpg');
    await typeInto(app.driver, 'input[data-field="artist"]', '李四');
    await clickSidebar('批量写入图片');
    const [first, second] = [await written('IMG_1_exif.jpg'), await written('IMG_2_exif.jpg')];
    expect([exiftool(first)['IFD0:Make'], exiftool(second)['IFD0:Artist']]).toEqual(['Maker A', '李四']);
  });

  it('a PNG becomes <base>_exif.jpg on white', async () => {
    await importFolder(join(dir, 'png'), 1);
    await selectThumb(app.driver, 'clear.png');
    await typeInto(app.driver, 'input[data-field="artist"]', 'Han');
    await pickOutputFolder();
    await typeInto(app.driver, '.export-naming-select', 'default');
    await clickSidebar('写入当前图片');
    const file = await written('clear_exif.jpg');
    expect(exiftool(file)).toMatchObject({ 'File:FileType': 'JPEG', 'IFD0:Artist': 'Han', 'File:ImageWidth': 20 });
    const mean = Number(execFileSync('convert', [file, '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:'], { encoding: 'utf8' }));
    expect(mean).toBeGreaterThan(0.97);
  });

  it('clear-all with the default switches keeps orientation and ICC and drops XMP', async () => {
    await importFolder(join(dir, 'rich'), 1);
    await selectThumb(app.driver, 'rich.jpg');
    await waitFor('the file read', async () => (await cell(app.driver, '制造商')) === 'MakerCo');
    await clickText(app.driver, '.exif-right', '清除全部 EXIF');
    await pickOutputFolder();
    await typeInto(app.driver, '.export-naming-select', 'default');
    await clickSidebar('写入当前图片');
    const tags = exiftool(await written('rich_exif.jpg'));
    expect(tags['IFD0:Orientation']).toBe(6);
    expect(tags['IFD0:Make']).toBeUndefined();
    expect(tags['GPS:GPSLatitude']).toBeUndefined();
    expect(Object.keys(tags).some((k) => k.startsWith('ICC'))).toBe(true);
    expect(Object.keys(tags).some((k) => k.startsWith('XMP'))).toBe(false);
  });
});
