// The AI erase and background-removal pages running their models in the
// real app: the inpainting and matting stand-ins under registry names, runs
// started with the pages' and the sidebar's own buttons, and the written
// files read back from disk.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { standInModels } from './modelStandIns';
import { badgeText, clickSidebar, importPhotos } from './processingRoad';
import { clickNav, waitForShell } from './shellHelpers';
import { fixPlane } from '../../web/ai/matting/cutout';
import { levelsTable } from '../../web/ai/matting/steps';

/** Raw RGBA of a picture file. */
const rgba = (path: string) => execFileSync('convert', [path, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 28 });
const sizeOf = (path: string) => execFileSync('identify', ['-format', '%wx%h', path]).toString();

async function drag(driver: WebDriver, from: [number, number], to: [number, number]): Promise<void> {
  await driver.executeScript(
    `const stage = document.querySelector('.aipage-stage');
     const pic = stage.querySelector('.aipage-picture').getBoundingClientRect();
     const at = (f) => ({ clientX: pic.left + f[0] * pic.width, clientY: pic.top + f[1] * pic.height });
     const fire = (type, f) => stage.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, button: 0, buttons: type === 'pointerup' ? 0 : 1, ...at(f) }));
     fire('pointerdown', arguments[0]);
     for (let i = 1; i <= 4; i++) fire('pointermove', [arguments[0][0] + (arguments[1][0] - arguments[0][0]) * i / 4, arguments[0][1] + (arguments[1][1] - arguments[0][1]) * i / 4]);
     fire('pointerup', arguments[1]);`,
    from,
    to,
  );
}

const clickPage = (driver: WebDriver, label: string) =>
  waitFor(`page button ${label}`, () =>
    driver.executeScript<boolean>(
      `const b = [...document.querySelectorAll('.aipage button')].find((x) => x.textContent.trim() === arguments[0]);
       if (!b || b.disabled) return false; b.click(); return true;`,
      label,
    ),
  );

const pageButton = (driver: WebDriver, label: string) =>
  driver.executeScript<{ disabled: boolean } | null>(`const b = [...document.querySelectorAll('.aipage button')].find((x) => x.textContent.trim() === arguments[0]); return b ? { disabled: b.disabled } : null;`, label);

