// The free canvas stage and export on a seeded board in the real app:
// 1,000 elements (200 pictures from 20 distinct 24-megapixel photos, 400
// texts, 300 shapes, 100 lines and dimension lines) and 300 connectors.
// Measured inside the page: a full redraw of the view (every tile) beside a
// reference that replays the same draw calls recorded from one pass (no app
// logic), interleaved round by round; the redraw after a one-element edit,
// its undo and redo; a press's hit test; frame gaps while panning and wheel
// zooming; the picture cache against its budget; the web view's memory with
// the board shown against the empty board. The export of the same board is
// measured in freeCanvasExport.bench.e2e.ts.
// Prints medians and ranges with the load average. Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/freeCanvas.bench.e2e.ts
// BENCH_ROUNDS (5) changes the run; BENCH_INPUT_ONLY=1 measures only the real pointer input.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Key, Origin } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav } from '../tests/e2e/shellHelpers';
import { header, loadAverage, ratio, realisticPhotos, rssOfDisplay, Series } from './common';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);
// BENCH_INPUT_ONLY=1: the board, then only the real pointer input.
const INPUT_ONLY = process.env.BENCH_INPUT_ONLY === '1';
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-freecanvas-'));
let app: AppSession;
let photos: string[];

beforeAll(async () => {
  photos = realisticPhotos(join(dir, 'in'), 20);
  app = await launchApp({ screen: { width: 1920, height: 1080 } });
  await waitFor('the shell', () => app.driver.executeScript<boolean>('return !!document.querySelector(".shared-library")'));
  // The exports run for minutes under load.
  await app.driver.manage().setTimeouts({ script: 1_200_000 });
  await clickNav(app.driver, '自由画布');
  await waitFor('the free canvas', () => app.driver.executeScript<boolean>('return !!window.__VELMORA_TEST__?.freeCanvas?.bench'));
}, 900_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

const page = <T>(body: string, ...args: unknown[]) => app.driver.executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);
const pageAsync = <T>(body: string, ...args: unknown[]) =>
  app.driver.executeAsyncScript<T>(`const done = arguments[arguments.length - 1]; const fc = window.__VELMORA_TEST__.freeCanvas; (async () => { ${body} })().then(done, (e) => done({ error: String(e) }));`, ...args);

const stats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))]!;
  return { median: at(0.5), p95: at(0.95), max: s[s.length - 1]! };
};
const fmt = (n: number) => n.toFixed(1);
const gapsLine = (xs: number[]) => {
  const g = stats(xs);
  return `${xs.length} frames, gap median ${fmt(g.median)} ms, p95 ${fmt(g.p95)} ms, longest ${fmt(g.max)} ms`;
};

/** The page's animation-frame gaps from `startGaps` to `stopGaps` (real input runs in between). */
const startGaps = () =>
  page(`const gaps = []; const run = (window.__fcRun = (window.__fcRun || 0) + 1); window.__fcGaps = gaps; let last = 0;
        const loop = (t) => { if (window.__fcRun !== run) return; if (last) gaps.push(t - last); last = t; requestAnimationFrame(loop); };
        requestAnimationFrame(loop);`);
const stopGaps = () => page<number[]>(`window.__fcRun += 1; return window.__fcGaps;`);

interface Stat {
  n: number;
  median: number;
  p95: number;
  max: number;
  sum: number;
}
interface Measured {
  gaps: number[];
  probe: { painter: Stat; input: Stat; renders: Record<string, number> } | { error: string };
}

/** Frame gaps while `run` gives real input, with what the page did meanwhile (painter, input, React renders). */
async function measured(run: () => Promise<unknown>): Promise<Measured> {
  await page(`fc.bench.probeStart()`);
  await startGaps();
  try {
    await run();
  } catch (err) {
    await stopGaps();
    await page(`fc.bench.probeStop()`);
    return { gaps: [], probe: { error: String(err).slice(0, 120) } };
  }
  const gaps = await stopGaps();
  return { gaps, probe: await page<Measured['probe']>(`return fc.bench.probeStop()`) };
}

