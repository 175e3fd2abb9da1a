// The watermark renderer on the web view's real canvas: what a photographer
// sees in the exported file, including fonts and colour emoji.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor } from './harness';
let app;
beforeAll(async () => {
    app = await launchApp();
    await waitFor('watermark probe', () => app.driver.executeScript('return !!(window.__VELMORA_TEST__ && window.__VELMORA_TEST__.watermark)'));
});
afterAll(async () => {
    await app?.stop();
});
// Page-side helpers, defined once per script: a flat photo, pixel reads and
// the three targets the batch can draw on.
const PAGE_HELPERS = `
const WM = window.__VELMORA_TEST__.watermark;
function flatPhoto(w, h, colour) {
  const c = new OffscreenCanvas(w, h);
  const x = c.getContext('2d');
  x.fillStyle = colour;
  x.fillRect(0, 0, w, h);
  return c;
}
function pixelsOf(canvas) {
  return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
}
async function renderOn(target, photo, layers) {
  if (target === 'page') {
    const c = document.createElement('canvas');
    await WM.renderWatermarkLayers(c, photo, layers);
    return { w: c.width, h: c.height, data: pixelsOf(c) };
  }
  if (target === 'offscreen') {
    const c = new OffscreenCanvas(1, 1);
    await WM.renderWatermarkLayers(c, photo, layers);
    return { w: c.width, h: c.height, data: pixelsOf(c) };
  }
  const blob = await photo.convertToBlob({ type: 'image/png' });
  const worker = WM.createWorker();
  try {
    const out = await worker.render(blob, layers, 'image/png', 1);
    const bmp = await createImageBitmap(new Blob([out.bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bmp.width, bmp.height);
    c.getContext('2d').drawImage(bmp, 0, 0);
    return { w: c.width, h: c.height, data: pixelsOf(c) };
  } finally {
    worker.terminate();
  }
}
`;
async function inPage(body, arg = null) {
    const reply = await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
     const arg = arguments[0];
     ${PAGE_HELPERS}
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String((e && e.stack) || e) }));`, arg);
    if (!reply.ok)
        throw new Error(reply.error);
    return reply.value;
}
const baseLayer = { id: 'e2e', visible: true, type: 'text', fontFamily: 'Arial', color: '#000000', opacity: 1, rotation: 0, fontSizePercent: 8, xOffsetPercent: 0, yOffsetPercent: 0 };
describe.each(['page', 'offscreen', 'worker'])('on a %s canvas', (target) => {
    it('a text layer on a grey photo darkens its own box and leaves the rest untouched', async () => {
        const layer = { ...baseLayer, text: 'Velmora\nWM', position: 'bottom-right', xOffsetPercent: 3, yOffsetPercent: 4 };
        const r = await inPage(`const photo = flatPhoto(800, 500, '#808080');
       const out = await renderOn(arg.target, photo, [arg.layer]);
       const box = WM.computeWatermarkBox(arg.layer, 800, 500);
       let inside = 0, outside = 0, lighter = 0;
       for (let y = 0; y < out.h; y++) for (let x = 0; x < out.w; x++) {
         const i = (y * out.w + x) * 4;
         const v = out.data[i];
         if (v > 128) lighter++;
         if (v === 128 && out.data[i + 1] === 128 && out.data[i + 2] === 128) continue;
         // Antialiasing may reach a pixel past the measured ink.
         const inBox = x >= box.x - 2 && x <= box.x + box.width + 2 && y >= box.y - 2 && y <= box.y + box.height + 2;
         if (inBox) inside++; else outside++;
       }
       return { inside, outside, lighter, box };`, { target, layer });
        expect(r.box.x + r.box.width).toBeCloseTo(800 - 24, 0);
        expect(r.inside).toBeGreaterThan(2000);
        expect(r.outside).toBe(0);
        expect(r.lighter).toBe(0);
    });
    it('a tiled layer draws the expected number of separated marks', async () => {
        const layer = { ...baseLayer, text: 'H', position: 'tile', tileCols: 4, tileRows: 3, fontSizePercent: 6 };
        const marks = await inPage(`const out = await renderOn(arg.target, flatPhoto(600, 400, '#ffffff'), [arg.layer]);
       const dark = new Uint8Array(out.w * out.h);
       for (let i = 0; i < dark.length; i++) dark[i] = out.data[i * 4] < 160 ? 1 : 0;
       let count = 0;
       const stack = [];
       for (let s = 0; s < dark.length; s++) {
         if (!dark[s]) continue;
         count++;
         dark[s] = 0;
         stack.push(s);
         while (stack.length) {
           const p = stack.pop(), x = p % out.w, y = (p - x) / out.w;
           for (const [dx, dy] of [[1,0],[-1,0],[0,1],[0,-1],[1,1],[-1,-1],[1,-1],[-1,1]]) {
             const nx = x + dx, ny = y + dy;
             if (nx < 0 || ny < 0 || nx >= out.w || ny >= out.h) continue;
             const q = ny * out.w + nx;
             if (dark[q]) { dark[q] = 0; stack.push(q); }
           }
         }
       }
       return count;`, { target, layer });
        expect(marks).toBe(12);
    });
    it('a colour emoji renders in colour', async () => {
        const layer = { ...baseLayer, text: '😀', position: 'center', fontSizePercent: 20 };
        const coloured = await inPage(`const out = await renderOn(arg.target, flatPhoto(400, 300, '#ffffff'), [arg.layer]);
       let n = 0;
       for (let i = 0; i < out.data.length; i += 4) {
         const r = out.data[i], g = out.data[i + 1], b = out.data[i + 2];
         if (Math.max(r, g, b) - Math.min(r, g, b) > 80) n++;
       }
       return n;`, { target, layer });
        expect(coloured).toBeGreaterThan(500);
    });
});
describe('fonts', () => {
    // Each built-in family must draw exactly what the installed font it is
    // mapped to draws; a family that does not resolve falls back to monospace.
    it.each([
        ['Arial', 'Liberation Sans', 'Hamburgefonstiv 0123'],
        ['Times New Roman', 'Liberation Serif', 'Hamburgefonstiv 0123'],
        ['Georgia', 'Liberation Serif', 'Hamburgefonstiv 0123'],
        ['Courier New', 'Liberation Mono', 'Hamburgefonstiv 0123'],
        ['Microsoft YaHei', 'Noto Sans CJK SC', '骨直誤 水印'],
        ['微软雅黑', 'Noto Sans CJK SC', '骨直誤 水印'],
        ['SimHei', 'Noto Sans CJK SC', '骨直誤 水印'],
        ['黑体', 'Noto Sans CJK SC', '骨直誤 水印'],
        ['SimSun', 'Noto Serif CJK SC', '骨直誤 水印'],
        ['宋体', 'Noto Serif CJK SC', '骨直誤 水印'],
    ])('%s draws with %s glyphs', async (family, installed, text) => {
        const r = await inPage(`function draw(fam) {
         const layer = { id: 'f', visible: true, type: 'text', text: arg.text, fontFamily: fam, color: '#000000', opacity: 1, rotation: 0, fontSizePercent: 6, position: 'center', xOffsetPercent: 0, yOffsetPercent: 0 };
         return renderOn('offscreen', flatPhoto(600, 120, '#ffffff'), [layer]);
       }
       const a = await draw(arg.family + ', monospace');
       const b = await draw(arg.installed);
       const c = await draw('No Such Family Velmora, monospace');
       const eq = (x, y) => x.data.length === y.data.length && x.data.every((v, i) => v === y.data[i]);
       let inked = 0;
       for (let i = 0; i < a.data.length; i += 4) if (a.data[i] < 128) inked++;
       return { same: eq(a, b), differsFromFallback: !eq(a, c), inked };`, { family, installed, text });
        expect(r.inked).toBeGreaterThan(300);
        expect(r.same).toBe(true);
        expect(r.differsFromFallback).toBe(true);
    });
    it('Chinese text renders with Simplified Chinese glyph forms, not Japanese', async () => {
        const r = await inPage(`const draw = (fam) => renderOn('offscreen', flatPhoto(300, 120, '#ffffff'), [{ id: 'c', visible: true, type: 'text', text: '骨直', fontFamily: fam, color: '#000000', opacity: 1, fontSizePercent: 20, position: 'center', xOffsetPercent: 0, yOffsetPercent: 0 }]);
       const yahei = await draw('Microsoft YaHei');
       const sc = await draw('Noto Sans CJK SC');
       const jp = await draw('Noto Sans CJK JP');
       const eq = (x, y) => x.data.every((v, i) => v === y.data[i]);
       return { sc: eq(yahei, sc), jp: eq(yahei, jp) };`);
        expect(r).toEqual({ sc: true, jp: false });
    });
});
