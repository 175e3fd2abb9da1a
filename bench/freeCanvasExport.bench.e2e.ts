// The free canvas export on a seeded board in the real app: 1,000 elements
// (200 pictures from 20 distinct 24-megapixel photos, 400 texts, 300 shapes,
// 100 lines and dimension lines) and 300 connectors, written as PNG at its
// natural size and at width 8000. Measured: seconds per step (pictures
// loaded, drawn, encoded, written), the page's longest animation-frame gap
// meanwhile (and in which step the long ones fell, beside the idle page's
// frames), the peak memory of the session, how many decodes the pictures
// took, and the drawing beside a reference that replays the same draw calls
// (recorded from one pass, no app logic) from the same decoded pictures on a
// canvas of the same size, interleaved round by round.
// Prints medians and ranges with the load average. Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/freeCanvasExport.bench.e2e.ts
// BENCH_ROUNDS (3) sets the draw/reference rounds; BENCH_EXPORT=8000 keeps only the export at width 8000.
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav } from '../tests/e2e/shellHelpers';
import { header, loadAverage, ratio, realisticPhotos, rssOfDisplay, Series } from './common';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const dir = mkdtempSync(join(tmpdir(), 'velmora-bench-fcexport-'));
let app: AppSession;
let photos: string[];

beforeAll(async () => {
  photos = realisticPhotos(join(dir, 'in'), 20);
  app = await launchApp({ screen: { width: 1920, height: 1080 } });
  await waitFor('the shell', () => app.driver.executeScript<boolean>('return !!document.querySelector(".shared-library")'));
  await app.driver.manage().setTimeouts({ script: 1_200_000 });
  await clickNav(app.driver, '自由画布');
  await waitFor('the free canvas', () => app.driver.executeScript<boolean>('return !!window.__VELMORA_TEST__?.freeCanvas?.exportBench'));
}, 900_000);

afterAll(async () => {
  await app?.stop();
  rmSync(dir, { recursive: true, force: true });
});

const page = <T>(body: string, ...args: unknown[]) => app.driver.executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);
const pageAsync = <T>(body: string, ...args: unknown[]) =>
  app.driver.executeAsyncScript<T>(`const done = arguments[arguments.length - 1]; const fc = window.__VELMORA_TEST__.freeCanvas; (async () => { ${body} })().then(done, (e) => done({ error: String(e) }));`, ...args);

const fmt = (n: number, d = 2) => n.toFixed(d);

/** The board of the stage bench: a 40-column grid, seeded through the store in one go. */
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

interface ExportRun {
  seconds: number;
  steps: { load: number; draw: number; encode: number; write: number; encodeAndWrite: number };
  decodes: number;
  pictures: number;
  longestGapMs: number;
  /** Gaps above 50 ms: their length and the step they ended in. */
  longGaps: { ms: number; step: string }[];
  frames: number;
  outcome: { path: string; width: number; height: number; failed: number };
}

it('free canvas export of a 1,000-element board: steps, frame gaps, memory, drawing beside its reference', async () => {
  const print = (...xs: string[]) => console.log(xs.join('\n'));
  print(header('free canvas export: 1,000 elements (200 pictures of 20 distinct 24 MP photos), 300 connectors, PNG'));
  await seed();
  await page(`fc.view.set({ ox: -20, oy: -20, zoom: 0.35 });`);
  await waitFor('the pictures in view decoded', () => page<boolean>(`return fc.pictures.size >= 20`), 600_000);
  // The stage's decoding workers end 5 s after their last picture.
  await pageAsync(`await new Promise((r) => setTimeout(r, 6000));`);
  const idle = await pageAsync<{ longestGapMs: number; frames: number }>(`return await fc.exportBench.idleGaps(2000);`);
  print(`idle page: longest frame gap ${fmt(idle.longestGapMs, 1)} ms over ${idle.frames} frames (load average ${loadAverage()})`);

  const widths: (number | null)[] = process.env.BENCH_EXPORT === '8000' ? [8000] : [null, 8000];
  for (const width of widths) {
    const name = width === null ? 'natural size' : `width ${width}`;
    const folder = join(dir, `out-${width ?? 'natural'}`);
    const before = rssOfDisplay(app.display);
    let peak = before;
    const timer = setInterval(() => (peak = Math.max(peak, rssOfDisplay(app.display))), 50);
    const r = await pageAsync<ExportRun | { error: string }>(`return await fc.exportBench.run(arguments[0], arguments[1]);`, width, folder);
    clearInterval(timer);
    if ('error' in r) {
      print(`export at ${name}: failed: ${r.error}`);
      continue;
    }
    const o = r.outcome;
    const s = r.steps;
    const where = new Map<string, number>();
    for (const g of r.longGaps) where.set(g.step, (where.get(g.step) ?? 0) + 1);
    print(
      `export at ${name} (${o.width} × ${o.height}, ${(statSync(o.path).size / 1e6).toFixed(1)} MB): ${fmt(r.seconds)} s in all, load average ${loadAverage()}`,
      `  steps: load ${fmt(s.load)} s (the drawing waiting for pictures), draw ${fmt(s.draw)} s (worker), encode ${fmt(s.encode)} s, write ${fmt(s.write)} s (host; encode and write in one call ${fmt(s.encodeAndWrite)} s, encode alone measured after)`,
      `  pictures: ${r.pictures} drawn from ${r.decodes} decodes; unreadable ${o.failed}`,
      `  longest frame gap ${fmt(r.longestGapMs, 1)} ms over ${r.frames} frames; gaps above 50 ms: ${r.longGaps.length}${where.size ? ` (${[...where].map(([k, n]) => `${n} in ${k}`).join(', ')})` : ''}`,
      `  memory of the session: ${before} MiB before, peak ${peak} MiB (+${peak - before} MiB)`,
    );

    const draw = new Series(`draw at ${name} (worker, held pictures)`);
    const reference = new Series('reference (recorded calls replayed)');
    const loads: string[] = [];
    const d = await pageAsync<{ draw: number[]; reference: number[]; calls: number } | { error: string }>(`return await fc.exportBench.drawBesideReference(arguments[0], arguments[1]);`, width, ROUNDS);
    if ('error' in d) {
      print(`  draw beside reference: failed: ${d.error}`);
      continue;
    }
    d.draw.forEach((ms) => draw.add(ms / 1000));
    d.reference.forEach((ms) => reference.add(ms / 1000));
    loads.push(loadAverage());
    print(`  ${draw.describe('s')}`, `  ${reference.describe('s')} (${d.calls} calls)`, `  ${ratio(draw, reference)}; load average ${loads.join(' | ')}`);
  }
}, 1_800_000);
