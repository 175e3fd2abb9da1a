// The upscale page in the real app: photos made here with ImageMagick and
// imported through the strip, runs started with the page's own buttons and
// the sidebar's, and the written files read back from disk.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { By, Key } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { badgeText, clickSidebar, importPhotos } from './processingRoad';
import { modelFixtures } from '../models/fixtures';
import { modelSite } from './modelStandIns';
import { clickNav, pageCommandCounts, waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SCREENSHOTS;

function makeImage(path: string, width: number, height: number, seed: number): void {
  execFileSync('convert', ['-seed', String(seed), '-size', `${width}x${height}`, 'plasma:', '-depth', '8', path]);
}

const sizeOf = (path: string) => execFileSync('identify', ['-format', '%wx%h', path]).toString();

/** Pixels that differ between two pictures (ImageMagick's absolute error count). */
function differingPixels(a: string, b: string): number {
  try {
    execFileSync('compare', ['-metric', 'AE', a, b, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return 0;
  } catch (err) {
    return Number(String((err as { stderr?: Buffer }).stderr ?? 'NaN').trim());
  }
}

/** The page's model runs so far (each tile is one). */
const modelRuns = async (driver: WebDriver) => (await pageCommandCounts(driver))['plugin:inference|run']?.settled ?? 0;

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
    writeFileSync(join(SHOTS, `upscale-${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(await windowScreenshot(d()), 'base64'));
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

  it('stash puts the upscaled picture at the front of the library as "<base>_放大.png"', async () => {
    const dir = join(work, 'stash');
    mkdirSync(dir);
    makeImage(join(dir, 's1.jpg'), 50, 20, 31);
    await importPhotos(app, script, [join(dir, 's1.jpg')]);
    await openPage();
    await selectImage(0);
    await waitFor('the stash button', () =>
      d().executeScript<boolean>(
        `const b = [...document.querySelectorAll('.shared-library button')].find((x) => x.textContent.trim() === '单张接力');
         if (!b || b.disabled) return false; b.click(); return true;`,
      ),
    );
    const first = await waitFor('the stashed image', () =>
      d().executeScript<{ name: string; mimeType: string; width: number; stashed: boolean } | null>(
        `const i = window.__VELMORA_TEST__.library.images()[0];
         return i && i.stashed ? { name: i.name, mimeType: i.mimeType, width: i.width, stashed: i.stashed } : null;`,
      ),
    );
    expect(first).toEqual({ name: 's1_放大.png', mimeType: 'image/png', width: 100, stashed: true });
  });
});

describe('the upscale page with a model in the real app', () => {
  let app: AppSession;
  let work: string;
  let script: string;
  let site: Awaited<ReturnType<typeof modelSite>>;
  const d = () => app.driver;
  const nearest = readFileSync(join(modelFixtures(), 'upscale_nearest4.onnx'));
  let shot = 0;
  const screenshot = async (name: string) => {
    if (!SHOTS) return;
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, `upscale-ai-${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(await windowScreenshot(d()), 'base64'));
  };

  const clickIn = (scope: string, label: string) =>
    waitFor(`${label}`, () =>
      d().executeScript<boolean>(
        `const b = [...document.querySelectorAll(arguments[0] + ' button')].find((x) => (x.querySelector('.upscale-card-name') ?? x).textContent.trim() === arguments[1]);
         if (!b || b.disabled) return false; b.click(); return true;`,
        scope,
        label,
      ),
    );

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'velmora-upscale-ai-e2e-'));
    script = join(work, 'dialogs.json');
    scriptDialogs(script, []);
    site = await modelSite('/models/realesr_general_x4v3.onnx', nearest);
    const settings = join(work, 'models.json');
    const sha = createHash('sha256').update(nearest).digest('hex');
    writeFileSync(settings, JSON.stringify({ mirrorBase: '', models: [{ id: 'realesr_general_x4v3', file: 'realesr_general_x4v3.onnx', sizeBytes: nearest.length, sha256: sha, url: site.url }] }));
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script, VELMORA_TEST_MODELS: settings } });
    await waitForShell(d());
  });

  afterAll(async () => {
    await app?.stop();
    site?.server.closeAllConnections();
    await new Promise((r) => site?.server.close(r));
    rmSync(work, { recursive: true, force: true });
  });

  it('downloads the model through its confirmation, shows the tiles, writes nearest ×4, and writes WebP from the same result', async () => {
    const dir = join(work, 'ai');
    mkdirSync(dir);
    const src = join(dir, 'scene.png');
    makeImage(src, 600, 400, 5);
    await importPhotos(app, script, [src]);
    await clickNav(d(), '无损放大');
    await waitFor('the page', () => d().executeScript<boolean>(`return !!document.querySelector('.upscale-container')`));

    await clickIn('.upscale-settings', 'AI 模型（更好）');
    await clickIn('.upscale-settings', 'Real-ESRGAN 通用 4x');
    await waitFor('the confirmation', () => d().executeScript<boolean>(`return document.querySelector('.upscale-modal')?.textContent.includes('下载 AI 模型')`));
    await screenshot('confirm');
    await clickIn('.upscale-modal', '开始下载');
    await waitFor(
      'the model installed and chosen',
      () => d().executeScript<boolean>(`const c = document.querySelector('[data-model="realesr_general_x4v3"]'); return !!c && c.textContent.includes('✓ 已安装') && c.textContent.includes('● 已选中');`),
      60_000,
    );
    expect(site.asked).toContain('GET /models/realesr_general_x4v3.onnx');

    // Every text the tile counter shows, however briefly.
    await d().executeScript(`
      window.__tileTexts = [];
      new MutationObserver(() => {
        const t = document.querySelector('.upscale-tiles')?.textContent;
        if (t && window.__tileTexts.at(-1) !== t) window.__tileTexts.push(t);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });`);
    const before = await modelRuns(d());
    await clickIn('.upscale-header', '开始放大');
    await waitFor('the comparison', () => d().executeScript<boolean>(`return [...document.querySelectorAll('.upscale-half-label')].map((e) => e.textContent).join('|') === '原图 600×400|放大后 2400×1600'`), 120_000);
    await screenshot('compare');
    expect(await d().executeScript<string[]>('return window.__tileTexts')).toContain('第 1 / 2 块');
    const runs = (await modelRuns(d())) - before;
    expect(runs).toBe(2);

    await clickSidebar(d(), '导出当前放大图片');
    await waitFor('the PNG', () => existsSync(join(dir, 'scene_放大.png')), 60_000);
    const reference = join(work, 'nearest.png');
    execFileSync('convert', [src, '-filter', 'point', '-resize', '400%', reference]);
    expect(sizeOf(join(dir, 'scene_放大.png'))).toBe('2400x1600');
    expect(differingPixels(join(dir, 'scene_放大.png'), reference)).toBe(0);

    // Only the format changes: the cached result is written again, no model run.
    await d().executeScript(`
      const s = document.querySelector('.upscale-settings .export-format-select');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(s, 'webp');
      s.dispatchEvent(new Event('change', { bubbles: true }));`);
    await waitFor('the sidebar idle', async () => !(await badgeText(d()))?.startsWith('正在处理'));
    await clickSidebar(d(), '导出当前放大图片');
    await waitFor('the WebP', () => existsSync(join(dir, 'scene_放大.webp')), 60_000);
    const webp = readFileSync(join(dir, 'scene_放大.webp'));
    expect([webp.subarray(0, 4).toString('latin1'), webp.subarray(8, 12).toString('latin1')]).toEqual(['RIFF', 'WEBP']);
    expect(sizeOf(join(dir, 'scene_放大.webp'))).toBe('2400x1600');
    expect((await modelRuns(d())) - before).toBe(runs);
  });

  it('shows a 2000 × 1500 photo upscaled to 8000 × 6000 in the comparison', async () => {
    const dir = join(work, 'frames');
    mkdirSync(dir);
    const src = join(dir, 'big.png');
    execFileSync('convert', ['-size', '2000x1500', 'xc:gray', '-attenuate', '0.6', '+noise', 'Random', '-depth', '8', src]);
    await importPhotos(app, script, [src]);
    await clickNav(d(), '图片批注');
    await clickNav(d(), '无损放大');
    await clickIn('.upscale-settings', 'AI 模型（更好）');
    await waitFor('the model chosen', () => d().executeScript<boolean>(`return !!document.querySelector('[data-model="realesr_general_x4v3"]')?.textContent.includes('● 已选中')`));
    await waitFor('the source figure', () => d().executeScript<boolean>(`return document.querySelector('.upscale-fig-source')?.textContent === '2000 × 1500 px'`));
    // The page's frame gaps during such a run are the upscale page bench's to measure.
    await clickIn('.upscale-header', '开始放大');
    await waitFor('the 8000 × 6000 result in the comparison', () => d().executeScript<boolean>(
      `return document.querySelector('.upscale-half-label.is-right')?.textContent === '放大后 8000×6000' && document.querySelector('.upscale-half canvas')?.width > 0`), 180_000);
  });
});
