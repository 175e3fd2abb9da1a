// The free canvas's tools in the real app: drawing, snapping, connecting,
// pasting, locks, the minimap, hit tests of turned elements and drops from
// the library strip, all through real pointer and key input.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key, Origin } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fromMinimap, minimapMapping, visibleRect } from '../../web/canvas/tools/minimap';
import { importPhotos, dropThumb } from './collageHelpers';
import { launchApp, waitFor, windowScreenshot, type AppSession } from './harness';
import { clickMenuItem, clickNav, waitForShell } from './shellHelpers';

const SHOTS = process.env.VELMORA_SHOTS_DIR;

interface El {
  id: string;
  kind: string;
  x: number;
  y: number;
  w: number;
  h: number;
  imageId?: string;
}

describe('the free canvas tools in the real app', () => {
  let app: AppSession;
  let dir: string;
  let shot = 0;
  const d = () => app.driver;

  const withStore = <T>(body: string, ...args: unknown[]) => d().executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);
  const elements = () => withStore<El[]>(`return fc.store.doc.elements.map((e) => ({ id: e.id, kind: e.kind, x: e.x, y: e.y, w: e.w, h: e.h, imageId: e.imageId }));`);
  const clearBoard = async () => {
    await withStore(`fc.store.clearCanvas(); fc.store.setTool('select');`);
    await waitFor('an empty board', async () => (await elements()).length === 0);
  };
  /** The view at the origin at 100 %, so board points are stage pixels. */
  const resetView = () => withStore(`fc.view.set({ ox: 0, oy: 0, zoom: 1 });`);
  /** The viewport point of a board point. */
  const vp = (bx: number, by: number) =>
    withStore<{ x: number; y: number }>(
      `const r = document.querySelector('.freecanvas-stage-canvas').getBoundingClientRect(); const v = fc.view.get();
       return { x: Math.round(r.left + (arguments[0] - v.ox) * v.zoom), y: Math.round(r.top + (arguments[1] - v.oy) * v.zoom) };`,
      bx,
      by,
    );
  /** The stage pixel under a board point, as drawn. */
  const pixelAt = (bx: number, by: number) =>
    withStore<number[]>(
      `const c = document.querySelector('.freecanvas-stage-canvas');
       const v = fc.view.get(); const k = c.width / c.getBoundingClientRect().width;
       const x = Math.round((arguments[0] - v.ox) * v.zoom * k), y = Math.round((arguments[1] - v.oy) * v.zoom * k);
       return [...c.getContext('2d').getImageData(x, y, 1, 1).data];`,
      bx,
      by,
    );
  const drag = async (from: [number, number], to: [number, number], opts: { shift?: boolean; release?: boolean } = {}) => {
    const a = await vp(...from);
    const b = await vp(...to);
    let chain = d().actions();
    if (opts.shift) chain = chain.keyDown(Key.SHIFT);
    chain = chain
      .move({ x: a.x, y: a.y, origin: Origin.VIEWPORT })
      .press()
      .move({ x: Math.round((a.x + b.x) / 2), y: Math.round((a.y + b.y) / 2), origin: Origin.VIEWPORT })
      .move({ x: b.x, y: b.y, origin: Origin.VIEWPORT });
    if (opts.release !== false) chain = chain.release();
    if (opts.shift) chain = chain.keyUp(Key.SHIFT);
    await chain.perform();
  };
  const click = async (bx: number, by: number) => {
    const p = await vp(bx, by);
    await d().actions().move({ x: p.x, y: p.y, origin: Origin.VIEWPORT }).press().release().perform();
  };
  const screenshot = async (name: string) => {
    if (!SHOTS) return;
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, `fc-${String(++shot).padStart(2, '0')}-${name}.png`), Buffer.from(await windowScreenshot(d()), 'base64'));
  };
  const pressTitle = (title: string) => d().executeScript(`document.querySelector(arguments[0]).click()`, `[title^="${title}"]`);

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-freecanvas-tools-'));
    app = await launchApp();
    await waitForShell(d());
    await clickNav(d(), '自由画布');
    await waitFor('the free canvas page', () => d().executeScript<boolean>(`return !!window.__VELMORA_TEST__?.freeCanvas && !!document.querySelector('.freecanvas-stage-canvas')`));
  }, 120_000);

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it('the stage shows the chosen backdrop under the board: flat grey, or the 16 px checkerboard', async () => {
    const backdrop = () =>
      d().executeScript<{ color: string; image: string; size: string }>(
        `const s = getComputedStyle(document.querySelector('.freecanvas-stage')); return { color: s.backgroundColor, image: s.backgroundImage, size: s.backgroundSize };`,
      );
    await clickMenuItem(d(), '背景', '浅灰底');
    expect(await backdrop()).toMatchObject({ color: 'rgb(248, 249, 250)', image: 'none' });
    await clickMenuItem(d(), '背景', '黑白格子');
    const checker = await backdrop();
    expect(checker.color).toBe('rgb(255, 255, 255)');
    expect(checker.image.match(/linear-gradient/g)).toHaveLength(2);
    expect(checker.image).toContain('rgb(214, 219, 225)');
    expect(checker.size).toContain('16px 16px');
    // The board itself is transparent where it is empty, so the backdrop shows through.
    await clearBoard();
    await resetView();
    await withStore(`fc.bench.fullRedraw();`);
    expect((await pixelAt(40, 40))[3]).toBe(0);
    await clickMenuItem(d(), '背景', '浅灰底');
  });

  it('a click with the rectangle tool adds nothing, a drag adds a shape, Shift draws a square', async () => {
    await clearBoard();
    await pressTitle('形状 · ');
    await resetView();
    await click(300, 300);
    expect(await elements()).toEqual([]);
    await drag([300, 300], [420, 380]);
    await waitFor('the drawn rectangle', async () => (await elements()).length === 1);
    expect(await elements()).toMatchObject([{ kind: 'shape', x: 300, y: 300, w: 120, h: 80 }]);
    await resetView();
    await drag([500, 300], [620, 380], { shift: true });
    await waitFor('the square', async () => (await elements()).length === 2);
    expect((await elements())[1]).toMatchObject({ x: 500, y: 300, w: 80, h: 80 });
    await screenshot('shapes');
  });

  it('a left edge dragged within 5 px of another element’s centre line snaps onto it and shows the guide', async () => {
    await clearBoard();
    await withStore(`fc.store.addShapeAt('rect', 200, 200, 100, 100); fc.store.addShapeAt('rect', 500, 400, 80, 80); fc.store.setSelectedId(null);`);
    await resetView();
    // The second box's left edge goes from 460 to 204, 4 px right of the first's centre line at 200.
    await drag([500, 400], [244, 400], { release: false });
    await waitFor('the guide drawn', async () => {
      const [r, g, b] = await pixelAt(200, 650);
      return Math.abs(r! - 0xf0) < 12 && Math.abs(g! - 0x31) < 12 && Math.abs(b! - 0x6e) < 12;
    });
    await screenshot('snap-guide');
    await d().actions().release().perform();
    expect((await elements())[1]).toMatchObject({ x: 200, y: 360 });
  });

  it('tiles drawn in one pass keep showing one pass over the board through an edit across them, pans away and back, and a grid switched on', async () => {
    await clearBoard();
    // Shapes and texts on a 150-unit grid wider and taller than the view, so every tile and the ring around it holds ink.
    const moved = await withStore<string>(
      `const s = fc.store;
       for (let i = 0; i < 60; i++) { const x = 60 + (i % 12) * 150, y = 60 + Math.floor(i / 12) * 150;
         if (i % 2) s.addShapeAt(['rect', 'circle', 'triangle'][i % 3], x, y, 110, 80); else s.addTextAt(x, y, { w: 120, content: '文字 ' + i + ' text' }); }
       s.setSelectedId(null);
       return s.doc.elements[13].id;`,
    );
    await resetView();
    const steps: [string, string][] = [
      ['a full redraw', `fc.stage.current.painter.drawNow(true);`],
      // Across the tiles' seams near the view's middle: the tiles repair their places in the pass's drawing.
      ['an edit', `fc.store.updateElement(arguments[0], { x: 560, y: 330 });`],
      // Half a view away: new tiles are drawn in a pass of their own while some of the first pass's stay.
      ['a pan', `const c = fc.stage.current.canvas; fc.view.set({ ox: c.width / 2, oy: c.height / 2, zoom: 1 });`],
      ['a pan back', `fc.view.set({ ox: 0, oy: 0, zoom: 1 });`],
      ['the grid on', `fc.store.setShowGrid(true);`],
      ['the edit undone, the grid off', `fc.store.undo(); fc.store.setShowGrid(false); fc.store.setSelectedId(null);`],
    ];
    const seen: [string, number | null][] = [];
    for (const [what, body] of steps) {
      const diff = await withStore<{ over: number } | null>(`${body} const p = fc.stage.current.painter; for (let k = 0; k < 4; k++) p.drawNow(); return fc.bench.onePassDiff();`, moved);
      seen.push([what, diff?.over ?? null]);
    }
    await screenshot('tiles-after-edits');
    // A path crossing a tile's edge is antialiased otherwise than in one pass, by up to about 50 levels
    // along its outline (a few pixels); ink missing, stale or misplaced differs by more at thousands.
    expect(seen.filter(([, over]) => over === null || over > 40)).toEqual([]);
  });

  it('a group being dragged shows, inside each member, what one pass over the board draws there', async () => {
    await clearBoard();
    const ids = await withStore<string[]>(
      `const s = fc.store; const ids = [];
       ids.push(s.addTextAt(200, 200, { w: 160, content: 'WWW 文字 drag' }));
       ids.push(s.addShapeAt('triangle', 420, 210, 120, 90));
       const far = s.addShapeAt('rect', 300, 520, 140, 70);
       s.updateElement(ids[0], { fontSize: 28 });
       s.updateElement(ids[1], { strokeWidth: 6, strokeColor: '#203040' });
       s.createConnector({ type: 'element', elementId: ids[0], side: 'bottom' }, { type: 'element', elementId: far, side: 'top' });
       s.groupElements(ids); s.setSelectedId(null);
       return ids;`,
    );
    await resetView();
    const before = await withStore<number>(`return fc.store.doc.elements.find((e) => e.id === arguments[0]).x`, ids[1]);
    // Whole pixels at zoom 1: the members move by whole board units, so the moved drawing lands on the same pixels as one pass.
    await drag([420, 215], [517, 274], { release: false });
    await waitFor('the members moved', async () => (await withStore<number>(`return fc.store.doc.elements.find((e) => e.id === arguments[0]).x`, ids[1])) !== before);
    // Inside each member, clear of the outlines and handles drawn over it; ink missing, stale or misplaced by a pixel differs by far more than antialiasing.
    const worst = await withStore<(number | null)[]>(
      `fc.stage.current.painter.drawNow();
       return arguments[0].map((id) => { const e = fc.store.doc.elements.find((x) => x.id === id); return fc.bench.onePassDiff({ x: e.x + 12, y: e.y + 12, w: e.w - 24, h: e.h - 24 })?.worst ?? null; });`,
      ids,
    );
    await d().actions().release().perform();
    expect(worst.map((w) => w !== null && w < 128)).toEqual([true, true]);
  });

  it('with 端点汇聚 off three connectors from one side start at 1/4, 1/2 and 3/4 of it', async () => {
    await clearBoard();
    await withStore(
      `fc.store.addShapeAt('rect', 200, 300, 100, 160);
       for (const y of [120, 300, 480]) fc.store.addShapeAt('rect', 640, y, 80, 80);
       fc.store.setSelectedId(null);`,
    );
    await d().executeScript(`const box = [...document.querySelectorAll('.fc-check')].find((l) => l.textContent.includes('端点汇聚')).querySelector('input'); if (box.checked) box.click();`);
    await withStore(`fc.store.setTool('connect');`);
    await resetView();
    for (const y of [120, 300, 480]) await drag([260, 300], [605, y]);
    await waitFor('three connectors', () => withStore<boolean>(`return fc.store.doc.connectors.length === 3`));
    // The select tool draws no anchor dots over the side.
    await withStore(`fc.store.setTool('select'); fc.store.setSelectedId(null);`);
    await resetView();
    // The side runs from y 220 to 380; the connectors' colour sits just right of it at 260, 300 and 340 only.
    const blueNear = async (y: number) => {
      for (const dy of [-3, -2, -1, 0, 1, 2, 3]) {
        const [r, g, b, a] = await pixelAt(252, y + dy);
        if (a! > 200 && Math.abs(r! - 0x18) < 40 && Math.abs(g! - 0x5f) < 40 && Math.abs(b! - 0xa5) < 40) return true;
      }
      return false;
    };
    await waitFor('the connectors drawn', () => blueNear(300));
    expect([await blueNear(260), await blueNear(300), await blueNear(340), await blueNear(280), await blueNear(320)]).toEqual([true, true, true, false, false]);
    await screenshot('connectors');
  });

  describe('pasting a picture from the clipboard', () => {
    let owner: ChildProcess | null = null;
    afterAll(() => {
      owner?.kill();
    });

    it('Ctrl+V of a 4000 × 3000 picture on an empty board places it 486 × 364.5 at (297, 357.75)', async () => {
      await clearBoard();
      const png = join(dir, 'clip.png');
      execFileSync('convert', ['-size', '4000x3000', 'xc:#3366cc', png]);
      owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', 'image/png', '-i', png], { env: { ...process.env, DISPLAY: app.display }, stdio: 'ignore' });
      await waitFor('xclip owning the clipboard', () => {
        try {
          return execFileSync('xclip', ['-o', '-selection', 'clipboard', '-t', 'TARGETS'], { env: { ...process.env, DISPLAY: app.display }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).includes('image/png');
        } catch {
          return false;
        }
      });
      await d().executeScript(`document.activeElement?.blur?.()`);
      await d().actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
      await waitFor('the pasted picture', async () => (await elements()).length === 1, 60_000);
      const [el] = await elements();
      expect(el).toMatchObject({ kind: 'image', x: 297, y: 357.75, w: 486, h: 364.5, imageId: '' });
    });
  });

  it('grouped, locked elements survive Delete and the bar says so', async () => {
    await clearBoard();
    await withStore(
      `const a = fc.store.addShapeAt('rect', 200, 200, 80, 80); const b = fc.store.addShapeAt('circle', 320, 200, 80, 80);
       fc.store.groupElements([a, b]); fc.store.setLocked([a, b]); fc.store.setSelectedId(null);`,
    );
    await resetView();
    await click(200, 200);
    await waitFor('the multi-selection bar', () => d().executeScript<boolean>(`return !!document.querySelector('.fc-multibar')`));
    await d().actions().sendKeys(Key.DELETE).perform();
    expect(await elements()).toHaveLength(2);
    expect(await d().executeScript<string>(`return document.querySelector('.fc-multibar').textContent`)).toContain('所选元素已锁定，删除已跳过');
    await screenshot('locked-group');
  });

  it('the minimap shows when content leaves the view and a click recentres on that point', async () => {
    await clearBoard();
    await withStore(`fc.store.addShapeAt('rect', 200, 200, 100, 100); fc.store.addShapeAt('rect', 3000, 2000, 200, 200); fc.store.setSelectedId(null);`);
    await resetView();
    await waitFor('the minimap', () => d().executeScript<boolean>(`return !!document.querySelector('.fc-minimap')`));
    await screenshot('minimap');
    const size = await withStore<{ w: number; h: number }>(`const r = document.querySelector('.freecanvas-stage-canvas').getBoundingClientRect(); return { w: r.width, h: r.height };`);
    const m = minimapMapping({ x: 150, y: 150, w: 2950, h: 1950 }, visibleRect({ ox: 0, oy: 0, zoom: 1 }, size.w, size.h));
    const target = { x: 120, y: 80 };
    const expected = fromMinimap(m, target.x, target.y);
    const at = await d().executeScript<{ x: number; y: number }>(`const r = document.querySelector('.fc-minimap').getBoundingClientRect(); return { x: r.left, y: r.top };`);
    await d().actions().move({ x: Math.round(at.x + target.x), y: Math.round(at.y + target.y), origin: Origin.VIEWPORT }).press().release().perform();
    const v = await withStore<{ ox: number; oy: number; zoom: number }>(`return fc.view.get();`);
    expect(v.zoom).toBe(1);
    expect(Math.abs(v.ox + size.w / 2 - expected.x)).toBeLessThan(1 / m.u + 1);
    expect(Math.abs(v.oy + size.h / 2 - expected.y)).toBeLessThan(1 / m.u + 1);
  });

  it('a click on a corner of a square turned 45°, outside its unturned box, selects it', async () => {
    await clearBoard();
    await withStore(`const id = fc.store.addShapeAt('rect', 400, 300, 100, 100); fc.store.updateElement(id, { rotation: 45 }); fc.store.setSelectedId(null);`);
    await resetView();
    // The right corner of the turned square lies at x 470.7; its unturned box ends at 450.
    await click(465, 300);
    await waitFor('the square selected', () => withStore<boolean>(`return fc.store.getSnapshot().selectedId === fc.store.doc.elements[0].id`));
    await click(445, 255);
    await waitFor('nothing selected on the empty corner', () => withStore<boolean>(`return fc.store.getSnapshot().selectedId === null`));
  });

  it('a photo dropped from the strip leaves the board when it leaves the library', async () => {
    await clearBoard();
    const photos = ['a', 'b'].map((n, i) => {
      const p = join(dir, `${n}.jpg`);
      execFileSync('convert', ['-size', `${320 + i * 40}x240`, `xc:${i ? '#cc3344' : '#33aa55'}`, p]);
      return p;
    });
    const ids = await importPhotos(d(), photos);
    await dropThumb(d(), 0, '.freecanvas-stage-canvas');
    await dropThumb(d(), 1, '.freecanvas-stage-canvas');
    await waitFor('two pictures on the board', async () => (await elements()).length === 2);
    expect((await elements()).map((e) => e.imageId).sort()).toEqual([...ids].sort());
    await screenshot('dropped');
    await d().executeScript(`document.querySelector('.shared-image-thumb[data-image-id="' + arguments[0] + '"] .shared-image-remove').click()`, ids[0]);
    await waitFor('the first copy gone', async () => (await elements()).length === 1);
    expect((await elements())[0]!.imageId).toBe(ids[1]);
  });
});
