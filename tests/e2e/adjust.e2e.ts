// The adjustment page in the real app: photos made by the test are imported
// from disk, adjusted on one of the three panels and exported through the
// processing panel; the written files are checked pixel by pixel.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchApp, scriptDialogs, waitFor, windowScreenshot, type AppSession } from './harness';
import { clickNav, waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SHOTS_DIR;

/** One pixel of a file as [r, g, b, a] (0..255). */
function pixel(file: string, x: number, y: number): number[] {
  const text = execFileSync('convert', [file, '-alpha', 'on', '-format', `%[fx:round(255*p{${x},${y}}.r)],%[fx:round(255*p{${x},${y}}.g)],%[fx:round(255*p{${x},${y}}.b)],%[fx:round(255*p{${x},${y}}.a)]`, 'info:'], { encoding: 'utf8' });
  return text.split(',').map(Number);
}

function size(file: string): [number, number] {
  const [w, h] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' }).split(' ').map(Number);
  return [w, h];
}

async function clickText(driver: WebDriver, scope: string, text: string): Promise<void> {
  const clicked = await waitFor(`button ${text}`, () =>
    driver.executeScript<boolean>(
      `const label = (x) => (x.querySelector('.im-btn2-main') ?? x).textContent.trim();
       const b = [...document.querySelectorAll(arguments[0] + ' button')].find((x) => label(x) === arguments[1] && !x.disabled);
       if (!b) return false; b.click(); return true;`,
      scope,
      text,
    ),
  );
  expect(clicked).toBe(true);
}

/** Sets a React-controlled field as typing would and fires its events (input, then blur). */
async function typeInto(driver: WebDriver, selector: string, value: string, blur = true): Promise<void> {
  const ok = await driver.executeScript<boolean>(
    `const el = document.querySelector(arguments[0]);
     if (!el) return false;
     const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
     Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
     if (arguments[2]) { el.focus(); el.blur(); el.dispatchEvent(new FocusEvent('focusout', { bubbles: true })); }
     return true;`,
    selector,
    value,
    blur,
  );
  expect(ok, selector).toBe(true);
}

const text = (driver: WebDriver, selector: string) => driver.executeScript<string>(`return document.querySelector(arguments[0])?.textContent ?? '';`, selector);

describe('the adjustment page in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  let out: string;
  let shot = 0;

  const screenshot = async (name: string) => {
    if (!SHOTS) return;
    mkdirSync(SHOTS, { recursive: true });
    const png = await windowScreenshot(app.driver);
    const { writeFileSync } = await import('node:fs');
    writeFileSync(join(SHOTS, `${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(png, 'base64'));
  };

  const thumbCount = () => app.driver.executeScript<number>(`return document.querySelectorAll('.shared-image-thumb.loaded').length;`);

  const importFolder = async (folder: string, count: number) => {
    scriptDialogs(script, [{ open: [folder] }]);
    await clickText(app.driver, '.shared-library', '选择文件夹');
    await waitFor(`${count} thumbnails`, async () => (await thumbCount()) === count);
    await app.driver.executeScript(`const t = document.querySelector('.shared-image-thumb'); if (!t.classList.contains('selected')) t.click();`);
    await waitFor('the picture size read', async () => (await text(app.driver, '.image-modifier-configurator')).includes('原图') || (await panelName()) === 'filter');
  };

  /** True once the edge-trim readout says `expected`; a failed wait shows what it said instead. */
  const readoutIs = async (expected: string) => {
    const said = await text(app.driver, '.im-et-result');
    if (said !== expected) throw new Error(`the readout says "${said}"`);
    return true;
  };

  const panelName = () =>
    app.driver.executeScript<string>(`const t = document.querySelector('.modify-tab.is-active'); return t ? ({'图片矫正':'rotate','尺寸调整':'size','滤镜调整':'filter'})[t.textContent.trim()] : '';`);

  const openPanel = async (label: string) => {
    await clickText(app.driver, '.modify-tabs', label);
    await waitFor(`${label} shown`, async () => (await text(app.driver, '.modify-tab.is-active')).startsWith(label));
  };

  const pickOutputFolder = async () => {
    scriptDialogs(script, [{ open: [out] }]);
    await clickText(app.driver, '.image-modifier-configurator', '选择导出位置');
    await waitFor('the output folder', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.image-modifier-configurator .export-folder-button[title="' + arguments[0] + '"]');`, out));
  };

  const setFormat = (format: string) => typeInto(app.driver, '.image-modifier-configurator .export-format-select', format, false);

  const exportCurrent = async (name: string) => {
    await pickOutputFolder();
    await clickText(app.driver, '.processing-sidebar', '导出当前图片');
    return waitFor(`${name} written`, () => existsSync(join(out, name)) && join(out, name)).catch(async (e: Error) => {
      await screenshot(`failed-${name}`);
      throw new Error(`${e.message}; the folder holds ${JSON.stringify(readdirSync(out))}; source folders ${JSON.stringify(readdirSync(dir, { recursive: true }))}`);
    });
  };

  const photo = (sub: string, name: string, args: string[]) => {
    mkdirSync(join(dir, sub), { recursive: true });
    execFileSync('convert', [...args, join(dir, sub, name)]);
    return join(dir, sub);
  };

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-adjust-'));
    script = join(dir, 'dialogs.json');
    scriptDialogs(script, []);
    out = join(dir, 'out');
    mkdirSync(out);
    // Left half red, right half blue: a quarter turn moves the colours to known corners.
    photo('halves', 'halves.png', ['-size', '40x30', 'xc:red', '(', '-size', '40x30', 'xc:blue', ')', '+append', '-resize', '80x30!']);
    // 4000 × 3000: the rightmost 3000 columns green, the first 1000 red.
    photo('wide', 'wide.png', ['-size', '1000x3000', 'xc:red', '(', '-size', '3000x3000', 'xc:#00ff00', ')', '+append']);
    photo('colour', 'colour.png', ['-size', '60x40', 'gradient:#ff8800-#2040c0']);
    photo('turned', 'turned.png', ['-size', '40x30', 'xc:red', '(', '-size', '40x30', 'xc:blue', ')', '+append']);
    // A 20 px white band along the top over a left-to-right gradient: after a quarter turn the band is the right edge.
    photo('band', 'band.png', ['-size', '200x300', 'gradient:#202020-#c04080', '-rotate', '-90', '-background', 'white', '-gravity', 'north', '-splice', '0x20']);
    photo('round', 'round.png', ['-size', '400x300', 'xc:#ffcc00']);
    photo('free', 'free.png', ['-size', '400x300', 'xc:#ffcc00']);
    photo('frame', 'frame.png', ['-size', '400x300', 'xc:#ffcc00']);
    photo('two', 'a.png', ['-size', '30x20', 'xc:#336699']);
    photo('two', 'b.png', ['-size', '20x30', 'xc:#993366']);
    // A white page with a dark frame inside a grey margin: rectified, the frame fills the picture.
    photo('doc', 'doc.png', ['-size', '200x200', 'xc:#808080', '-fill', 'black', '-draw', 'rectangle 50,50 150,150', '-fill', 'white', '-draw', 'rectangle 60,60 140,140']);
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(app.driver);
    await clickNav(app.driver, '图片调整');
    await waitFor('the adjustment page', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.image-modifier-configurator');`));
  });

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await app.driver.executeScript("window.dispatchEvent(new Event('vq:reset-init')); window.__VELMORA_TEST__.adjustPage.reset()");
    await waitFor('an empty strip', async () => (await thumbCount()) === 0);
    for (const f of readdirSync(out)) rmSync(join(out, f));
    await openPanel('图片矫正');
  });

  it('右旋 90° three times shows 当前角度：270° and exports the picture turned 270°', async () => {
    await importFolder(join(dir, 'halves'), 1);
    for (let i = 0; i < 3; i++) await clickText(app.driver, '.im-section', '右旋 90°');
    expect(await text(app.driver, '.im-rotate-angle')).toBe('当前角度：270°');
    await screenshot('rotate-panel');
    const file = await exportCurrent('halves_修改.png');
    expect(size(file)).toEqual([30, 80]);
    // Turned 270° clockwise (90° anticlockwise): the right (blue) half goes to the top.
    expect(pixel(file, 15, 5).slice(0, 3)).toEqual([0, 0, 255]);
    expect(pixel(file, 15, 75).slice(0, 3)).toEqual([255, 0, 0]);
  });

  it('the edge-trim readout measures the turned picture', async () => {
    await importFolder(join(dir, 'band'), 1);
    await waitFor('edge trim switched on', () =>
      app.driver.executeScript<boolean>(
        `const box = [...document.querySelectorAll('.im-edge-trim label.im-check')].find((l) => l.textContent.includes('启用'))?.querySelector('input');
         if (box && !box.checked) box.click();
         return !!box?.checked;`,
      ),
    );
    await waitFor('the top band', () => readoutIs('上 20 · 下 0 · 左 0 · 右 0 px 300 × 200'));
    await clickText(app.driver, '.im-section', '右旋 90°');
    await waitFor('the band on the right', () => readoutIs('上 0 · 下 0 · 左 0 · 右 20 px 200 × 300'));
    await screenshot('rotate-panel-edge-trim');
    const file = await exportCurrent('band_修改.png');
    expect(size(file)).toEqual([200, 300]);
  });

  it('a rotation set on the rotate panel does not reach a filter-panel export', async () => {
    await importFolder(join(dir, 'turned'), 1);
    await clickText(app.driver, '.im-section', '右旋 90°');
    await openPanel('滤镜调整');
    await screenshot('filter-panel');
    const file = await exportCurrent('turned_修改.png');
    expect(size(file)).toEqual([80, 30]);
  });

  it('crop 1:1 with a large x offset on 4000 × 3000 writes the rightmost 3000 × 3000 window', async () => {
    await importFolder(join(dir, 'wide'), 1);
    await openPanel('尺寸调整');
    await clickText(app.driver, '.im-section', '比例裁剪');
    await clickText(app.driver, '.im-ratio', '1:1');
    await app.driver.executeScript(`window.__VELMORA_TEST__.adjustPage.patchConfig({ xOffset: 40 })`);
    await screenshot('size-panel-crop');
    const file = await exportCurrent('wide_修改.png');
    expect(size(file)).toEqual([3000, 3000]);
    for (const [x, y] of [[0, 0], [0, 2999], [1500, 1500], [2999, 0]]) expect(pixel(file, x, y).slice(0, 3)).toEqual([0, 255, 0]);
  });

  it('黑白 writes R = G = B', async () => {
    await importFolder(join(dir, 'colour'), 1);
    await openPanel('滤镜调整');
    await clickText(app.driver, '.im-fp-strip', '黑白');
    const file = await exportCurrent('colour_修改.png');
    for (const [x, y] of [[0, 0], [30, 20], [59, 39]]) {
      const [r, g, b] = pixel(file, x, y);
      expect(g).toBe(r);
      expect(b).toBe(r);
    }
  });

  it('an expanding 20 px border on 400 × 300 writes 440 × 340 with the border colour at (5, 5)', async () => {
    await importFolder(join(dir, 'frame'), 1);
    await openPanel('尺寸调整');
    await app.driver.executeScript(`document.querySelectorAll('.im-section')[1].querySelector('input[type=checkbox]').click()`);
    await clickText(app.driver, '.im-section', '外扩');
    await typeInto(app.driver, '.im-section input[aria-label="边框宽度数值"]', '20');
    await screenshot('border-typed');
    await waitFor('the width stored', async () => (await app.driver.executeScript<number>(`return window.__VELMORA_TEST__.adjustPage.config().borderWidth`)) === 20);
    await screenshot('size-panel-border');
    const file = await exportCurrent('frame_修改.png');
    expect(size(file)).toEqual([440, 340]);
    expect(pixel(file, 5, 5).slice(0, 3)).toEqual([0, 0, 0]);
    expect(pixel(file, 220, 170).slice(0, 3)).toEqual([255, 204, 0]);
  });

  it('circle mode as PNG has transparent corners', async () => {
    await importFolder(join(dir, 'round'), 1);
    await openPanel('尺寸调整');
    await app.driver.executeScript(`[...document.querySelectorAll('.im-section label.im-check')].find((l) => l.textContent.includes('圆形模式')).querySelector('input').click()`);
    await setFormat('png');
    const file = await exportCurrent('round_修改.png');
    expect(pixel(file, 1, 1)[3]).toBe(0);
    expect(pixel(file, 398, 298)[3]).toBe(0);
    expect(pixel(file, 200, 150)).toEqual([255, 204, 0, 255]);
  });

  it('a free-crop width of 5 px becomes 10 px', async () => {
    await importFolder(join(dir, 'free'), 1);
    await openPanel('尺寸调整');
    await clickText(app.driver, '.im-section', '自由裁剪');
    await typeInto(app.driver, 'input[aria-label="宽度像素"]', '5');
    await waitFor('10 px shown', () => app.driver.executeScript<boolean>(`return document.querySelector('input[aria-label="宽度像素"]').value === '10'`));
    await screenshot('size-panel-free-crop');
    const file = await exportCurrent('free_修改.png');
    expect(size(file)).toEqual([10, 150]);
  });

  it('after a visit to EXIF 编辑 the wheel still steps the filter sliders', async () => {
    await importFolder(join(dir, 'colour'), 1);
    await openPanel('滤镜调整');
    // Two notches up on the first slider of the card; answers the value before and after.
    const wheel = () =>
      app.driver.executeScript<[string, string]>(
        `const s = document.querySelector('.image-modifier-page input[type="range"]:not(:disabled)');
         const before = s.value;
         s.dispatchEvent(new WheelEvent('wheel', { deltaY: -100, deltaMode: 0, bubbles: true, cancelable: true }));
         return [before, s.value];`,
      );
    const [before, after] = await wheel();
    expect(Number(after)).toBeGreaterThan(Number(before));
    await clickText(app.driver, '.modify-tabs', 'EXIF 编辑');
    await waitFor('the EXIF page', () => app.driver.executeScript<boolean>(`return !!document.querySelector('[data-testid="exif-page"]');`));
    await openPanel('滤镜调整');
    const [again, stepped] = await wheel();
    expect(Number(stepped)).toBeGreaterThan(Number(again));
  });

  it('two images open the batch confirmation and export two files named *_修改.*', async () => {
    await importFolder(join(dir, 'two'), 2);
    await openPanel('滤镜调整');
    await pickOutputFolder();
    await clickText(app.driver, '.processing-sidebar', '批量处理图片');
    await waitFor('the confirmation', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.im-batch-dialog')`));
    const lines = await app.driver.executeScript<string[]>(`return [...document.querySelectorAll('.im-batch-lines li')].map((l) => l.textContent)`);
    expect(lines).toEqual(['· 滤镜：仅应用当前滤镜，不改变尺寸 / 边框 / 边缘裁切', '· 输出：PNG · 文件名加后缀「_修改」']);
    await screenshot('batch-confirmation');
    await clickText(app.driver, '.im-batch-dialog', '开始批量');
    await waitFor('two files', () => readdirSync(out).length === 2);
    expect(readdirSync(out).sort()).toEqual(['a_修改.png', 'b_修改.png']);
    // Each image keeps its own size on the filter panel.
    expect(size(join(out, 'b_修改.png'))).toEqual([20, 30]);
  });

  // Pointer events as the mouse sends them; the handle may sit outside the
  // visible part of a zoomed preview, where WebDriver refuses to move.
  const dragCorner = (corner: string, dx: number, dy: number) =>
    app.driver.executeScript(
      `const h = document.querySelector('.persp-handle-hit.persp-handle-' + arguments[0]);
       const r = h.getBoundingClientRect(); const x = r.left + r.width / 2; const y = r.top + r.height / 2;
       h.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: x, clientY: y, buttons: 1 }));
       document.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x + arguments[1], clientY: y + arguments[2], buttons: 1 }));
       document.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: x + arguments[1], clientY: y + arguments[2] }));`,
      corner,
      dx,
      dy,
    );

  const corners = () => app.driver.executeScript<Record<string, { x: number; y: number }> | null>(`return window.__VELMORA_TEST__.adjustPage.config().perspectiveCorners ?? null`);

  it('manual rectification: dragged corners then 完成 export the rectified picture; Esc restores the corners', async () => {
    await importFolder(join(dir, 'doc'), 1);
    await clickText(app.driver, '.im-section', '✋ 手动校正');
    await waitFor('the corner handles', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.persp-handle-hit.persp-handle-tl')`));
    expect(await text(app.driver, '.im-persp-notice p')).toBe('校正中：预览是原图，拖动四角框住纸张 · 回车确认拉正 · Esc 取消');
    await screenshot('rotate-panel-rectify');
    // Esc puts the corners back as they were on entry (none).
    await dragCorner('tl', 20, 20);
    await waitFor('a moved corner', async () => !!(await corners()));
    await app.driver.executeScript(`document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))`);
    await waitFor('the mode left', () => app.driver.executeScript<boolean>(`return !document.querySelector('.persp-handle-hit')`));
    expect(await corners()).toBeNull();
    // Framing the dark square exactly: set the corners, then 完成.
    await clickText(app.driver, '.im-section', '✋ 手动校正');
    await waitFor('the corner handles', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.persp-handle-hit.persp-handle-tl')`));
    await dragCorner('br', -5, -5);
    await waitFor('a moved corner', async () => !!(await corners()));
    await app.driver.executeScript(`window.__VELMORA_TEST__.adjustPage.patchConfig({ perspectiveCorners: { tl: { x: 0.25, y: 0.25 }, tr: { x: 0.75, y: 0.25 }, br: { x: 0.75, y: 0.75 }, bl: { x: 0.25, y: 0.75 } } })`);
    await clickText(app.driver, '.im-persp-notice', '完成');
    const file = await exportCurrent('doc_修改.png');
    expect(size(file)).toEqual([200, 200]);
    // The 100 px square now fills 200 px: its 10 px black rim is 20 px wide, the grey margin gone.
    expect(pixel(file, 5, 5).slice(0, 3)).toEqual([0, 0, 0]);
    expect(pixel(file, 100, 100).slice(0, 3)).toEqual([255, 255, 255]);
    expect(pixel(file, 30, 100).slice(0, 3)).toEqual([255, 255, 255]);
  });

  it('automatic straightening with a stand-in detector shows its notice, and 取消 keeps the detected corners', async () => {
    const found = { tl: { x: 0.25, y: 0.25 }, tr: { x: 0.75, y: 0.25 }, br: { x: 0.75, y: 0.75 }, bl: { x: 0.25, y: 0.75 } };
    await importFolder(join(dir, 'doc'), 1);
    await clickText(app.driver, '.im-section', '✨ 自动校正');
    await waitFor('the model failure', async () => (await text(app.driver, '.im-rotate-auto-tip.is-error')) === '模型下载失败：模型校验值未配置，无法下载');
    await app.driver.executeScript(`window.__VELMORA_TEST__.adjustPage.stubDetector(arguments[0])`, found);
    await clickText(app.driver, '.im-section', '✨ 自动校正');
    await waitFor('the corner handles', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.persp-handle-hit.persp-handle-tl')`));
    await dragCorner('tl', -15, -15);
    await clickText(app.driver, '.im-persp-notice', '取消');
    await waitFor('the notice gone', () => app.driver.executeScript<boolean>(`return !document.querySelector('.im-persp-notice')`));
    expect(await corners()).toEqual(found);
    expect(await text(app.driver, '.im-rotate-auto-tip')).toBe('已自动框出四角（预览显示原图供微调），按「完成」即把文档拉正');
    await app.driver.executeScript(`window.__VELMORA_TEST__.adjustPage.stubDetector(null)`);
  });
});
