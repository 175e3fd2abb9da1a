// Dragging a mark and wheel zooming on a 24 MP photo with 50 marks and
// leaders on, in the real app with real pointer input (the wheel dispatched
// once per frame as a pointer's wheel would send it: the web driver has no
// wheel action here). Records the page's animation-frame gaps during each
// and, as the reference in the same run, while the page sits idle. Target:
// frame p95 ≤ 16.7 ms. Prints median, p95 and the longest gap with the load
// average; asserts only that the drag moved the mark.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/annotation-interaction.bench.e2e.ts
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { Origin } from 'selenium-webdriver';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { waitFor } from '../tests/e2e/harness';
import { annotateAll, describeGaps, gapStats, openAnnotationPage, startGaps, stopGaps, type AnnotationBench } from './annotationApp';
import { header, loadAverage, realisticPhotos } from './common';

let bench: AnnotationBench;

beforeAll(async () => {
  const [photo] = realisticPhotos(process.env.VELMORA_BENCH_PHOTOS ?? join('/tmp', 'velmora-annotation-photos'), 1);
  bench = await openAnnotationPage([photo]);
}, 600_000);

afterAll(async () => {
  await bench?.app.stop();
  if (bench?.dir) rmSync(bench.dir, { recursive: true, force: true });
});

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

it('drag a mark and wheel zoom with 50 marks and leaders on, beside the idle page', async () => {
  const { app, dir } = bench;
  const d = app.driver;
  await d.executeScript(`document.querySelector('.shared-image-thumb').click()`);
  await annotateAll(app, join(dir, 'out'), 'jpeg');
  await waitFor('the photo and the leaders', () =>
    d.executeScript<boolean>(
      `const c = document.querySelector('.anno-image canvas.preview-picture');
       return !!c && c.width > 0 && document.querySelectorAll('.anno-leaders polyline').length === 50;`,
    ), 120_000);
  const markOf = (n: number) => d.executeScript<{ x: number; y: number }>(`const id = window.__VELMORA_TEST__.library.images()[0].id; return window.__VELMORA_TEST__.annotation.state().marks[id][arguments[0]]`, n);
  const pointOf = (fx: number, fy: number) =>
    d.executeScript<{ x: number; y: number }>(
      `const r = document.querySelector('.anno-image').getBoundingClientRect();
       return { x: Math.round(r.left + r.width * arguments[0]), y: Math.round(r.top + r.height * arguments[1]) };`,
      fx,
      fy,
    );
  // Mark 23 is a point in the middle of the photo.
  const MARK = 22;
  const wheelFrames = (frames: number, deltaY: number, at: { x: number; y: number }) =>
    d.executeAsyncScript(
      `const [n, dy, x, y] = arguments; const done = arguments[arguments.length - 1]; let i = 0;
       const v = document.querySelector('.anno-viewport');
       const tick = () => { v.dispatchEvent(new WheelEvent('wheel', { deltaY: dy, deltaMode: 0, clientX: x, clientY: y, bubbles: true, cancelable: true }));
                            if (++i < n) requestAnimationFrame(tick); else requestAnimationFrame(() => done()); };
       requestAnimationFrame(tick);`,
      frames,
      deltaY,
      at.x,
      at.y,
    );
  await pause(2000);
  const lines = [header('annotation page, one 6000×4000 JPEG, 50 marks, legend right, leaders on; frame gaps')];
  for (let round = 0; round < 3; round++) {
    await startGaps(app);
    await pause(1500);
    const idle = gapStats(await stopGaps(app));

    const before = await markOf(MARK);
    const at = await pointOf(before.x, before.y);
    let chain = d.actions().move({ x: at.x, y: at.y, origin: Origin.VIEWPORT }).press();
    // Right in one round, back left in the next: the mark stays inside the photo.
    const dir = round % 2 ? -1 : 1;
    for (let i = 1; i <= 90; i++) chain = chain.move({ x: at.x + dir * i, y: at.y + (i % 20), origin: Origin.VIEWPORT, duration: 16 });
    await startGaps(app);
    await chain.release().perform();
    const drag = gapStats(await stopGaps(app));
    const moved = await markOf(MARK);
    expect(moved.x).not.toBe(before.x);

    const centre = await pointOf(0.5, 0.5);
    await startGaps(app);
    await wheelFrames(30, -100, centre);
    await wheelFrames(30, 100, centre);
    const wheel = gapStats(await stopGaps(app));

    lines.push(
      `round ${round + 1}, load average ${loadAverage()}`,
      `  idle reference: ${describeGaps(idle)}`,
      `  drag mark ${MARK + 1} (90 moves): ${describeGaps(drag)}`,
      `  wheel zoom (30 notches in, 30 out, one a frame): ${describeGaps(wheel)}`,
    );
  }
  console.log(lines.join('\n'));
}, 900_000);