describe('AI erase and background removal with their models', () => {
  const work = mkdtempSync(join(tmpdir(), 'velmora-aipages-runs-'));
  const home = join(work, 'home');
  const script = join(work, 'dialogs.json');
  const photos = join(work, 'photos');
  const out = join(work, 'out');
  let app: AppSession;

  beforeAll(async () => {
    mkdirSync(photos);
    mkdirSync(out);
    mkdirSync(home);
    scriptDialogs(script, []);
    execFileSync('convert', ['-seed', '3', '-size', '400x300', 'plasma:', '-strip', '-depth', '8', join(photos, 'scene.png')]);
    // A JPEG stored on its side with the turn in its EXIF: a batch reads it upright, as it is shown.
    execFileSync('convert', ['-seed', '4', '-size', '400x200', 'plasma:', '-strip', '-depth', '8', '-quality', '95', join(photos, 'tall.jpg')]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', join(photos, 'tall.jpg')]);
    execFileSync('convert', ['-size', '300x200', 'xc:black', '-fill', 'white', '-draw', 'rectangle 100,50 199,149', join(photos, 'subject.png')]);
    const env = standInModels(home, {
      lama_remove: { file: 'inpainting_lama_2025jan.onnx', source: 'inpaint.onnx' },
      birefnet_general_lite: { file: 'birefnet_general_lite.onnx', source: 'matting.onnx' },
    });
    app = await launchApp({ home, env: { ...env, VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await app.driver.executeScript(
      `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: arguments[0] }))`,
      out,
    );
    await importPhotos(app, script, [join(photos, 'scene.png'), join(photos, 'subject.png'), join(photos, 'tall.jpg')]);
  }, 180_000);

  afterAll(async () => {
    await app?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  const shot = async (name: string) => {
    const path = join(work, `${name}.png`);
    writeFileSync(path, Buffer.from(await windowScreenshot(app.driver), 'base64'));
    if (process.env.VELMORA_SCREENSHOT_DIR) copyFileSync(path, join(process.env.VELMORA_SCREENSHOT_DIR, `aipages-${name}.png`));
  };

  const select = (index: number) =>
    app.driver.executeScript(`const t = document.querySelectorAll('.shared-image-thumb')[arguments[0]]; if (!t.classList.contains('selected')) t.click();`, index);

  it('erase: a painted 100 × 40 rectangle exports grey inside the mark and the source outside the crop', async () => {
    const { driver } = app;
    await select(0);
    await clickNav(driver, 'AI 消除');
    await waitFor('the picture', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '400';`));
    await waitFor('the installed model', () => driver.executeScript<boolean>(`return !!document.querySelector('.aipage-pill.ok')`));
    // A brush stroke offers the run; undoing it back to nothing takes the offer back.
    await drag(driver, [0.6, 0.6], [0.7, 0.7]);
    await waitFor('a mask to erase', async () => (await pageButton(driver, '开始消除'))?.disabled === false);
    await driver.executeScript(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true }));`);
    await waitFor('the run refused again', async () => (await pageButton(driver, '开始消除'))?.disabled === true);
    await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
    await drag(driver, [0.25, 0.25], [0.5, 115 / 300]);
    await clickSidebar(driver, '消除并导出图片');
    const file = join(out, 'scene_消除.png');
    await waitFor('the exported file', () => existsSync(file), 120_000);
    // The page's counts stand before the sidebar's own note.
    await waitFor('the counts', async () => (await badgeText(driver))?.includes('已处理 1 张'));
    await shot('erase-result');
    expect(sizeOf(file)).toBe('400x300');
    const src = rgba(join(photos, 'scene.png'));
    const got = rgba(file);
    const px = (b: Buffer, x: number, y: number) => [...b.subarray((y * 400 + x) * 4, (y * 400 + x) * 4 + 4)];
    for (const [x, y] of [[110, 80], [150, 95], [195, 110]]) for (const c of px(got, x, y).slice(0, 3)) expect(Math.abs(c - 128)).toBeLessThanOrEqual(1);
    // The engine's crop: the mark's box and round(0.25 × 99) + 32 = 57 around it.
    for (let y = 0; y < 300; y++)
      for (let x = 0; x < 400; x++) {
        if (x >= 43 && x <= 256 && y >= 18 && y <= 171) continue;
        if (px(got, x, y).join() !== px(src, x, y).join()) throw new Error(`pixel ${x},${y} changed outside the crop: ${px(src, x, y)} → ${px(got, x, y)}`);
      }
  });

  it('erase: "再次处理" works on the previous result, and undo back to nothing disables it', async () => {
    const { driver } = app;
    await waitFor('the result shown', async () => (await pageButton(driver, '再次处理'))?.disabled === true);
    await drag(driver, [0.7, 0.7], [0.8, 0.8]);
    await clickPage(driver, '再次处理');
    await waitFor('the second run done', () => driver.executeScript<boolean>(`return [...document.querySelectorAll('.aipage-info-row')].some((r) => r.firstChild.textContent === '当前修补源' && r.lastChild.textContent === '上轮结果') && !document.querySelector('.aipage-progress')`), 120_000);
    await clickSidebar(driver, '导出当前图片');
    const file = join(out, 'scene_消除.png');
    await waitFor('both marks grey in the export', () => {
      const got = rgba(file);
      const at = (x: number, y: number) => got[(y * 400 + x) * 4];
      return Math.abs(at(150, 95) - 128) <= 1 && Math.abs(at(300, 225) - 128) <= 1;
    }, 120_000);
    await drag(driver, [0.1, 0.1], [0.2, 0.2]);
    await waitFor('a mask to erase', async () => (await pageButton(driver, '再次处理'))?.disabled === false);
    await driver.executeScript(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true }));`);
    await waitFor('the run refused again', async () => (await pageButton(driver, '再次处理'))?.disabled === true);
  });

  it('background removal: the sidebar exports the cut-out trimmed to the subject, and as WebP with alpha', async () => {
    const { driver } = app;
    await select(1);
    await clickNav(driver, '智能抠图');
    await waitFor('the picture', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '300';`));
    await clickPage(driver, '一键抠图');
    await waitFor('the cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === false, 120_000);
    await driver.executeScript(`document.querySelector('.export-settings-toggle').click()`);
    await waitFor('the trim switch', () =>
      driver.executeScript<boolean>(`const b = [...document.querySelectorAll('.seg-toggle-btn')].find((x) => x.textContent === '裁到主体'); if (!b) return false; b.click(); return true;`),
    );
    await shot('removebg-result');
    await clickSidebar(driver, '导出当前图片');
    const file = join(out, 'subject_抠图.png');
    await waitFor('the exported cut-out', () => existsSync(file), 60_000);
    const [w, h] = sizeOf(file).split('x').map(Number);
    // The matte is scaled from 512 × 512 with smoothing: its edge may spread a pixel or two.
    expect(Math.abs(w - 100)).toBeLessThanOrEqual(4);
    expect(Math.abs(h - 100)).toBeLessThanOrEqual(4);
    const px = rgba(file);
    expect(px[((h >> 1) * w + (w >> 1)) * 4 + 3]).toBe(255);

    await driver.executeScript(
      `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'webp', quality: 90, naming: 'default', customSuffix: '', renameBase: '', outputFolder: arguments[0] }))`,
      out,
    );
    await clickNav(driver, 'AI 消除');
    await clickNav(driver, '智能抠图');
    await waitFor('the kept cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === false);
    await clickSidebar(driver, '导出当前图片');
    const webp = join(out, 'subject_抠图.webp');
    await waitFor('the WebP cut-out', () => existsSync(webp), 60_000);
    const bytes = readFileSync(webp);
    expect(bytes.subarray(0, 4).toString('latin1')).toBe('RIFF');
    expect(bytes.subarray(8, 12).toString('latin1')).toBe('WEBP');
    expect(execFileSync('identify', ['-format', '%A', webp]).toString()).toMatch(/True|Blend/i);
  });

  it('background removal: switching image asks first and "取消" keeps the cut-out', async () => {
    const { driver } = app;
    scriptDialogs(script, [{ ask: false }]);
    await driver.executeScript(`document.querySelectorAll('.shared-image-thumb')[0].click();`);
    await waitFor('the answered question', () => readFileSync(script, 'utf8').trim() === '[]');
    expect(await driver.executeScript<boolean>(`return document.querySelectorAll('.shared-image-thumb')[1].classList.contains('selected')`)).toBe(true);
    expect((await pageButton(driver, '清除结果'))?.disabled).toBe(false);
  });

  it('background removal: a hint rectangle leaves nothing outside its crop, also at feather 10', async () => {
    const { driver } = app;
    await clickPage(driver, '清除结果');
    await waitFor('no cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === true);
    await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
    // 120 × 80 at (90, 60): the crop pads 3.6 px, to (86, 56)–(214, 144).
    await drag(driver, [90 / 300, 60 / 200], [210 / 300, 140 / 200]);
    await clickPage(driver, '一键抠图');
    await waitFor('the cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === false, 120_000);
    await driver.executeScript(
      `const input = [...document.querySelectorAll('.aipage-slider')].find((l) => l.firstChild.textContent === '边缘羽化').querySelector('input');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '10');
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
    );
    await waitFor('feather 10', () => driver.executeScript<boolean>(`return [...document.querySelectorAll('.aipage-info-row')].some((r) => r.firstChild.textContent === '边缘羽化' && r.lastChild.textContent === '10px')`));
    await driver.executeScript(
      `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'png', quality: 100, naming: 'custom', customSuffix: '_hint', renameBase: '', outputFolder: arguments[0] }))`,
      out,
    );
    await clickNav(driver, 'AI 消除');
    await clickNav(driver, '智能抠图');
    await waitFor('the kept cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === false);
    await waitFor('the whole canvas kept', () =>
      driver.executeScript<boolean>(
        `const b = [...document.querySelectorAll('.seg-toggle-btn')].find((x) => x.textContent === '保留原尺寸');
         if (!b) { document.querySelector('.export-settings-toggle').click(); return false; }
         b.click(); return localStorage.getItem('removebg_trim') === '0';`,
      ),
    );
    await clickSidebar(driver, '导出当前图片');
    const file = join(out, 'subject_hint.png');
    await waitFor('the exported cut-out', () => existsSync(file), 60_000);
    expect(sizeOf(file)).toBe('300x200');
    const px = rgba(file);
    let outside = 0;
    for (let y = 0; y < 200; y++)
      for (let x = 0; x < 300; x++) if ((x < 86 || x >= 214 || y < 56 || y >= 144) && px[(y * 300 + x) * 4 + 3] !== 0) outside++;
    expect(outside).toBe(0);
    expect(px[(100 * 300 + 150) * 4 + 3]).toBe(255);
  });

  it('background removal: shrink +20 and a lasso erase change alpha as the levels table and the erase plane say', async () => {
    const { driver } = app;
    await select(1);
    await clickNav(driver, '智能抠图');
    if ((await pageButton(driver, '清除结果'))?.disabled === false) await clickPage(driver, '清除结果');
    await waitFor('no cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === true);
    await clickPage(driver, '一键抠图');
    await waitFor('the cut-out', async () => (await pageButton(driver, '清除结果'))?.disabled === false, 120_000);
    await waitFor('the whole canvas kept', () =>
      driver.executeScript<boolean>(
        `const b = [...document.querySelectorAll('.seg-toggle-btn')].find((x) => x.textContent === '保留原尺寸');
         if (!b) { document.querySelector('.export-settings-toggle').click(); return false; }
         b.click(); return localStorage.getItem('removebg_trim') === '0';`,
      ),
    );
    const exportAs = async (suffix: string) => {
      await driver.executeScript(
        `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'png', quality: 100, naming: 'custom', customSuffix: arguments[1], renameBase: '', outputFolder: arguments[0] }))`,
        out,
        suffix,
      );
      await clickSidebar(driver, '导出当前图片');
      const file = join(out, `subject${suffix}.png`);
      await waitFor(`the cut-out ${suffix}`, () => existsSync(file), 60_000);
      expect(sizeOf(file)).toBe('300x200');
      const px = rgba(file);
      return Uint8Array.from({ length: 300 * 200 }, (_, i) => px[i * 4 + 3]);
    };
    const setSlider = (label: string, value: number) =>
      driver.executeScript(
        `const input = [...document.querySelectorAll('.aipage-slider')].find((l) => l.firstChild.textContent === arguments[0]).querySelector('input');
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, String(arguments[1]));
         input.dispatchEvent(new Event('input', { bubbles: true }));`,
        label,
        value,
      );

    // At sharpness 1 and no shrink the table is the identity: the alpha is the matte's own level.
    const plain = await exportAs('_plain');
    expect(plain.filter((a) => a > 0 && a < 255).length).toBeGreaterThan(0);
    await setSlider('边缘收缩', 20);
    await waitFor('shrink +20', () => driver.executeScript<boolean>(`return [...document.querySelectorAll('.aipage-info-row')].some((r) => r.firstChild.textContent === '边缘收缩' && r.lastChild.textContent === '20px')`));
    const table = levelsTable(1, 20);
    const shrunk = await exportAs('_shrink');
    const expectedShrunk = plain.map((a) => table[a]);
    expect(shrunk.filter((a, i) => a !== plain[i]).length).toBeGreaterThan(0);
    expect(shrunk.filter((a, i) => a !== expectedShrunk[i]).length).toBe(0);

    // A lasso in erase mode (on by default with a cut-out) over the subject's left edge, closed on its first point.
    const corners: [number, number][] = [
      [80, 70],
      [140, 70],
      [140, 110],
      [80, 110],
      [80, 70],
    ];
    for (const [x, y] of corners)
      await driver.executeScript(
        `const stage = document.querySelector('.aipage-stage');
         const pic = stage.querySelector('.aipage-picture').getBoundingClientRect();
         const at = { clientX: pic.left + arguments[0] / 300 * pic.width, clientY: pic.top + arguments[1] / 200 * pic.height };
         stage.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerId: 1, button: 0, buttons: 1, ...at }));
         stage.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerId: 1, button: 0, buttons: 0, ...at }));`,
        x,
        y,
      );
    await waitFor('the lasso kept', () => driver.executeScript<boolean>(`return [...document.querySelectorAll('.aipage button')].some((b) => b.textContent.includes('清空修边') && !b.disabled)`));
    const lassoed = await exportAs('_lasso');
    // The page's default lasso feather is 1 px.
    const erase = fixPlane([{ kind: 'erase', pts: corners.slice(0, 4).map(([x, y]) => ({ x, y })) }], 'erase', 300, 200, 1)!;
    const expectedLasso = expectedShrunk.map((a, i) => (erase[i] > 0 ? Math.min(a, 255 - erase[i]) : a));
    expect(lassoed.filter((a, i) => a !== expectedLasso[i]).length).toBe(0);
    expect(lassoed[90 * 300 + 110]).toBe(0);
    expect(lassoed[90 * 300 + 170]).toBe(shrunk[90 * 300 + 170]);
    await shot('removebg-lasso');
  });

  it('erase: the batch writes every image with the mask at the same place, the relay adds PNG results', async () => {
    const { driver } = app;
    await clickNav(driver, 'AI 消除');
    await select(0);
    await waitFor('the scene', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '400';`));
    await driver.executeScript(
      `localStorage.setItem('export_settings_airemove', JSON.stringify({ format: 'png', quality: 100, naming: 'custom', customSuffix: '_batch', renameBase: '', outputFolder: arguments[0] }))`,
      out,
    );
    await clickNav(driver, '智能抠图');
    await clickNav(driver, 'AI 消除');
    await waitFor('the scene', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '400';`));
    await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
    // The left half of the picture, top to bottom.
    await drag(driver, [0, 0], [0.5, 1]);
    await clickSidebar(driver, '同位置批量处理');
    await clickPage(driver, '开始批量');
    const files = ['scene_batch.png', 'subject_batch.png', 'tall_batch.png'].map((f) => join(out, f));
    await waitFor('three written files', () => files.every((f) => existsSync(f)), 120_000);
    await waitFor('the batch counted', async () => (await badgeText(driver))?.includes('已处理 3 张'));
    expect(files.map(sizeOf)).toEqual(['400x300', '300x200', '200x400']);
    // Grey on the left, the picture's own colours on the right (away from the blend).
    const tall = rgba(files[2]);
    const at = (x: number, y: number) => [...tall.subarray((y * 200 + x) * 4, (y * 200 + x) * 4 + 3)];
    expect(at(40, 200).every((c) => Math.abs(c - 128) <= 1)).toBe(true);
    const src = execFileSync('convert', [join(photos, 'tall.jpg'), '-auto-orient', '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 28 });
    expect(at(190, 200)).toEqual([...src.subarray((200 * 200 + 190) * 4, (200 * 200 + 190) * 4 + 3)]);

    await waitFor('the relay offered', () =>
      driver.executeScript<boolean>(`const b = [...document.querySelectorAll('button')].find((x) => /^批量接力/.test(x.textContent.trim())); if (!b || b.disabled) return false; b.click(); return true;`),
    );
    await waitFor('three relay results', () =>
      driver.executeScript<boolean>(`return window.__VELMORA_TEST__.library.images().filter((i) => i.library === 'relay').length === 3`),
    60_000);
    const relayed = await driver.executeScript<{ name: string; mimeType: string; type: string; w: number; h: number }[]>(
      `return window.__VELMORA_TEST__.library.images().filter((i) => i.library === 'relay').map((i) => ({ name: i.name, mimeType: i.mimeType, type: i.sourceBlob?.type, w: i.width, h: i.height }))`,
    );
    expect(relayed.map((r) => [r.name, r.mimeType, r.type]).sort()).toEqual([
      ['scene_消除', 'image/png', 'image/png'],
      ['subject_消除', 'image/png', 'image/png'],
      ['tall_消除', 'image/png', 'image/png'],
    ]);
    await shot('erase-relay');
  });
});

describe('background removal with a model that answers nothing', () => {
  const work = mkdtempSync(join(tmpdir(), 'velmora-aipages-zero-'));
  const home = join(work, 'home');
  const script = join(work, 'dialogs.json');
  let app: AppSession;

  beforeAll(async () => {
    mkdirSync(home);
    scriptDialogs(script, []);
    execFileSync('convert', ['-size', '120x80', 'xc:black', '-fill', 'white', '-draw', 'rectangle 30,20 89,59', join(work, 'subject.png')]);
    const env = standInModels(home, { birefnet_general_lite: { file: 'birefnet_general_lite.onnx', source: 'matting_zero.onnx' } });
    app = await launchApp({ home, env: { ...env, VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await importPhotos(app, script, [join(work, 'subject.png')]);
  }, 180_000);

  afterAll(async () => {
    await app?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it("shows the engine's own text in the run banner and leaves no cut-out", async () => {
    const { driver } = app;
    await clickNav(driver, '智能抠图');
    await waitFor('the picture', () => driver.executeScript<boolean>(`return document.querySelector('.aipage-picture')?.dataset.pictureWidth === '120';`));
    await clickPage(driver, '一键抠图');
    const banner = await waitFor('the run banner', () => driver.executeScript<string | null>(`return document.querySelector('[data-role="run-error"]')?.textContent ?? null`), 120_000);
    expect(banner).toBe('AI 抠图返回全黑/全透明（显存不足导致 GPU 计算中断或模型异常）。请重试，或更换设备后重试。');
    expect((await pageButton(driver, '清除结果'))?.disabled).toBe(true);
  });
});
