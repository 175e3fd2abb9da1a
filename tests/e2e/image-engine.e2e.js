// The image engine in the real web view: planned sizes and pixels after each
// step of the pipeline, transparent corners of a circular clip in a PNG, and
// the pipeline worker, the page road and the single-thread pipeline
// byte-identical.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { adjustPixels } from '../../web/adjust/engine/adjustments';
import { defaultAdjustments } from '../../web/adjust/engine/config';
import { launchApp, waitFor } from './harness';
let app;
beforeAll(async () => {
    app = await launchApp({ windowManager: false });
    await app.driver.manage().setTimeouts({ script: 120_000 });
    await waitFor('the engine probe', () => app.driver.executeScript('return !!window.__VELMORA_TEST__?.imageEngine'));
});
afterAll(async () => {
    await app?.stop();
});
/** Runs `body` (an async function body with `E` = the engine probe) in the page. */
async function inPage(body, ...args) {
    const r = await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     const E = window.__VELMORA_TEST__.imageEngine;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`, ...args);
    if (!r.ok)
        throw new Error(r.error);
    return r.value;
}
// A 300 × 200 source: three vertical bands (x < 100, < 200, ≥ 200), each with
// a different colour above and below y = 100.
const COLOURS = {
    'A-top': [200, 40, 40],
    'A-bottom': [40, 200, 60],
    'B-top': [50, 60, 210],
    'B-bottom': [230, 220, 30],
    'C-top': [20, 180, 190],
    'C-bottom': [150, 60, 170],
};
const MAKE_SOURCE = `
  const colours = args[0];
  const src = document.createElement('canvas');
  src.width = 300; src.height = 200;
  const sctx = src.getContext('2d');
  ['A', 'B', 'C'].forEach((band, i) => ['top', 'bottom'].forEach((half, j) => {
    const [r, g, b] = colours[band + '-' + half];
    sctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    sctx.fillRect(i * 100, j * 100, 100, 100);
  }));
  const blob = await new Promise((res) => src.toBlob(res, 'image/png'));
  const img = new Image();
  img.src = URL.createObjectURL(blob);
  await img.decode();
  const pixelAt = (canvas, x, y) => Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data);
