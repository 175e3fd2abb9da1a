// The upscale page in the real app: photos made here with ImageMagick and
// imported through the strip, runs started with the page's own buttons and
// the sidebar's, and the written files read back from disk.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, type AppSession } from './harness';
import { badgeText, clickSidebar, importPhotos } from './processingRoad';
import { clickNav, waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SCREENSHOTS;

function makeImage(path: string, width: number, height: number, seed: number): void {
  execFileSync('convert', ['-seed', String(seed), '-size', `${width}x${height}`, 'plasma:', path]);
}

const sizeOf = (path: string) => execFileSync('identify', ['-format', '%wx%h', path]).toString();

describe('the upscale page in the real app', () => {
  let app: AppSession;
  let work: string;
  let script: string;
  let shot = 0;
  const d = () => app.driver;

  const screenshot = async (name: string) => {
    if (!SHOTS) return;
    await d().executeAsyncScript(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))`);
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, `upscale-${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(await d().takeScreenshot(), 'base64'));
  };

  /** Export settings as the page loads them when it opens. */
  const exportSettings = (settings: Record<string, unknown>) =>
    d().executeScript(`localStorage.setItem('export_settings_upscale', JSON.stringify(arguments[0]))`, { format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: '', ...settings });

  const openPage = async () => {
    await clickNav(d(), '图片批注');
    await clickNav(d(), '无损放大');
    await waitFor('the page', () => d().executeScript<boolean>(`return !!document.querySelector('.upscale-container')`));
  };

  const clickPage = (label: string) =>
    waitFor(`page button ${label}`, () =>
      d().executeScript<boolean>(
        `const b = [...document.querySelectorAll('.upscale-container button')].find((x) => (x.querySelector('.upscale-card-name') ?? x).textContent.trim() === arguments[0]);
         if (!b || b.disabled) return false; b.click(); return true;`,
        label,
      ),
    );

  /** Types into a size field as a person would: everything selected, then the digits one by one. */
  const typeField = async (selector: string, value: string) => {
    const field = await d().findElement(By.css(selector));
    await field.click();
    await d().actions().keyDown(Key.CONTROL).sendKeys('a').keyUp(Key.CONTROL).sendKeys(value).perform();
  };

  const selectImage = async (index: number) => {
    // A click on the selected thumbnail would take the selection away.
    await d().executeScript(`const t = document.querySelectorAll('.shared-image-thumb')[arguments[0]]; if (!t.classList.contains('selected')) t.click();`, index);
  };

  const noteAfterRun = () => waitFor('the sidebar note', async () => {
    const t = await badgeText(d());
    return t && !t.startsWith('正在处理') ? t.replace(/^✓\s*/, '') : null;
  }, 120_000);

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'velmora-upscale-e2e-'));
    script = join(work, 'dialogs.json');
    scriptDialogs(script, []);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(d());
  });

  afterAll(async () => {
    await app?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it('Lanczos to a width of 1000 on a 500 × 250 photo writes 1000 × 500', async () => {
    const dir = join(work, 'lanczos');
    mkdirSync(dir);
    makeImage(join(dir, 'wide.png'), 500, 250, 1);
    await importPhotos(app, script, [join(dir, 'wide.png')]);
    await exportSettings({});
    await openPage();
    await selectImage(0);
    await waitFor('the source figure', () => d().executeScript<boolean>(`return document.querySelector('.upscale-fig-source')?.textContent === '500 × 250 px'`));
    await clickPage('保真插值');
    await typeField('.upscale-size-width', '1000');
    await waitFor('the derived height', () => d().executeScript<boolean>(`return document.querySelector('.upscale-size-height').value === '500' && document.querySelector('.upscale-fig-factor').textContent === '2.00x'`));
    await clickPage('开始放大');
    await waitFor('the comparison', () => d().executeScript<boolean>(`return [...document.querySelectorAll('.upscale-half-label')].map((e) => e.textContent).join('|') === '原图 500×250|放大后 1000×500'`), 60_000);
    await screenshot('lanczos-compare');
    expect(await d().executeScript<string[]>(`return [...document.querySelectorAll('.upscale-preset.is-active')].map((b) => b.textContent)`)).toEqual([]);
    await clickSidebar(d(), '导出当前放大图片');
    // The page's own counts take the badge over from the sidebar's note.
    expect(await noteAfterRun()).toBe('已处理 1 张');
    expect(sizeOf(join(dir, 'wide_放大.png'))).toBe('1000x500');
  });

  it('a batch of three whose second file vanished writes two and says so', async () => {
    const dir = join(work, 'batch');
    mkdirSync(dir);
    const names = ['one.png', 'two.png', 'three.png'];
    names.forEach((n, i) => makeImage(join(dir, n), 60 + i * 10, 40, 10 + i));
    await importPhotos(app, script, names.map((n) => join(dir, n)));
    await exportSettings({ format: 'jpg', quality: 90 });
    await openPage();
    unlinkSync(join(dir, 'two.png'));
    await clickSidebar(d(), '批量放大并导出');
    expect(await noteAfterRun()).toBe('2 张成功、1 张失败');
    expect(readdirSync(dir).filter((f) => f.includes('_放大')).sort()).toEqual(['one_放大.jpg', 'three_放大.jpg']);
    expect(sizeOf(join(dir, 'three_放大.jpg'))).toBe('160x80');
  });

  it('relay adds the upscaled copies as "<base>_放大.png" images', async () => {
    const dir = join(work, 'relay');
    mkdirSync(dir);
    makeImage(join(dir, 'r1.jpg'), 40, 30, 21);
    makeImage(join(dir, 'r2.jpg'), 30, 40, 22);
    await importPhotos(app, script, [join(dir, 'r1.jpg'), join(dir, 'r2.jpg')]);
    await openPage();
    await waitFor('the relay button', () =>
      d().executeScript<boolean>(`const b = document.querySelector('.relay-batch-button'); if (!b || b.disabled) return false; b.click(); return true;`),
    );
    const relayed = await waitFor(
      'two relay images',
      () =>
        d().executeScript<{ name: string; mimeType: string; width: number }[] | null>(
          `const r = window.__VELMORA_TEST__.library.images().filter((i) => i.library === 'relay');
           return r.length === 2 ? r.map((i) => ({ name: i.name, mimeType: i.mimeType, width: i.width })) : null;`,
        ),
      60_000,
    );
    expect(relayed.map((r) => [r.name, r.mimeType, r.width]).sort()).toEqual([
      ['r1_放大.png', 'image/png', 80],
      ['r2_放大.png', 'image/png', 60],
    ]);
    expect(existsSync(join(dir, 'r1_放大.png'))).toBe(false);
  });
});
