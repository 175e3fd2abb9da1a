// The AI erase and background-removal pages in the real app: marking, the
// mask flag through undo, the sidebar's rules, and the switch guard.
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, windowScreenshot, type AppSession } from './harness';
import { importPhotos, makePhoto } from './processingRoad';
import { clickNav, waitForShell } from './shellHelpers';

/** Presses, moves and lifts the pointer over the shown picture, at fractions of its box. */
async function drag(driver: WebDriver, from: [number, number], to: [number, number]): Promise<void> {
  await driver.executeScript(
    `const stage = document.querySelector('.aipage-stage');
     const pic = stage.querySelector('.aipage-picture canvas').getBoundingClientRect();
     const at = (f) => ({ clientX: pic.left + f[0] * pic.width, clientY: pic.top + f[1] * pic.height });
     const fire = (type, f) => stage.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, button: 0, buttons: type === 'pointerup' ? 0 : 1, ...at(f) }));
     fire('pointerdown', arguments[0]);
     for (let i = 1; i <= 4; i++) fire('pointermove', [arguments[0][0] + (arguments[1][0] - arguments[0][0]) * i / 4, arguments[0][1] + (arguments[1][1] - arguments[0][1]) * i / 4]);
     fire('pointerup', arguments[1]);`,
    from,
    to,
  );
}

const sidebarButton = (driver: WebDriver, key: string) =>
  driver.executeScript<{ label: string; title: string; disabled: boolean } | null>(
    `const b = document.querySelector('.processing-sidebar .processing-button--' + arguments[0]);
     return b ? { label: b.textContent.trim(), title: b.title, disabled: b.disabled } : null;`,
    key,
  );

/** Marked pixels of the erase overlay (alpha above 127, as the engine counts them). */
const markedPixels = (driver: WebDriver) =>
  driver.executeScript<number>(
    `const c = document.querySelector('canvas[data-role="mask"]');
     if (!c || !c.width) return -1;
     const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
     let n = 0; for (let i = 3; i < d.length; i += 4) if (d[i] > 127) n++; return n;`,
  );

describe('AI erase and background-removal pages', () => {
  const work = mkdtempSync(join(tmpdir(), 'velmora-aipages-e2e-'));
  const script = join(work, 'dialogs.json');
  const photos = join(work, 'photos');
  let app: AppSession;

  beforeAll(async () => {
    mkdirSync(photos);
    writeFileSync(script, '[]');
    makePhoto(join(photos, 'a.jpg'), 400, 300, 1);
    makePhoto(join(photos, 'b.jpg'), 300, 200, 2);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await importPhotos(app, script, [join(photos, 'a.jpg'), join(photos, 'b.jpg')]);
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

  it('erase: a painted rectangle turns the mask on, undo back to nothing turns it off', async () => {
    const { driver } = app;
    await clickNav(driver, 'AI 消除');
    await waitFor('the erase page with its picture', () => driver.executeScript<boolean>(`const c = document.querySelector('.aipage-picture canvas'); return !!c && c.width === 400;`));
    expect(await sidebarButton(driver, 'current')).toEqual({ label: '消除并导出图片', title: '还没有画蒙版：请先在图片上涂抹或框选要消除的区域', disabled: true });

    await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
    await drag(driver, [0.25, 0.25], [0.5, 0.5]);
    await waitFor('a marked rectangle', async () => (await markedPixels(driver)) > 0);
    // 100 × 75 image pixels, give or take the pointer's rounding.
    expect(Math.abs((await markedPixels(driver)) - 100 * 75)).toBeLessThan(400);
    await waitFor('the single export offered', async () => (await sidebarButton(driver, 'current'))?.title === '尚未消除：将先消除当前图片，再按导出设置保存');
    await shot('erase-marked');

    await driver.executeScript(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true }));`);
    await waitFor('an empty mask', async () => (await markedPixels(driver)) === 0);
    await waitFor('the mask flag off again', async () => (await sidebarButton(driver, 'current'))?.disabled === true);
    expect((await sidebarButton(driver, 'all'))?.disabled).toBe(true);
  });

  it('background removal: a hint rectangle under the minimum is not kept, one above is', async () => {
    const { driver } = app;
    await clickNav(driver, '智能抠图');
    await waitFor('the cut-out page with its picture', () => driver.executeScript<boolean>(`const c = document.querySelector('.aipage-picture canvas'); return !!c && c.width === 400;`));
    await driver.executeScript(`[...document.querySelectorAll('.aipage-seg button')].find((b) => b.textContent === '矩形').click();`);
    const marked = () => driver.executeScript<string>(`return [...document.querySelectorAll('.aipage-info-row')].find((r) => r.firstChild.textContent === '已标记区域').lastChild.textContent;`);
    // 1 % of 300 is 3 px, so the least side is 4 px: 3 × 3 is dropped.
    await drag(driver, [0.5, 0.5], [0.5075, 0.51]);
    expect(await marked()).toBe('未标记（整图）');
    await drag(driver, [0.1, 0.1], [0.6, 0.5]);
    await waitFor('a committed rectangle', async () => (await marked()) === '200 × 120 px （1 框）');
    expect(await sidebarButton(driver, 'current')).toEqual({ label: '导出当前图片', title: '还没有抠图结果：请先点右上「一键抠图」', disabled: true });
    await shot('removebg-marked');
  });
});