const measuredLine = (m: Measured) => {
  if ('error' in m.probe) return `not measured: ${m.probe.error}`;
  const { painter: p, input: i, renders } = m.probe;
  const frames = Math.max(1, m.gaps.length);
  const perFrame = Object.entries(renders)
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([k, n]) => `${k} ${(n / frames).toFixed(2)}`)
    .join(', ');
  return (
    `${gapsLine(m.gaps)}\n` +
    `      page's work: painter ${p.n} frames, median ${fmt(p.median)} ms, p95 ${fmt(p.p95)} ms, longest ${fmt(p.max)} ms; ` +
    `input with the renders it caused ${i.n} pointer frames, median ${fmt(i.median)} ms, p95 ${fmt(i.p95)} ms, longest ${fmt(i.max)} ms; ` +
    `React renders a frame: ${perFrame || 'none'}`
  );
};

/** 40 wheel notches at a board point, 16 ms apart: 20 zooming in, 20 out. */
async function wheelNotches(bx: number, by: number): Promise<void> {
  const at = await viewportOf(bx, by);
  let chain = app.driver.actions();
  for (let i = 0; i < 40; i++) chain = chain.scroll(at.x, at.y, 0, i < 20 ? -44 : 44, Origin.VIEWPORT, 16);
  await chain.perform();
}

/** The viewport point of a board point. */
const viewportOf = (bx: number, by: number) =>
  page<{ x: number; y: number }>(
    `const r = document.querySelector('.freecanvas-stage-canvas').getBoundingClientRect(); const v = fc.view.get();
     return { x: Math.round(r.left + (arguments[0] - v.ox) * v.zoom), y: Math.round(r.top + (arguments[1] - v.oy) * v.zoom) };`,
    bx,
    by,
  );

/** A press at a board point, `steps` moves of 16 ms, a release; Space held for a pan. */
async function pointerDrag(bx: number, by: number, steps: number, dx: number, dy: number, space = false): Promise<void> {
  const at = await viewportOf(bx, by);
  let chain = app.driver.actions();
  if (space) chain = chain.keyDown(Key.SPACE);
  chain = chain.move({ x: at.x, y: at.y, origin: Origin.VIEWPORT }).press();
  for (let i = 1; i <= steps; i++) chain = chain.move({ x: at.x + Math.round(dx * i), y: at.y + Math.round(dy * i), origin: Origin.VIEWPORT, duration: 16 });
  chain = chain.release();
  if (space) chain = chain.keyUp(Key.SPACE);
  await chain.perform();
}

/** The board: a 40-column grid, seeded through the store in one go. */
async function seed(): Promise<void> {
  await page(
    `const s = fc.store; const photos = arguments[0];
     const disk = (p) => 'app://localhost/@disk/' + encodeURIComponent(p);
     let n = 0; const cell = (i) => ({ x: (i % 40) * 260, y: Math.floor(i / 40) * 200 });
     const ids = [];
     for (let i = 0; i < 200; i++) { const c = cell(n++); ids.push(s.addImageFromShared({ src: disk(photos[i % 20]), imageId: '', naturalW: 6000, naturalH: 4000 }, { x: c.x + 110, y: c.y + 80 })); s.updateElement(ids[ids.length - 1], { w: 210, h: 140, x: c.x, y: c.y }); }
     for (let i = 0; i < 400; i++) { const c = cell(n++); ids.push(s.addTextAt(c.x + 100, c.y + 40, { w: 200, content: '文字 ' + i + ' 的说明，会换行的一段较长文字 text' })); }
     for (let i = 0; i < 300; i++) { const c = cell(n++); ids.push(s.addShapeAt(['rect', 'circle', 'triangle'][i % 3], c.x + 90, c.y + 60, 180, 120)); }
     for (let i = 0; i < 100; i++) { const c = cell(n++); ids.push(i % 2 ? s.addLineAt({ x: c.x, y: c.y + 50 }, { x: c.x + 200, y: c.y + 120 }) : s.addDimensionAt({ x: c.x, y: c.y + 50 }, { x: c.x + 200, y: c.y + 50 }, { labelText: i + ' mm' })); }
     const boxed = ids.slice(0, 900);
     for (let i = 0; i < 300; i++) { const a = boxed[(i * 7) % 900], b = boxed[(i * 7 + 41) % 900]; s.createConnector({ type: 'element', elementId: a, side: 'right' }, { type: 'element', elementId: b, side: 'left' }); }
     s.setSelectedId(null);`,
    photos,
  );
}

