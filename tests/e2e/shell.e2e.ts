import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { By, until } from 'selenium-webdriver';
import { launchApp, waitFor, WAIT_MS, type AppSession } from './harness';
import {
  activeNavLabel,
  answerNextQuestion,
  clickMenuItem,
  clickNav,
  hostRoundTrip,
  missingHostFeature,
  pageCommandCounts,
  scriptedDialogLog,
  visibleWindows,
  waitForPageCommand,
  waitForShell,
  windowRect,
  xtool,
} from './shellHelpers';
import { RESET_KEYS } from '../../web/shell/testing/resetKeys';

const KEPT_KEYS = [
  'velmora_machine_id',
  'velmora_privacy_notice_ack',
  'export_settings_modifier_size',
  'config_templates_exif-preset',
  'vq_colorpicker_recent_colors_v1',
  'infoCard.layer.1',
  'removebg_trim',
];

describe('the interface shell in the real app', () => {
  let app: AppSession;
  const dialogScript = join(mkdtempSync(join(tmpdir(), 'velmora-shell-dialogs-')), 'answers.json');

  beforeAll(async () => {
    app = await launchApp({ screen: { width: 1920, height: 1200 }, env: { VELMORA_TEST_DIALOGS: dialogScript } });
    await waitForShell(app.driver);
  });
  afterAll(async () => {
    await app?.stop();
    rmSync(dirname(dialogScript), { recursive: true, force: true });
  });

  // Start-up benchmarks rely on it: the wall-clock time of the first frame that showed the interface.
  it('records when it first painted the interface', async () => {
    await waitFor('the first-paint mark', async () => app.driver.executeScript('return typeof window.__VELMORA_FIRST_PAINT__ === "number"'));
    const r = await app.driver.executeScript<{ at: unknown; origin: number; now: number; marks: number }>(
      `return { at: window.__VELMORA_FIRST_PAINT__, origin: performance.timeOrigin, now: performance.timeOrigin + performance.now(),
                marks: performance.getEntriesByName('velmora-first-paint').length };`,
    );
    expect(typeof r.at).toBe('number');
    expect(r.at as number).toBeGreaterThan(r.origin);
    expect(r.at as number).toBeLessThanOrEqual(r.now);
    expect(r.marks).toBe(1);
  });

  it('leaves the window alone on a large screen', async () => {
    await waitFor('the window fit to run', async () => app.driver.executeScript('return window.__VELMORA_TEST__?.fitWindowDone === true'));
    const rect = await windowRect(app.driver);
    expect([rect.width, rect.height]).toEqual([1255, 1073]);
  });

  it('shows no context menu on a right-click', async () => {
    const rect = await windowRect(app.driver);
    const at = [String(rect.x + 600), String(rect.y + 500)];
    await app.driver.executeScript(
      "window.__ctx = []; window.addEventListener('contextmenu', (e) => window.__ctx.push(e.defaultPrevented));",
    );
    const before = visibleWindows(app);
    xtool(app, 'xdotool', ['mousemove', ...at, 'click', '3']);
    const seen = await waitFor('the context-menu event', async () => {
      const ctx = (await app.driver.executeScript('return window.__ctx')) as boolean[];
      return ctx.length > 0 ? ctx : null;
    });
    expect(seen).toEqual([true]);
    // A menu the web view opens shows within a few frames of the event; the
    // control below proves this check would see one.
    await hostRoundTrip(app.driver);
    expect(visibleWindows(app)).toEqual(before);

    // Control: with the page's suppression bypassed the same click does open
    // the web view's menu, so the window check above can see one.
    await app.driver.executeScript("window.addEventListener('contextmenu', (e) => e.stopImmediatePropagation(), { capture: true, once: true });");
    xtool(app, 'xdotool', ['mousemove', ...at, 'click', '3']);
    await waitFor('the unsuppressed menu', () => visibleWindows(app).length > before.length, WAIT_MS);
    xtool(app, 'xdotool', ['key', 'Escape']);
    await waitFor('the menu to close', () => visibleWindows(app).length === before.length, WAIT_MS);
  });

  it('keeps provider state while pages come and go (the shared library survives its strip)', async () => {
    const tabCount = async () => {
      const counts = await app.driver.findElements(By.css('.library-tab.active .library-tab-count'));
      return counts.length ? (await counts[0].getText()).trim() : '0';
    };
    // A 2 x 2 PNG dropped onto the strip, as a file manager would.
    await app.driver.executeScript(`
      const png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEklEQVR4nGP4z8DwHwyBNAMDAE3zB/mtmYCcAAAAAElFTkSuQmCC'), (c) => c.charCodeAt(0));
      const dt = new DataTransfer();
      dt.items.add(new File([png], '测试.png', { type: 'image/png' }));
      const zone = document.querySelector('.library-drop-zone');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
      }`);
    await waitFor('the dropped image', async () => (await tabCount()) === '1', WAIT_MS);

    await clickMenuItem(app.driver, '关于', '关于应用');
    expect(await app.driver.findElements(By.css('.shared-library'))).toHaveLength(0);
    await clickMenuItem(app.driver, '关于', '关于应用');
    await clickNav(app.driver, 'OCR识别');
    await clickNav(app.driver, '添加水印');
    expect(await tabCount()).toBe('1');
  });

  it('shows the recovery screen on a render crash, and "重试" draws a fresh interface', async () => {
    await clickNav(app.driver, '拼图拆分');
    expect(await activeNavLabel(app.driver)).toBe('拼图拆分');
    await app.driver.executeScript("window.dispatchEvent(new CustomEvent('velmora-test:render-crash', { detail: '测试崩溃' }))");
    const heading = await app.driver.wait(until.elementLocated(By.xpath("//*[text()='界面加载出错了']")), WAIT_MS);
    expect(await heading.isDisplayed()).toBe(true);
    const body = await app.driver.findElement(By.css('body')).getText();
    expect(body).toContain('错误信息：测试崩溃');
    expect(body).toContain('错误详情已自动记录到日志文件：');
    await app.driver.findElement(By.xpath("//button[text()='重试']")).click();
    await waitForShell(app.driver);
    // Every provider and the root start afresh: back on the first page.
    expect(await activeNavLabel(app.driver)).toBe('添加水印');
  });

  it('keeps the backdrop choice across a restart', async () => {
    await clickMenuItem(app.driver, '背景', '黑白格子');
    expect(await app.driver.findElement(By.css('.app')).getAttribute('class')).toBe('app');
    await app.restart();
    await waitForShell(app.driver);
    expect(await app.driver.findElement(By.css('.app')).getAttribute('class')).toBe('app');
    expect(await app.driver.executeScript("return localStorage.getItem('app_appearance')")).toBe('{"previewBackdrop":"checker"}');
    await clickMenuItem(app.driver, '背景', '浅灰底');
    expect(await app.driver.findElement(By.css('.app')).getAttribute('class')).toBe('app app--preview-plain');
  });

  it('"重置初始化": cancel changes nothing; confirm removes the 19 keys and keeps the rest', async () => {
    const seed = [...RESET_KEYS, ...KEPT_KEYS];
    await app.driver.executeScript(
      `const keys = arguments[0];
       localStorage.clear();
       keys.forEach((k) => localStorage.setItem(k, 'x'));
       window.__resets = 0;
       window.addEventListener('vq:reset-init', () => { window.__resets += 1; });`,
      seed,
    );
    const storedKeys = async () => ((await app.driver.executeScript('return Object.keys(localStorage)')) as string[]).sort();
    const ask = async (accept: boolean) => {
      const via = await answerNextQuestion(app, dialogScript, accept, () => clickMenuItem(app.driver, '工具', '重置初始化'));
      // The page has acted on the answer once a later reply reached it.
      await hostRoundTrip(app.driver);
      return via;
    };

    const via = await ask(false);
    expect(await storedKeys()).toEqual([...seed].sort());
    expect(await app.driver.executeScript('return window.__resets')).toBe(0);

    await ask(true);
    await waitFor('the reset', async () => (await app.driver.executeScript('return window.__resets')) === 1, WAIT_MS);
    expect(await storedKeys()).toEqual([...KEPT_KEYS].sort());

    // The question is the native dialog, asked without captions of its own.
    expect(via).toBe('native');
    {
      const asked = scriptedDialogLog(dialogScript).filter((d) => d.kind === 'ask');
      expect(asked).toHaveLength(2);
      expect(asked[0]).toMatchObject({
        title: '重置初始化',
        level: 'warning',
        okLabel: '_OK',
        cancelLabel: '_Cancel',
        outcome: 'answered',
      });
      expect(String(asked[0].message)).toMatch(/^重置初始化将清空所有功能页面的设置参数/);
    }
  });

  it('writes three errors thrown within 100 ms to error-log.txt as one block', async () => {
    const missing = await missingHostFeature(app.driver, 'plugin:path|resolve_directory', { directory: 'AppData' });
    expect(missing).toBeNull();
    const log = join(app.appDataDir, 'error-log.txt');
    const before = existsSync(log) ? readFileSync(log, 'utf8') : '';
    await app.driver.executeScript(`
      setTimeout(() => { throw new Error('e2e-one'); }, 0);
      setTimeout(() => { throw new Error('e2e-two'); }, 40);
      setTimeout(() => { throw new Error('e2e-three'); }, 90);`);
    const text = await waitFor('the log block', () => {
      const now = existsSync(log) ? readFileSync(log, 'utf8') : '';
      return now.length > before.length && now.includes('e2e-three') ? now : null;
    }, WAIT_MS);
    const block = text.slice(before.length);
    const heads = block.split('\n').filter((l) => l.startsWith('['));
    expect(heads).toHaveLength(3);
    heads.forEach((line, i) => {
      expect(line).toMatch(/^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[window\.error\] /);
      expect(line).toContain(['e2e-one', 'e2e-two', 'e2e-three'][i]);
    });
    // Detail lines are indented; the block ends with exactly one empty line.
    expect(block.split('\n').filter((l) => l !== '' && !l.startsWith('[')).every((l) => l.startsWith('  '))).toBe(true);
    expect(block.endsWith('\n\n')).toBe(true);
    expect(block.slice(0, -2)).not.toContain('\n\n');
  });

  it('toggles the maximise button between "最大化窗口" and "还原窗口"', async () => {
    const missing = await missingHostFeature(app.driver, 'plugin:window|is_maximized', { label: 'main' });
    expect(missing).toBeNull();
    const button = await app.driver.findElement(By.css('.wc-btn--maximize'));
    expect(await button.getAttribute('aria-label')).toBe('最大化窗口');
    const before = await windowRect(app.driver);
    const pageWidth = () => app.driver.executeScript<number>('return window.innerWidth');
    const widthBefore = await pageWidth();
    await button.click();
    await waitFor('maximised label', async () => (await button.getAttribute('aria-label')) === '还原窗口', WAIT_MS);
    // The label follows the window's state before the page is laid out at
    // the new size; a click placed by the old layout could miss the button.
    await waitFor('the page laid out maximised', async () => (await pageWidth()) !== widthBefore, WAIT_MS);
    await button.click();
    await waitFor('restored label', async () => (await button.getAttribute('aria-label')) === '最大化窗口', WAIT_MS);
    // The label follows the state change; the window manager puts the
    // window back a little later, and the next test starts from its place.
    await waitFor('the window back in its place', async () =>
      JSON.stringify(await windowRect(app.driver)) === JSON.stringify(before), WAIT_MS);
  });

  it('moves the window only after a 5 px press-and-move on the title', async () => {
    const missing = await missingHostFeature(app.driver, 'plugin:window|is_maximized', { label: 'main' });
    expect(missing).toBeNull();
    const start = await windowRect(app.driver);
    const title = await app.driver.findElement(By.css('.tb-spacer')).getRect();
    const px = Math.round(start.x + title.x + title.width / 2);
    const py = Math.round(start.y + title.y + title.height / 2);
    await app.driver.executeScript(`
      window.__pointer = { moves: 0, ups: 0 };
      document.addEventListener('pointermove', () => window.__pointer.moves++, true);
      window.addEventListener('pointerup', () => window.__pointer.ups++, true);`);
    const pointer = async () => (await app.driver.executeScript('return window.__pointer')) as { moves: number; ups: number };
    const moveTo = async (dx: number, dy: number) => {
      const before = (await pointer()).moves;
      xtool(app, 'xdotool', ['mousemove', String(px + dx), String(py + dy)]);
      return before;
    };

    // A failure must not leave the button held: the next session's pointer
    // would start in the middle of a drag.
    try {
      // Under 5 px: the page sees every move and the release, and never asks for a drag.
      xtool(app, 'xdotool', ['mousemove', String(px), String(py), 'mousedown', '1']);
      for (let i = 1; i <= 4; i++) {
        const before = await moveTo(i, i);
        await waitFor('the page to see the move', async () => (await pointer()).moves > before);
      }
      const ups = (await pointer()).ups;
      xtool(app, 'xdotool', ['mouseup', '1']);
      await waitFor('the page to see the release', async () => (await pointer()).ups > ups);
      await hostRoundTrip(app.driver);
      expect((await pageCommandCounts(app.driver))['plugin:window|start_dragging']).toBeUndefined();
      expect(await windowRect(app.driver)).toMatchObject({ x: start.x, y: start.y });

      // 7 px: the page hands the move to the window manager, which then follows the pointer.
      const counts = await pageCommandCounts(app.driver);
      xtool(app, 'xdotool', ['mousemove', String(px), String(py), 'mousedown', '1']);
      await moveTo(8, 5);
      await waitForPageCommand(app.driver, 'plugin:window|start_dragging', counts);
      for (let i = 2; i <= 4; i++) xtool(app, 'xdotool', ['mousemove', String(px + Math.round((30 * i) / 4)), String(py + Math.round((20 * i) / 4))]);
      xtool(app, 'xdotool', ['mouseup', '1']);
      const moved = await waitFor('the window to follow the pointer', async () => {
        const r = await windowRect(app.driver);
        return Math.abs(r.x - start.x - 30) <= 6 && Math.abs(r.y - start.y - 20) <= 6 ? r : null;
      });
      expect(Math.abs(moved.x - start.x - 30)).toBeLessThanOrEqual(6);
      expect(Math.abs(moved.y - start.y - 20)).toBeLessThanOrEqual(6);
    } finally {
      xtool(app, 'xdotool', ['mouseup', '1']);
    }
  });
});