`;
const FILTER = { brightness: 90, contrast: 120, saturate: 130 };
const filtered = (c) => {
    const px = new Uint8ClampedArray([...c, 255]);
    adjustPixels(px, 1, 1, { ...defaultAdjustments, ...FILTER });
    return [...px];
};
const FILTER_FULL = { ...defaultAdjustments, ...FILTER };
const colour = (name) => [...COLOURS[name], 255];
const stages = [
    {
        name: 'rotation 90° swaps the sides',
        config: { rotation: 90 },
        size: [200, 300],
        points: [[10, 50, colour('A-bottom')], [190, 250, colour('C-top')], [190, 50, colour('A-top')]],
    },
    {
        name: 'rectifying the middle 80 % enlarges it',
        config: { rotation: 90, perspectiveCorners: { tl: { x: 0.1, y: 0.1 }, tr: { x: 0.9, y: 0.1 }, br: { x: 0.9, y: 0.9 }, bl: { x: 0.1, y: 0.9 } } },
        size: [200, 300],
        points: [[10, 50, colour('A-bottom')], [190, 250, colour('C-top')], [0, 0, colour('A-bottom')]],
    },
    {
        name: 'a manual 10 px trim on every side',
        config: { edgeTrim: { enabled: true, mode: 'manual', top: 10, right: 10, bottom: 10, left: 10 } },
        size: [180, 280],
        points: [[10, 50, colour('A-bottom')], [170, 240, colour('C-top')]],
    },
    {
        name: 'a centred 1:1 crop',
        config: { mode: 'crop', width: 100, height: 100 },
        size: [100, 100],
        points: [[7, 7, colour('A-bottom')], [92, 92, colour('C-top')], [7, 50, colour('B-bottom')], [92, 7, colour('A-top')]],
    },
    {
        name: 'the filter',
        config: { adjustments: { ...defaultAdjustments, ...FILTER } },
        size: [100, 100],
        points: [[7, 7, filtered(COLOURS['A-bottom'])], [92, 92, filtered(COLOURS['C-top'])], [7, 50, filtered(COLOURS['B-bottom'])]],
    },
    {
        name: 'an inner 5 px border ("expand" in crop mode is drawn inside)',
        config: { borderEnabled: true, borderWidth: 5, borderMode: 'expand', borderColor: { type: 'solid', color: '#ff0000' } },
        size: [100, 100],
        points: [[2, 2, [255, 0, 0, 255]], [97, 50, [255, 0, 0, 255]], [7, 7, filtered(COLOURS['A-bottom'])], [92, 92, filtered(COLOURS['C-top'])]],
    },
];
describe('the pipeline in the real web view', () => {
    // Each stage adds its step to all the earlier ones.
    const cumulative = stages.map((s, i) => ({ ...s, config: Object.assign({}, ...stages.slice(0, i + 1).map((x) => x.config)) }));
    it.each(cumulative)('$name: planned size and pixels, on the page and in workers', async ({ config, size, points }) => {
        const got = await inPage(`${MAKE_SOURCE}
       const config = { ...E.config.defaultModifierConfig(), ...args[1] };
       const points = args[2];
       const onWorkers = await E.ImageModifier.modifyImage(img, config);
       const onPage = E.ImageModifier.resizeImage(document.createElement('canvas'), img, 300, 200, config);
       return [['workers', onWorkers], ['page', onPage]].map(([way, c]) => ({ way, size: [c.width, c.height], pixels: points.map(([x, y]) => pixelAt(c, x, y)) }));`, COLOURS, config, points);
        for (const run of got) {
            expect(run.size, run.way).toEqual(size);
            run.pixels.forEach((px, i) => expect(px, `${run.way} at ${points[i][0]},${points[i][1]}`).toEqual(points[i][2]));
        }
    });
    it('a neutral configuration gives a copy at the source size, and an oversized output fails with its reason', async () => {
        const r = await inPage(`${MAKE_SOURCE}
       const out = await E.ImageModifier.modifyImageFromCanvas(src, E.config.defaultModifierConfig());
       let error = '';
       try { await E.ImageModifier.modifyImageFromCanvas(src, { ...E.config.defaultModifierConfig(), width: 20000, height: 20000 }); }
       catch (e) { error = e.message; }
       return { size: [out.width, out.height], same: out !== src && pixelAt(out, 150, 50).join() === pixelAt(src, 150, 50).join(), error };`, COLOURS);
        expect(r.size).toEqual([300, 200]);
        expect(r.same).toBe(true);
        expect(r.error).toContain('20000 × 20000');
    });
});
it('circular clipping leaves transparent corners in the PNG', async () => {
    const r = await inPage(`${MAKE_SOURCE}
     const out = await E.ImageModifier.modifyImage(img, { ...E.config.defaultModifierConfig(), circleMode: true, borderEnabled: true, borderWidth: 0 });
     const png = await E.encodeImage(out, 'image/png', 1);
     const back = new Image();
     back.src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
     await back.decode();
     const c = document.createElement('canvas'); c.width = back.naturalWidth; c.height = back.naturalHeight;
     c.getContext('2d').drawImage(back, 0, 0);
     const a = (x, y) => pixelAt(c, x, y)[3];
     return { size: [c.width, c.height], alpha: { tl: a(0, 0), tr: a(299, 0), br: a(299, 199), bl: a(0, 199), centre: a(150, 100), top: a(150, 2), left: a(2, 100) } };`, COLOURS);
    expect(r.size).toEqual([300, 200]);
    expect(r.alpha).toEqual({ tl: 0, tr: 0, br: 0, bl: 0, centre: 255, top: 255, left: 255 });
});
// Every step on at once, with a skewed warp, a blur, a source with
// translucent pixels and both kinds of source: the pipeline worker (on
// OffscreenCanvas, kernels on its own workers), the page road it falls back
// to, and the single-thread pipeline must agree to the byte.
const SKEW = { tl: { x: 0.05, y: 0.1 }, tr: { x: 0.97, y: 0 }, br: { x: 0.9, y: 0.93 }, bl: { x: 0, y: 1.05 } };
const ADJUST = { brightness: 110, contrast: 125, saturate: 80, grayscale: 10, sepia: 20, blur: 4.5, temperature: -30 };
const EVERY_STEP = {
    rotation: 90,
    perspectiveCorners: SKEW,
    edgeTrim: { enabled: true, mode: 'manual', top: 7, right: 3, bottom: 11, left: 5 },
    width: 377,
    preserveAspectRatio: true,
    adjustments: ADJUST,
    borderEnabled: true,
    borderWidth: 13,
    borderMode: 'expand',
};
// An opaque result comes back as rows, a translucent one as a bitmap: both ways are covered.
const roads = [
    {
        name: 'an opaque source with every step and a square border grown outwards',
        source: 'canvas',
        opaque: true,
        config: { ...EVERY_STEP, borderColor: '#204060' },
    },
    { name: 'warp and adjustments', source: 'canvas', config: { perspectiveCorners: SKEW, perspectiveStyle: 'skew', adjustments: ADJUST } },
    {
        name: 'rotation, warp, trim, resize, adjustments and a rounded gradient border grown outwards',
        source: 'canvas',
        config: {
            ...EVERY_STEP,
            borderRadius: 40,
            borderColor: { type: 'gradient', gradType: 'linear', angle: 30, stops: [{ pos: 0, color: '#1a73e8' }, { pos: 100, color: '#e8f0fe' }] },
        },
    },
    {
        name: 'a 270° turn, a centred crop with an offset and an inner rounded border',
        source: 'image',
        config: { rotation: 270, mode: 'crop', width: 300, height: 200, yOffset: 20, adjustments: ADJUST, borderEnabled: true, borderWidth: 9, borderRadius: 25, borderColor: '#ff0066' },
    },
    { name: 'automatic trim and a circular clip', source: 'image', config: { rotation: 180, edgeTrim: { enabled: true }, circleMode: true } },
];
it.each(roads)('$name ($source): pipeline worker (canvas and rows), page road and single thread are byte-identical', async ({ source, opaque, config }) => {
    const r = await inPage(`const w = 641, h = 479;
     const src = document.createElement('canvas'); src.width = w; src.height = h;
     const ctx = src.getContext('2d');
     const data = ctx.createImageData(w, h);
     let s = 12345;
     // Noise, a white margin for the automatic trim, and a translucent corner.
     for (let i = 0; i < data.data.length; i++) {
       s = (s * 1103515245 + 12345) & 0x7fffffff;
       const p = i >> 2, x = p % w, y = (p / w) | 0;
       data.data[i] = y < 30 ? 255 : (i & 3) === 3 ? (x < 90 && y > 400 && !args[2] ? 64 + (s >> 8) % 128 : 255) : (s >> 8) & 255;
     }
     ctx.putImageData(data, 0, 0);
     let input = src;
     if (args[0] === 'image') {
       const blob = await new Promise((res) => src.toBlob(res, 'image/png'));
       input = new Image();
       input.src = URL.createObjectURL(blob);
       await input.decode();
     }
     const config = { ...E.config.defaultModifierConfig(), ...args[1] };
     const read = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
     const road = E.pipelineWorker();
     const onWorker = await E.ImageModifier.modifyImage(input, config);
     E.ImageModifier.edgeRatioCache.delete(input);
     const asRows = await E.ImageModifier.modifyImagePixels(input, config);
     const offThread = !!road && !road.failed && E.pipelineWorker() === road;
     E.setPipelineWorker(null);
     E.ImageModifier.edgeRatioCache.delete(input);
     const onPage = await E.ImageModifier.modifyImage(input, config);
     E.setPipelineWorker(road);
     E.ImageModifier.edgeRatioCache.delete(input);
     const oneThread = E.ImageModifier.resizeImage(document.createElement('canvas'), input, w, h, config);
     const want = read(oneThread);
     const firstAt = [];
     const differing = [onWorker, onPage, asRows].map((c) => {
       const got = c.data || read(c);
       if (got.length !== want.length) return -1;
       let n = 0, first = -1;
       for (let i = 0; i < got.length; i++) if (got[i] !== want[i]) { n++; if (first < 0) first = i; }
       const p = first >> 2;
       firstAt.push(first < 0 ? '' : 'x ' + (p % oneThread.width) + ', y ' + Math.floor(p / oneThread.width) + ': ' + got[first] + ' ≠ ' + want[first]);
       return n;
     });
     let translucent = 0;
     for (let i = 3; i < want.length; i += 4) if (want[i] > 0 && want[i] < 255) translucent++;
     return { sizes: [onWorker, onPage, oneThread, asRows].map((c) => [c.width, c.height]), differing, firstAt, offThread, translucent, length: want.length };`, source, config, !!opaque);
    expect(r.offThread).toBe(true);
    expect(r.translucent > 0).toBe(!opaque);
    expect(r.sizes[0]).toEqual(r.sizes[2]);
    expect(r.sizes[1]).toEqual(r.sizes[2]);
    expect(r.sizes[3]).toEqual(r.sizes[2]);
    expect(r.differing, `first difference: worker ${r.firstAt[0]}; page road ${r.firstAt[1]}; rows ${r.firstAt[2]}`).toEqual([0, 0, 0]);
    expect(r.length).toBeGreaterThan(0);
});
it('the kernels run on several workers both inside the pipeline worker and on the page', async () => {
    const r = await inPage(`const src = document.createElement('canvas'); src.width = 64; src.height = 48;
     src.getContext('2d').fillRect(0, 0, 64, 48);
     await E.ImageModifier.modifyImageFromCanvas(src, { ...E.config.defaultModifierConfig(), adjustments: { brightness: 120 } });
     const pool = E.kernelPool();
     return { page: pool ? pool.size : 0, failed: !!(pool && pool.failed), inWorker: E.pipelineWorker().kernelWorkers };`);
    expect(r.page).toBeGreaterThan(1);
    expect(r.failed).toBe(false);
    expect(r.inWorker).toBeGreaterThan(1);
});
it('preset thumbnails: the sample scene filtered, the built-in sample photo, and at most six cached bases', async () => {
    const r = await inPage(`const { ImageModifier } = E;
     const decode = async (url) => { const i = new Image(); i.src = url; await i.decode(); const c = document.createElement('canvas'); c.width = i.naturalWidth; c.height = i.naturalHeight; c.getContext('2d').drawImage(i, 0, 0); return c; };
     const at = (c, x, y) => Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data);
     const scene = await decode(ImageModifier.renderFilterThumbnail({}, 44, null));
     const mono = await decode(ImageModifier.renderFilterThumbnail({ grayscale: 100 }, 44, null));
     const base = await ImageModifier.prepareThumbnailSource(E.sampleUrl);
     // Seven one-pixel pictures in a row: the first is pushed out; a hit does not move an entry.
     const urls = [];
     for (let i = 0; i < 7; i++) { const c = document.createElement('canvas'); c.width = c.height = 1; urls.push(c.toDataURL('image/png') + '#' + i); }
     ImageModifier.thumbSourceCache.clear();
     for (const u of urls.slice(0, 6)) await ImageModifier.prepareThumbnailSource(u, 8);
     await ImageModifier.prepareThumbnailSource(urls[0], 8);
     await ImageModifier.prepareThumbnailSource(urls[6], 8);
     let empty = '';
     try { await ImageModifier.prepareThumbnailSource(''); } catch (e) { empty = e.message; }
     return { scene: at(scene, 4, 4), mono: at(mono, 4, 4), empty, sample: [base.width, base.height], keys: [...ImageModifier.thumbSourceCache.keys()].map((k) => urls.indexOf(k)) };`);
    expect(r.scene).toEqual([0x5f, 0x9f, 0xd8, 255]);
    const y = Math.round(0.299 * 0x5f + 0.587 * 0x9f + 0.114 * 0xd8);
    expect(r.mono).toEqual([y, y, y, 255]);
    expect(r.sample).toEqual([256, 256]);
    expect(r.keys).toEqual([1, 2, 3, 4, 5, 6]);
    expect(r.empty).toBe('底图地址为空');
});
it('automatic edge trim finds a white band on the canvas, and an expanding border grows the picture', async () => {
    const r = await inPage(`const src = document.createElement('canvas'); src.width = 400; src.height = 300;
     const ctx = src.getContext('2d');
     for (let y = 0; y < 300; y += 10) for (let x = 0; x < 400; x += 10) { ctx.fillStyle = 'rgb(' + (x % 200) + ',' + (y % 150) + ',90)'; ctx.fillRect(x, y, 10, 10); }
     ctx.fillStyle = '#ffffff'; ctx.fillRect(0, 0, 400, 30);
     const d = E.config.defaultModifierConfig();
     const trimmed = await E.ImageModifier.modifyImageFromCanvas(src, { ...d, edgeTrim: { ...d.edgeTrim, enabled: true } });
     const expanded = await E.ImageModifier.modifyImageFromCanvas(src, { ...d, borderEnabled: true, borderWidth: 20, borderMode: 'expand', borderColor: '#00ff00' });
     const at = (c, x, y) => Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data);
     return { trimmed: [trimmed.width, trimmed.height], cached: E.ImageModifier.edgeRatioCache.get(src)?.tolerance === 12,
       expanded: [expanded.width, expanded.height], ring: at(expanded, 5, 5), inside: at(expanded, 25, 55) };`);
    expect(r.trimmed).toEqual([400, 270]);
    expect(r.cached).toBe(true);
    expect(r.expanded).toEqual([440, 340]);
    expect(r.ring).toEqual([0, 255, 0, 255]);
    // Source (5, 35): the cell at x 0, y 30 → rgb(0, 30, 90).
    expect(r.inside).toEqual([0, 30, 90, 255]);
});
// A new pipeline worker once came up unable to draw and handed back a black
// picture that resolved like any other. Each round starts a fresh worker
// (the old one ended, every third one while it still works on a picture)
// and checks a known picture at known pixels, on the canvas road and as
// rows, square and with rounded corners (the bitmap road).
it('twenty worker restarts in a row each give the known picture, never an unpainted one', async () => {
    const green = filtered([40, 200, 60]);
    const red = filtered([200, 40, 40]);
    const rounds = await inPage(`const W = 1600, H = 1000;
     const src = document.createElement('canvas'); src.width = W; src.height = H;
     const c = src.getContext('2d');
     c.fillStyle = 'rgb(200, 40, 40)'; c.fillRect(0, 0, W, H);
     c.fillStyle = 'rgb(40, 200, 60)'; c.fillRect(0, 0, W / 2, H);
     const base = { ...E.config.defaultModifierConfig(), rotation: 90, adjustments: args[0],
       borderEnabled: true, borderWidth: 6, borderColor: '#0000ff' };
     // Turned a quarter clockwise: the left (green) half is on top, 1000 × 1600.
     const points = { top: [500, 400], bottom: [500, 1200], border: [2, 800], corner: [0, 0] };
     const out = [];
     for (let round = 0; round < 20; round++) {
       const old = E.setPipelineWorker(undefined);
       let inFlight = '';
       if (round % 3 === 2 && old) {
         // Ended mid-picture: that call may take the page road or fail, but never resolve unpainted.
         const p = E.ImageModifier.modifyImageFromCanvas(src, base);
         await new Promise((r) => setTimeout(r, 20));
         old.terminate();
         try { inFlight = Array.from((await p).getContext('2d').getImageData(500, 400, 1, 1).data).join(); }
         catch (e) { inFlight = 'rejected'; }
       } else if (old) old.terminate();
       const road = E.pipelineWorker();
       const config = round % 2 ? { ...base, borderRadius: 50 } : base;
       const got = {};
       if (round % 4 < 2) {
         const canvas = await E.ImageModifier.modifyImageFromCanvas(src, config);
         const ctx = canvas.getContext('2d');
         for (const [k, [x, y]] of Object.entries(points)) got[k] = Array.from(ctx.getImageData(x, y, 1, 1).data);
         got.size = [canvas.width, canvas.height];
       } else {
         const px = await E.ImageModifier.modifyImagePixels(src, config);
         for (const [k, [x, y]] of Object.entries(points)) got[k] = Array.from(px.data.subarray((y * px.width + x) * 4, (y * px.width + x) * 4 + 4));
         got.size = [px.width, px.height];
       }
       out.push({ round, offThread: E.pipelineWorker() === road && !!road && !road.failed, inFlight, got });
     }
     return out;`, FILTER_FULL);
    expect(rounds).toHaveLength(20);
    for (const r of rounds) {
        const rounded = r.round % 2 === 1;
        expect(r.offThread, `round ${r.round}`).toBe(true);
        expect(r.got, `round ${r.round}`).toEqual({
            size: [1000, 1600],
            top: green,
            bottom: red,
            border: [0, 0, 255, 255],
            corner: rounded ? [0, 0, 0, 0] : [0, 0, 255, 255],
        });
        if (r.inFlight)
            expect(['rejected', green.join()], `round ${r.round}, the ended worker's picture`).toContain(r.inFlight);
    }
});
