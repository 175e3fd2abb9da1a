// The free canvas in the real app: boards built through the page's store
// (the tools' own roads live in freeCanvas.e2e.ts), drawn by the stage, and
// exported, relayed and stashed as the sidebar and the library do it; files
// are read back from disk.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, windowScreenshot, type AppSession } from './harness';
import { clickNav, waitForShell } from './shellHelpers';

describe('the free canvas board and its export in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  const d = () => app.driver;

  /** Runs a function of the page's store: `fc` is the automation probe. */
  const withStore = <T>(body: string, ...args: unknown[]) => d().executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);

  /** The stage canvas pixel under a board point, once drawn. */
  const stagePixel = (bx: number, by: number) =>
    withStore<number[]>(
      `const c = document.querySelector('.freecanvas-stage-canvas');
       const v = fc.view.get(); const k = c.width / c.getBoundingClientRect().width;
       const x = Math.round((arguments[0] - v.ox) * v.zoom * k), y = Math.round((arguments[1] - v.oy) * v.zoom * k);
       return [...c.getContext('2d').getImageData(x, y, 1, 1).data];`,
      bx,
      by,
    );

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-freecanvas-'));
    script = join(dir, 'dialogs.json');
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(d());
    await clickNav(d(), '自由画布');
    await waitFor('the free canvas page', () => d().executeScript<boolean>(`return !!window.__VELMORA_TEST__?.freeCanvas && !!document.querySelector('.freecanvas-stage-canvas')`));
  }, 120_000);

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it('draws a shape the store adds, and takes it away on undo', async () => {
    await withStore(`fc.view.set({ ox: 0, oy: 0, zoom: 1 }); fc.store.addShapeAt('rect', 200, 150, 120, 80); fc.store.updateElement(fc.store.doc.elements[0].id, { fillColor: '#ff0000' });`);
    await waitFor('the red shape on the stage', async () => {
      const [r, g, b, a] = await stagePixel(200, 150);
      return r! > 240 && g! < 20 && b! < 20 && a === 255;
    });
    await withStore(`fc.store.undo(); fc.store.undo();`);
    await waitFor('the stage empty again', async () => (await stagePixel(200, 150))[3] === 0);
  });

  it('the stage shows what one pass over the board draws: at first show, after edits across tile edges and after their undo', async () => {
    // Ink that reaches past a naive box: turned thick strokes, a sharp triangle's miter, text running out
    // of its box, arrow heads, dimension labels, a tension-3 connector with its label; spread over the view
    // so that much of it crosses the tiles' edges.
    const ids = await withStore<string[]>(
      `const s = fc.store; s.clearCanvas(); const ids = [];
       for (let i = 0; i < 48; i++) {
         const x = (i % 8) * 170, y = Math.floor(i / 8) * 140, k = i % 6;
         let id;
         if (k === 0) { id = s.addShapeAt('rect', x + 60, y + 50, 110, 70); s.updateElement(id, { rotation: 37, strokeWidth: 14, strokeColor: '#203040' }); }
         else if (k === 1) { id = s.addShapeAt('triangle', x + 60, y + 60, 24, 110); s.updateElement(id, { strokeWidth: 9, strokeColor: '#a02040' }); }
         else if (k === 2) { id = s.addTextAt(x + 60, y + 40, { w: 30, content: 'WWWW 文字说明 text' }); s.updateElement(id, { rotation: -21, fontSize: 26, italic: true, underline: true }); }
         else if (k === 3) { id = s.addLineAt({ x, y: y + 20 }, { x: x + 150, y: y + 110 }); s.updateElement(id, { strokeWidth: 7, arrowStart: true, arrowEnd: true, strokeDash: 'dotted' }); }
         else if (k === 4) { id = s.addDimensionAt({ x, y: y + 60 }, { x: x + 140, y: y + 90 }, { labelText: '长度 ' + i + ' mm', fontSize: 22, tickSize: 40, tickAngle: 30 }); }
         else { id = s.addShapeAt('circle', x + 60, y + 60, 130, 40); s.updateElement(id, { rotation: 64, strokeWidth: 11, strokeColor: '#305020' }); }
         ids.push(id);
       }
       for (let i = 0; i + 7 < 48; i += 5) {
         const c = s.createConnector({ type: 'element', elementId: ids[i], side: 'right' }, { type: 'element', elementId: ids[i + 7], side: 'top' });
         if (c) { s.updateConnector(c, { curveTension: 3, strokeWidth: 5 }); s.setConnectorLabel(c, '连接 ' + i); }
       }
       // Undo and redo end the history's burst: each edit below is a step of its own.
       s.undo(); s.redo(); s.setSelectedId(null);
       fc.view.set({ ox: -13.37, oy: -7.71, zoom: 0.83 });
       return ids;`,
    );
    // The worst pixel, colour weighted by alpha. A path's antialiasing differs by up to about 45 levels
    // between canvases of other sizes (a sheet a pixel larger than the view); ink missing, cut at a
    // tile's edge or left stale is off by far more (a stroke's inside by 255).
    const worstAfter = async (body: string, ...args: unknown[]) =>
      (await withStore<{ worst: number }>(`${body}; fc.stage.current.painter.drawNow(); return fc.bench.onePassDiff();`, ...args)).worst;
    expect(await worstAfter(`fc.stage.current.painter.drawNow(true)`)).toBeLessThan(128);
    const edits = [
      ['a thick turned rectangle turned further and moved', { rotation: 81, x: 512 }, 0],
      ['a triangle made sharper', { w: 12, h: 150, strokeWidth: 15 }, 1],
      ['a text given more than fits', { content: 'WWWWWWWWWWWWWW 很长很长的一段文字会溢出', fontSize: 34 }, 2],
      ['a dimension line with a larger label', { labelText: '一段更长的尺寸标注 123 mm', fontSize: 30, labelOffset: 40 }, 4],
    ] as const;
    for (const [what, patch, nth] of edits) {
      const id = ids[nth + 6 * 3];
      const edited = await worstAfter(`fc.store.updateElement(arguments[0], arguments[1])`, id, patch);
      const undone = await worstAfter(`fc.store.undo()`);
      expect({ what, edited: edited < 128, undone: undone < 128 }).toEqual({ what, edited: true, undone: true });
    }
    await withStore(`fc.store.clearCanvas(); fc.view.set({ ox: 0, oy: 0, zoom: 1 });`);
  });

  const out = () => join(dir, 'out');
  const files = (folder: string) => (existsSync(folder) ? readdirSync(folder).sort() : []);
  const identify = (path: string, format: string) => execFileSync('identify', ['-format', format, path]).toString();
  const pixel = (path: string, x: number, y: number) => {
    const f = (c: string) => `%[fx:int(255*p{${x},${y}}.${c})]`;
    return execFileSync('convert', [path, '-format', `${f('r')},${f('g')},${f('b')},${f('a')}`, 'info:']).toString().split(',').map(Number);
  };

  const near = (got: number[], want: number[]) => got.slice(0, 3).every((v, i) => Math.abs(v - want[i]!) <= 12);

  /** Width and height from a JPEG's frame header. */
  const jpegSize = (path: string): [number, number] => {
    const bytes = readFileSync(path);
    for (let i = 2; i + 9 < bytes.length; ) {
      const marker = bytes[i + 1]!;
      const length = bytes.readUInt16BE(i + 2);
      if (marker >= 0xc0 && marker <= 0xc2) return [bytes.readUInt16BE(i + 7), bytes.readUInt16BE(i + 5)];
      i += 2 + length;
    }
    throw new Error('no frame header');
  };

  /** A fresh board holding what `build` adds (the page's store), and the export settings given. */
  const freshBoard = async (build: string, settings: Record<string, unknown>, extra: Record<string, unknown>) => {
    await withStore(`fc.store.clearCanvas(); ${build}`);
    await withStore(
      `fc.setExportSettings(arguments[0]); fc.setExtra(arguments[1]);`,
      { format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: out(), ...settings },
      { marginPercent: 2, bg: { kind: 'transparent' }, ...extra },
    );
  };

  const dialogOpen = () => d().executeScript<boolean>(`return !!document.querySelector('.freecanvas-export-dialog')`);
  const sizeLabel = () => d().executeScript<string>(`return document.querySelector('.freecanvas-export-size')?.textContent ?? ''`);
  const dialogMessage = () => d().executeScript<string>(`return document.querySelector('.freecanvas-export-message')?.textContent ?? ''`);

  /** Opens the dialog from the sidebar's "导出画布". */
  const openDialog = async () => {
    await waitFor('an idle sidebar', () => d().executeScript<boolean>(`const b = document.querySelector('.processing-button--current'); return !!b && !b.disabled;`));
    await d().executeScript(`document.querySelector('.processing-button--current').click()`);
    await waitFor('the export dialog', dialogOpen);
  };

  const typeWidth = async (text: string) => {
    const field = await d().findElement({ css: '.freecanvas-export-width' });
    await field.clear();
    await field.sendKeys(text, Key.ENTER);
  };

  const confirm = () => d().executeScript(`document.querySelector('.freecanvas-export-foot .primary').click()`);

  it('content 1000 × 500 at margin 20 %: 1400 × 700 with transparent corners, then width 700 beside it as (1)', async () => {
    await freshBoard(`fc.store.addShapeAt('rect', 500, 250, 1000, 500); fc.store.updateElement(fc.store.doc.elements[0].id, { fillColor: '#ff0000' });`, {}, { marginPercent: 20 });
    await openDialog();
    expect(await sizeLabel()).toBe('预览（1400 × 700 px）');
    // Whatever the export's pace, the dialog is seen exporting at least once before it closes.
    await d().executeScript(
      `const seen = () => {
         const status = document.querySelector('.freecanvas-export-status');
         const button = document.querySelector('.freecanvas-export-foot .primary');
         if (status?.textContent === '正在导出…' && button?.disabled) window.__fcExportingSeen = true;
       };
       window.__fcExportingSeen = false;
       window.__fcExportingWatch = new MutationObserver(seen);
       window.__fcExportingWatch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });`,
    );
    await confirm();
    await waitFor('the dialog closed', async () => !(await dialogOpen()), 120_000);
    expect(await d().executeScript<boolean>(`window.__fcExportingWatch.disconnect(); return window.__fcExportingSeen;`)).toBe(true);
    expect(files(out())).toEqual(['自由画布_画布.png']);
    const first = join(out(), '自由画布_画布.png');
    expect(identify(first, '%wx%h')).toBe('1400x700');
    expect(pixel(first, 3, 3)[3]).toBe(0);
    expect(pixel(first, 700, 350)).toEqual([255, 0, 0, 255]);

    await openDialog();
    await typeWidth('700');
    await waitFor('the 700 px preview', async () => (await sizeLabel()) === '预览（700 × 350 px）');
    await confirm();
    await waitFor('the second file', () => files(out()).length === 2, 120_000);
    expect(files(out())).toEqual(['自由画布_画布(1).png', '自由画布_画布.png']);
    expect(identify(join(out(), '自由画布_画布(1).png'), '%wx%h')).toBe('700x350');
  });

  it('a folder that is a file: "导出失败：" in the dialog, which stays open', async () => {
    const notAFolder = join(dir, 'plain-file');
    writeFileSync(notAFolder, 'x');
    await freshBoard(`fc.store.addShapeAt('rect', 50, 50, 100, 100);`, { outputFolder: notAFolder }, {});
    await openDialog();
    await confirm();
    await waitFor('the failure', async () => (await dialogMessage()).startsWith('导出失败：'), 120_000);
    expect(await dialogOpen()).toBe(true);
    await d().executeScript(`document.querySelector('.freecanvas-export-close').click()`);
  });

  it('a board too tall for JPEG is written scaled down to the side limit, and not blank', async () => {
    const folder = join(dir, 'tall');
    await freshBoard(
      `fc.store.addShapeAt('rect', 100, 10000, 200, 20000); fc.store.updateElement(fc.store.doc.elements[0].id, { fillColor: '#ff0000' });`,
      { format: 'jpg', quality: 90, outputFolder: folder },
      { marginPercent: 0, bg: { kind: 'solid', color: '#ffffff' } },
    );
    await openDialog();
    // At its natural size the board is scaled down to 16383 high, and the label says so.
    expect(await sizeLabel()).toBe('预览（164 × 16383 px）已按上限缩小');
    // A typed width is held to what the format allows for this aspect.
    await typeWidth('20000');
    await waitFor('the width held to the limit', async () => (await sizeLabel()) === '预览（163 × 16300 px）');
    await confirm();
    await waitFor('the dialog closed', async () => !(await dialogOpen()), 180_000);
    expect(files(folder)).toEqual(['自由画布_画布.jpg']);
    const file = join(folder, '自由画布_画布.jpg');
    expect(jpegSize(file)).toEqual([163, 16300]);
    // ImageMagick's policy refuses pictures this tall: read it decoded at 1/8.
    const small = join(folder, 'small.png');
    execFileSync('convert', ['-define', 'jpeg:size=21x2038', file, '-sample', '21x2038!', small]);
    const [r, g, b] = pixel(small, 10, 1019);
    expect(r).toBeGreaterThan(230);
    expect(Math.max(g!, b!)).toBeLessThan(30);
  });

  it('a tension-3 connector: its bulge and label lie inside the export, margins intact all round', async () => {
    const folder = join(dir, 'curve');
    await freshBoard(
      `const a = fc.store.addShapeAt('rect', 0, 0, 100, 100); const b = fc.store.addShapeAt('rect', 800, 0, 100, 100);
       const c = fc.store.createConnector({ type: 'element', elementId: a, side: 'right' }, { type: 'element', elementId: b, side: 'left' });
       fc.store.updateConnector(c, { curveTension: 3, labelOverride: '一条很长的连线标签 label', strokeWidth: 4 });`,
      { outputFolder: folder },
      { marginPercent: 5 },
    );
    await openDialog();
    await confirm();
    await waitFor('the file', () => files(folder).length === 1, 120_000);
    const file = join(folder, files(folder)[0]!);
    const [w, h] = identify(file, '%w %h').split(' ').map(Number);
    // The drawing's own box (ImageMagick's trim box) keeps clear of every edge.
    const [tw, th, tx, ty] = execFileSync('convert', [file, '-format', '%@', 'info:']).toString().match(/\d+/g)!.map(Number);
    expect(tx).toBeGreaterThan(0);
    expect(ty).toBeGreaterThan(0);
    expect(tx! + tw!).toBeLessThan(w!);
    expect(ty! + th!).toBeLessThan(h!);
  });

  it('pictures are read at their drawn size; a damaged one is the placeholder and counted', async () => {
    const folder = join(dir, 'pictures');
    const photos = join(dir, 'photos');
    mkdirSync(photos, { recursive: true });
    // A JPEG the host decodes reduced, one stored turned (EXIF 6: 600 × 400 stored, upright 400 × 600, blue on top),
    // a PNG the web view decodes, and a JPEG cut short.
    execFileSync('convert', ['-size', '1200x800', 'xc:#1e64c8', '-quality', '92', join(photos, 'blue.jpg')]);
    execFileSync('convert', ['-size', '300x400', 'xc:#e03131', '-size', '300x400', 'xc:#1e64c8', '+append', '-quality', '92', join(photos, 'turned.jpg')]);
    execFileSync('exiftool', ['-overwrite_original', '-Orientation=6', '-n', join(photos, 'turned.jpg')]);
    execFileSync('convert', ['-size', '800x600', 'xc:#2b8a3e', join(photos, 'green.png')]);
    execFileSync('convert', ['-size', '800x600', 'xc:#f08c00', join(photos, 'orange.png')]);
    const whole = readFileSync(join(photos, 'blue.jpg'));
    const cut = whole.subarray(0, Math.floor(whole.length / 2));
    writeFileSync(join(photos, 'cut.jpg'), cut);
    // Then the same as pasted bytes: a cut JPEG, and a whole PNG beside it.
    await freshBoard(
      `const disk = (p) => 'app://localhost/@disk/' + encodeURIComponent(p);
       const place = (picture, w, h, x) => { const id = fc.store.addImageFromShared({ imageId: '', naturalW: w, naturalH: h, ...picture }, { x: x + 100, y: 75 }); fc.store.updateElement(id, { x, y: 0, w: 200, h: 150 }); };
       const folder = ${JSON.stringify(photos)};
       place({ src: disk(folder + '/blue.jpg') }, 1200, 800, 0);
       place({ src: disk(folder + '/turned.jpg') }, 400, 600, 300);
       place({ src: disk(folder + '/green.png') }, 800, 600, 600);
       place({ src: disk(folder + '/cut.jpg') }, 1200, 800, 900);
       place({ src: '', blob: new Blob([new Uint8Array(${JSON.stringify([...cut])})], { type: 'image/jpeg' }) }, 1200, 800, 1200);
       place({ src: '', blob: new Blob([new Uint8Array(${JSON.stringify([...readFileSync(join(photos, 'orange.png'))])})], { type: 'image/png' }) }, 800, 600, 1500);
       fc.store.setSelectedId(null); fc.view.set({ ox: 0, oy: 0, zoom: 0.4 });`,
      { outputFolder: folder },
      { marginPercent: 0 },
    );
    // The stage fails the pasted cut JPEG too (the placeholder), and draws the whole one.
    const srcs = await withStore<string[]>(`return fc.store.doc.elements.map((e) => e.src);`);
    await waitFor('the pasted pictures read', () => withStore<boolean>(`return fc.pictures.hasFailed(arguments[0])`, srcs[4]));
    expect(await withStore<boolean>(`return fc.pictures.hasFailed(arguments[0])`, srcs[5])).toBe(false);
    await waitFor('the pasted cut JPEG as the placeholder on the stage', async () => (await stagePixel(1300, 75)).join() === [0xdf, 0xe6, 0xef, 255].join());
    await waitFor('the pasted PNG drawn on the stage', async () => near(await stagePixel(1600, 75), [0xf0, 0x8c, 0x00]));
    await openDialog();
    await confirm();
    await waitFor('the file', () => files(folder).length === 1, 120_000);
    await waitFor('the hint', () => d().executeScript<boolean>(`return document.querySelector('.hint-toast-text')?.textContent === '2 张图片读取失败，已用占位色代替'`), 30_000);
    const file = join(folder, files(folder)[0]!);
    expect(identify(file, '%wx%h')).toBe('1700x150');
    expect(near(pixel(file, 100, 75), [0x1e, 0x64, 0xc8])).toBe(true);
    // The turned photo stands upright: red above, blue below (cover crops its middle).
    expect(near(pixel(file, 400, 20), [0xe0, 0x31, 0x31])).toBe(true);
    expect(near(pixel(file, 400, 130), [0x1e, 0x64, 0xc8])).toBe(true);
    expect(near(pixel(file, 700, 75), [0x2b, 0x8a, 0x3e])).toBe(true);
    // The cut JPEG is not drawn from what could be read of it.
    expect(pixel(file, 1000, 75)).toEqual([0xdf, 0xe6, 0xef, 255]);
    expect(pixel(file, 1300, 75)).toEqual([0xdf, 0xe6, 0xef, 255]);
    expect(near(pixel(file, 1600, 75), [0xf0, 0x8c, 0x00])).toBe(true);
  });

  it('relay adds "自由画布_接力.png" to the relay library', async () => {
    await freshBoard(`fc.store.addShapeAt('rect', 50, 50, 100, 100);`, {}, {});
    const names = await withStore<string[]>(`return await fc.relay();`);
    expect(names).toContain('自由画布_接力.png');
  });

  it.skipIf(!process.env.VELMORA_SCREENSHOTS)('screenshots: every element kind, connectors, a group, the export dialog', async () => {
    const shots = process.env.VELMORA_SCREENSHOTS!;
    mkdirSync(shots, { recursive: true });
    const shoot = async (name: string) => {
      await d().executeAsyncScript(`const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))`);
      writeFileSync(join(shots, `freecanvas-${name}.png`), Buffer.from(await windowScreenshot(d()), 'base64'));
    };
    await withStore(`fc.store.clearCanvas(); fc.view.set({ ox: -60, oy: -60, zoom: 1 });`);
    await d().executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const fc = window.__VELMORA_TEST__.freeCanvas; const s = fc.store;
       const c = new OffscreenCanvas(400, 300); const g = c.getContext('2d');
       const grad = g.createLinearGradient(0, 0, 400, 300); grad.addColorStop(0, '#2e86de'); grad.addColorStop(1, '#f6b93b');
       g.fillStyle = grad; g.fillRect(0, 0, 400, 300); g.fillStyle = '#fff'; g.font = 'bold 60px sans-serif'; g.fillText('照片', 140, 170);
       c.convertToBlob({ type: 'image/png' }).then((blob) => {
         const img = s.addImageFromShared({ src: '', blob, imageId: '', naturalW: 400, naturalH: 300 }, { x: 160, y: 120 });
         s.updateElement(img, { w: 320, h: 240, x: 0, y: 0, strokeWidth: 3, strokeColor: '#e24b4a', borderRadius: 12 });
         const m1 = s.addAnnotationAt(img, 'box', 0.3, 0.4, { w: 0.3, h: 0.25 });
         s.addAnnotationAt(img, 'point', 0.75, 0.7);
         s.addAnnotationAt(img, 'circle', 0.7, 0.3, { r: 0.1 });
         const t = s.addTextAt(560, 60, { w: 220, content: '自由画布 Free canvas\\n第二行文字' });
         s.updateElement(t, { bgColor: '#fff3bf', borderRadius: 8, strokeWidth: 1, strokeColor: '#f08c00', bold: true });
         const v = s.addTextAt(860, 130, { w: 40, h: 200, content: '竖排文字' });
         s.updateElement(v, { direction: 'vertical', h: 200, color: '#5f3dc4' });
         const r = s.addShapeAt('rect', 480, 330, 160, 90); s.updateElement(r, { borderRadius: 16, fillColor: '#d3f9d8', strokeWidth: 2, strokeColor: '#2b8a3e', rotation: 12 });
         const e = s.addShapeAt('circle', 700, 330, 120, 90); s.updateElement(e, { fillColor: '#ffe3e3' });
         const tri = s.addShapeAt('triangle', 880, 350, 110, 100); s.updateElement(tri, { fillColor: '#e7f5ff', strokeWidth: 2, strokeColor: '#1c7ed6', borderRadius: 10 });
         const l = s.addLineAt({ x: 20, y: 330 }, { x: 300, y: 420 }); s.updateElement(l, { arrowEnd: true, arrowStart: true, strokeWidth: 3, strokeDash: 'dashed' });
         const l2 = s.addLineAt({ x: 20, y: 460 }, { x: 300, y: 460 }); s.updateElement(l2, { strokeDash: 'dotted', strokeWidth: 4 });
         s.addDimensionAt({ x: 400, y: 470 }, { x: 800, y: 470 }, { labelText: '400 mm' });
         s.createConnector({ type: 'element', elementId: img, side: 'right' }, { type: 'element', elementId: t, side: 'left' });
         const c2 = s.createConnector({ type: 'annotation', imageElementId: img, annotationId: m1, side: 'bottom' }, { type: 'element', elementId: r, side: 'left' });
         s.updateConnector(c2, { labelOverride: '标注连线', curveTension: 2 });
         s.createConnector({ type: 'element', elementId: e, side: 'right' }, { type: 'element', elementId: tri, side: 'left' });
         s.groupElements([e, tri]);
         s.setSelectedId(r);
         done();
       });`,
    );
    await waitFor('the picture drawn', () => withStore<boolean>(`return fc.pictures.size > 0`));
    await shoot('board');
    await openDialog();
    await shoot('export-dialog');
    await d().executeScript(`document.querySelector('.freecanvas-export-close').click()`);
  });
});