it('free canvas stage on a 1,000-element board', async () => {
  // Printed as they come, so a run cut short still reports what it measured.
  const lines = { push: (...xs: string[]) => console.log(xs.join('\n')) };
  lines.push(header('free canvas: 1,000 elements (200 pictures of 20 distinct 24 MP photos), 300 connectors'));
  const emptyRss = rssOfDisplay(app.display);
  await seed();
  const size = await page<{ w: number; h: number; dpr: number }>(`const c = fc.stage.current.canvas; return { w: c.getBoundingClientRect().width, h: c.getBoundingClientRect().height, dpr: devicePixelRatio };`);
  // A view that shows about a quarter of the board: many pictures, texts and connectors at once.
  await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 });`);
  await waitFor('every picture in view decoded', () => page<boolean>(`return fc.pictures.size >= 20`), 600_000);
  await pageAsync(`await new Promise((r) => setTimeout(r, 2000));`);
  lines.push(`stage ${fmt(size.w)} × ${fmt(size.h)} CSS px at dpr ${size.dpr}, zoom 0.35`);

  // Real pointer input (WebDriver actions) on the same board and view. The references, in the same round:
  // the idle page's frames, and the platform's floor (a canvas of the stage's size over it that only
  // blits one cached copy of the stage per frame) under the same drag and wheel input.
  for (let round = 0; round < Math.max(1, Math.min(ROUNDS, 3)); round++) {
    await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 }); fc.store.setSelectedId(null); fc.bench.fullRedraw();`);
    await pageAsync(`await new Promise((r) => setTimeout(r, 1500));`);
    const idle = await measured(() => pageAsync(`await new Promise((r) => setTimeout(r, 1500));`));
    await page(`fc.bench.floorStart()`);
    const floorIdle = await measured(() => pageAsync(`fc.bench.floorAnimate(true); await new Promise((r) => setTimeout(r, 1500)); fc.bench.floorAnimate(false);`));
    const floorDrag = await measured(() => pointerDrag(2500, 900, 90, -6, -3));
    const floorWheel = await measured(() => wheelNotches(1500, 900));
    await page(`fc.bench.floorStop(); fc.bench.floorStart(true)`);
    const cssIdle = await measured(() => pageAsync(`fc.bench.floorAnimate(true); await new Promise((r) => setTimeout(r, 1500)); fc.bench.floorAnimate(false);`));
    const cssDrag = await measured(() => pointerDrag(2500, 900, 90, -6, -3));
    await page(`fc.bench.floorStop()`);
    const pan = await measured(() => pointerDrag(2500, 900, 90, -6, -3, true));
    await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 });`);
    const wheel = await measured(() => wheelNotches(1500, 900));
    await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 });`);
    await pageAsync(`await new Promise((r) => setTimeout(r, 1000));`);
    // One picture element (cell 45), then a member of a 20-element group (cells 241–260).
    const stepsBeforeOne = await page<number>(`return fc.store.history.snapshot.past.length`);
    const one = await measured(() => pointerDrag(5 * 260 + 105, 200 + 70, 90, 3, 1));
    // A drag is one undo step per 600 ms burst: all of them, so the next round drags the picture from the same place.
    await page(`const n = fc.store.history.snapshot.past.length - arguments[0]; for (let k = 0; k < n; k++) fc.store.undo(); fc.store.setSelectedId(null);`, stepsBeforeOne);
    const groupIds = await page<string[]>(`const ids = fc.store.doc.elements.slice(241, 261).map((e) => e.id); fc.store.groupElements(ids); fc.store.setSelectedId(null); return ids;`);
    // Where the members are and how many undo steps the history holds, before and after the drag.
    const where = () =>
      page<{ steps: number; at: [number, number][]; ends: string[] }>(
        `const ids = arguments[0]; const els = fc.store.doc.elements.filter((e) => ids.includes(e.id));
         const ends = fc.store.doc.connectors.filter((c) => ids.includes(c.to.elementId) || ids.includes(c.from.elementId)).map((c) => c.id);
         return { steps: fc.store.history.snapshot.past.length, at: ids.map((id) => { const e = els.find((x) => x.id === id); return [e.x, e.y]; }), ends };`,
        groupIds,
      );
    const before = await where();
    await pageAsync(`await new Promise((r) => setTimeout(r, 1000));`);
    const group = await measured(() => pointerDrag(2 * 260 + 100, 6 * 200 + 40, 90, 3, 1));
    const after = await where();
    const shifts = new Set(after.at.map(([x, y], k) => `${(x - before.at[k]![0]).toFixed(3)},${(y - before.at[k]![1]).toFixed(3)}`));
    const moved = after.at.filter(([x, y], k) => x !== before.at[k]![0] || y !== before.at[k]![1]).length;
    const steps = after.steps - before.steps;
    // One undo step per 600 ms burst of the drag, then the grouping.
    await page(`for (let k = 0; k < arguments[0]; k++) fc.store.undo(); fc.store.undo(); fc.store.setSelectedId(null);`, steps);
    const restored = await where();
    const back = restored.at.every(([x, y], k) => x === before.at[k]![0] && y === before.at[k]![1]);
    lines.push(
      `real pointer input, round ${round + 1} (load average ${loadAverage()}):`,
      `  idle reference: ${gapsLine(idle.gaps)}`,
      `  floor, the blit-only canvas drawn every frame with no input: ${gapsLine(floorIdle.gaps)}`,
      `  floor, drag over a blit-only canvas of the stage's size (90 moves of 16 ms): ${measuredLine(floorDrag)}`,
      `  floor, wheel over it (40 notches, 16 ms apart): ${measuredLine(floorWheel)}`,
      `  the same canvas moved by a CSS transform instead of drawn: every frame with no input: ${gapsLine(cssIdle.gaps)}; under the drag: ${gapsLine(cssDrag.gaps)}`,
      `  pan (Space + drag, 90 moves of 16 ms): ${measuredLine(pan)}`,
      `  wheel zoom (40 notches, 16 ms apart): ${measuredLine(wheel)}`,
      `  drag one picture element (90 moves): ${measuredLine(one)}`,
      `  drag a 20-element group (90 moves): ${measuredLine(group)}`,
      `    ${moved} of 20 members moved, by ${shifts.size === 1 ? `one shift (${[...shifts][0]})` : `${shifts.size} different shifts`}; ${before.ends.length} connectors on members; ${steps} undo steps (one per 600 ms burst); undone back to the start: ${back}`,
    );
  }
  if (INPUT_ONLY) return;


  const statsBefore = await page<{ tilesPainted: number; sheets: number }>(`return { ...fc.bench.stats() }`);
  await page(`fc.bench.fullRedraw()`);
  const statsAfter = await page<{ tilesPainted: number; sheets: number }>(`return { ...fc.bench.stats() }`);
  const diff = await page<{ pixels: number; worst: number; over: number }>(`return fc.bench.onePassDiff()`);
  lines.push(
    `a full redraw paints ${statsAfter.tilesPainted - statsBefore.tilesPainted} tiles in ${statsAfter.sheets - statsBefore.sheets} pass(es) over a sheet; ` +
      `against one pass over the view ${diff.pixels} pixels differ (by up to ${diff.worst} levels; ${diff.over} by more than 24)`,
  );
  const full = new Series('full redraw (every tile)');
  const reference = new Series('reference (recorded calls replayed)');
  // Each sample is the mean of ten, so the page's millisecond clock does not decide the ratio. The two
  // alternate pass by pass within one call, so that a burst of load from elsewhere meets both alike, and
  // the ratio is the median of the rounds' own ratios: a ratio of two medians taken apart swung by a
  // third on unchanged code.
  const rounds: number[] = [];
  const loads: string[] = [];
  for (let r = 0; r < ROUNDS * 3; r++) {
    const pair = await page<{ app: number; ref: number }>(
      `let app = 0, ref = 0;
       for (let k = 0; k < 10; k++) {
         if (k % 2) { ref += fc.bench.referenceRedraw(); app += fc.bench.fullRedraw(); }
         else { app += fc.bench.fullRedraw(); ref += fc.bench.referenceRedraw(); }
       }
       return { app: app / 10, ref: ref / 10 };`,
    );
    full.add(pair.app / 1000);
    reference.add(pair.ref / 1000);
    rounds.push(pair.app / pair.ref);
    if (r % 3 === 2) loads.push(loadAverage());
  }
  const byRound = [...rounds].sort((a, b) => a - b);
  const q = (f: number) => byRound[Math.min(byRound.length - 1, Math.floor(f * byRound.length))]!;
  lines.push(
    full.describe('ms', (s) => s * 1000, 1),
    reference.describe('ms', (s) => s * 1000, 1),
    ratio(full, reference),
    `full redraw / reference, paired in each of ${rounds.length} rounds: median ${q(0.5).toFixed(2)}× (quartiles ${q(0.25).toFixed(2)}–${q(0.75).toFixed(2)}×)`,
    `load averages: ${loads.join(' | ')}`,
  );
  // Where a full redraw's time goes: the pass over the sheet, cutting it into tiles, the rest of the frame.
  const parts: { frame: number; draw: number; cut: number }[] = [];
  for (let k = 0; k < 10; k++)
    parts.push(await page<{ frame: number; draw: number; cut: number }>(`fc.bench.fullRedraw(); const s = fc.bench.stats(); return { frame: s.lastFrameMs, draw: s.lastSheet.drawMs, cut: s.lastSheet.cutMs };`));
  // Means: the page's clock ticks in whole milliseconds.
  const med = (xs: number[]) => xs.reduce((a, b) => a + b, 0) / xs.length;
  const logic = await page<number>(`let t = 0; for (let k = 0; k < 10; k++) t += fc.bench.logicOnly(); return t / 10;`);
  lines.push(
    `the app's logic of one pass on a context that draws nothing (mean of 10): ${fmt(logic)} ms`,
    `full redraw's parts (mean of 10): whole frame ${fmt(med(parts.map((p) => p.frame)))} ms, the pass over the sheet ${fmt(med(parts.map((p) => p.draw)))} ms, cutting it into tiles ${fmt(med(parts.map((p) => p.cut)))} ms`,
  );

  const edit: number[] = [];
  const undo: number[] = [];
  const redo: number[] = [];
  const undoOp: number[] = [];
  const shapeId = await page<string>(`return fc.store.doc.elements[650].id`);
  for (let r = 0; r < ROUNDS * 4; r++) {
    await page(`fc.bench.fullRedraw()`);
    const e = await page<{ commit: number; draw: number }>(`return fc.bench.editRedraw(arguments[0], 3)`, shapeId);
    edit.push(e.draw);
    await pageAsync(`await new Promise((r) => setTimeout(r, 700));`);
    const u = await page<{ undo: number; draw: number }>(`return fc.bench.undoRedraw()`);
    undo.push(u.draw);
    undoOp.push(u.undo);
    const d = await page<{ redo: number; draw: number }>(`return fc.bench.redoRedraw()`);
    redo.push(d.draw);
    await page(`fc.store.undo()`);
  }
  const afterEdits = await page<{ pixels: number; worst: number; over: number }>(`fc.stage.current.painter.drawNow(); return fc.bench.onePassDiff()`);
  lines.push(`after the edits and undos, against one pass over the view: ${afterEdits.pixels} pixels differ (by up to ${afterEdits.worst} levels; ${afterEdits.over} by more than 24)`);
  const se = stats(edit);
  const su = stats(undo);
  const sr = stats(redo);
  const so = stats(undoOp);
  lines.push(
    `redraw after a one-element edit: median ${fmt(se.median)} ms, max ${fmt(se.max)} ms (${edit.length} edits)`,
    `redraw after its undo: median ${fmt(su.median)} ms, max ${fmt(su.max)} ms; after redo: median ${fmt(sr.median)} ms`,
    `undo itself: median ${so.median.toFixed(3)} ms, max ${so.max.toFixed(3)} ms`,
    `load average ${loadAverage()}`,
  );

  const hits: number[] = [];
  for (let i = 0; i < 50; i++) hits.push((await page<{ ms: number }>(`return fc.bench.hitTest(arguments[0], arguments[1])`, 37 + i * 13, 29 + i * 7)).ms);
  const sh = stats(hits);
  lines.push(`hit test on press (every element, topmost first): median ${sh.median.toFixed(3)} ms, max ${sh.max.toFixed(3)} ms`);

  const pan = stats(await pageAsync<number[]>(`return await fc.bench.pan(180, 6)`));
  const zoom = stats(await pageAsync<number[]>(`return await fc.bench.zoom(120, 1.01)`));
  lines.push(
    `pan (6 CSS px a frame, 180 frames): frame gap median ${fmt(pan.median)} ms, p95 ${fmt(pan.p95)} ms, longest ${fmt(pan.max)} ms`,
    `wheel-like zoom (×1.01 a frame, 120 frames): frame gap median ${fmt(zoom.median)} ms, p95 ${fmt(zoom.p95)} ms, longest ${fmt(zoom.max)} ms`,
    `load average ${loadAverage()}`,
  );

  // History: 50 separate steps of one element, measured by what the history holds beyond the present.
  {
    const id = await page<string>(`return fc.store.doc.elements[300].id`);
    const before = rssOfDisplay(app.display);
    await page(`const s = fc.store; const el = s.doc.elements.find((e) => e.id === arguments[0]);
                for (let k = 1; k <= 50; k++) { s.updateElement(arguments[0], { x: el.x + k }); s.undo(); s.redo(); }`, id);
    const h = await page<{ states: number; bytes: number }>(`return fc.bench.historyBytes()`);
    const after = rssOfDisplay(app.display);
    lines.push(`history: ${h.states} states hold ${(h.bytes / 2 ** 20).toFixed(2)} MiB beyond the present document (records and lists not shared; target < 10 MB); app memory ${before.toFixed(0)} → ${after.toFixed(0)} MiB`);
  }

  await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 }); fc.bench.fullRedraw();`);
  // The decoding workers end 5 s after their last picture.
  await pageAsync(`await new Promise((r) => setTimeout(r, 6000));`);
  const cacheBytes = await page<number>(`return fc.bench.pictureBytes()`);
  const boardRss = rssOfDisplay(app.display);
  lines.push(
    `picture cache: ${(cacheBytes / 2 ** 20).toFixed(1)} MiB held (budget 256 MiB)`,
    `app memory (every process of the session): ${emptyRss.toFixed(0)} MiB on the empty board, ${boardRss.toFixed(0)} MiB with the board shown (+${(boardRss - emptyRss).toFixed(0)} MiB)`,
  );
}, 1_800_000);
