// Dragging on the free canvas with real pointer input: one element and a
// 20-element group, on a board of 600 elements and 100 connectors (shapes
// and texts; the picture-heavy board is freeCanvas.bench.e2e.ts's). Records
// the page's animation-frame gaps during each drag and, as the reference in
// the same run, while the page sits idle for as long. Prints median, p95 and
// the longest gap with the load average. Asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/freeCanvasDrag.bench.e2e.ts
import { Origin } from 'selenium-webdriver';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav } from '../tests/e2e/shellHelpers';
import { loadAverage } from './common';

let app: AppSession;

beforeAll(async () => {
  app = await launchApp({ screen: { width: 1920, height: 1080 } });
  await waitFor('the shell', () => app.driver.executeScript<boolean>('return !!document.querySelector(".shared-library")'));
  await clickNav(app.driver, '自由画布');
  await waitFor('the free canvas', () => app.driver.executeScript<boolean>('return !!window.__VELMORA_TEST__?.freeCanvas'));
}, 300_000);

afterAll(async () => {
  await app?.stop();
});

const page = <T>(body: string, ...args: unknown[]) => app.driver.executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);

const stats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))]!;
  return { n: s.length, median: at(0.5), p95: at(0.95), max: s[s.length - 1] ?? 0 };
};
const fmt = (r: ReturnType<typeof stats>) => `frames ${r.n}, gap median ${r.median.toFixed(1)} ms, p95 ${r.p95.toFixed(1)} ms, longest ${r.max.toFixed(1)} ms`;

const startGaps = () =>
  page(`const gaps = []; const run = (window.__dragRun = (window.__dragRun || 0) + 1); window.__dragGaps = gaps; let last = 0;
        // Each recording has its own loop: a loop of an earlier recording stops at its next frame.
        const loop = (t) => { if (window.__dragRun !== run) return; if (last) gaps.push(t - last); last = t; requestAnimationFrame(loop); };
        requestAnimationFrame(loop);`);
const stopGaps = () => page<number[]>(`window.__dragRun += 1; return window.__dragGaps;`);

async function dragBy(bx: number, by: number, steps: number): Promise<number> {
  const at = await page<{ x: number; y: number }>(
    `const r = document.querySelector('.freecanvas-stage-canvas').getBoundingClientRect(); const v = fc.view.get();
     return { x: Math.round(r.left + (arguments[0] - v.ox) * v.zoom), y: Math.round(r.top + (arguments[1] - v.oy) * v.zoom) };`,
    bx,
    by,
  );
  let chain = app.driver.actions().move({ x: at.x, y: at.y, origin: Origin.VIEWPORT }).press();
  for (let i = 1; i <= steps; i++) chain = chain.move({ x: at.x + 3 * i, y: at.y + (i % 20), origin: Origin.VIEWPORT, duration: 16 });
  const t0 = Date.now();
  await chain.release().perform();
  return Date.now() - t0;
}

it('drag frames', async () => {
  await page(
    `const s = fc.store; const ids = [];
     for (let i = 0; i < 600; i++) {
       const x = (i % 30) * 120, y = Math.floor(i / 30) * 90;
       ids.push(i % 3 === 0 ? s.addTextAt(x + 50, y + 20, { content: '文字 ' + i + ' text' }) : s.addShapeAt(i % 2 ? 'rect' : 'circle', x + 50, y + 30, 80, 50));
     }
     for (let i = 0; i < 100; i++) s.createConnector({ type: 'element', elementId: ids[i * 5], side: 'right', t: 0.5 }, { type: 'element', elementId: ids[i * 5 + 1], side: 'left', t: 0.5 });
     s.groupElements(ids.slice(30, 50));
     s.setSelectedId(null);
     fc.view.set({ ox: 0, oy: 0, zoom: 1 });`,
  );
  // Let the first full paint settle before measuring.
  await new Promise((r) => setTimeout(r, 3000));
  const rounds = 3;
  for (let round = 0; round < rounds; round++) {
    await startGaps();
    await new Promise((r) => setTimeout(r, 1500));
    const idle = stats(await stopGaps());
    await startGaps();
    const oneMs = await dragBy(50 + 120 * 5, 30 + 90 * 6, 90);
    const one = stats(await stopGaps());
    await page(`fc.store.undo(); fc.view.set({ ox: 0, oy: 0, zoom: 1 });`);
    await startGaps();
    const groupMs = await dragBy(50 + 120 * 1, 30 + 90 * 1, 90);
    const group = stats(await stopGaps());
    await page(`fc.store.undo(); fc.view.set({ ox: 0, oy: 0, zoom: 1 });`);
    console.log(
      [
        `round ${round + 1}, load average ${loadAverage()}`,
        `  idle reference: ${fmt(idle)}`,
        `  drag one element (90 moves, ${oneMs} ms): ${fmt(one)}`,
        `  drag a 20-element group (90 moves, ${groupMs} ms): ${fmt(group)}`,
      ].join('\n'),
    );
  }
}, 900_000);
