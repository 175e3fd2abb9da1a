// The image engine on a 24-megapixel picture (6000 × 4000) in the real web
// view: warp, adjustments and blur on one thread and on all the kernel
// workers, beside a warm 96 MB buffer copy (the memory floor) measured in the
// same run; then the whole pipeline with every step on, as a batch on the page
// road and in the pipeline worker (returning a page canvas, and returning
// rows as an export takes them), each with the longest gap between two
// animation frames while it runs (the longest main-thread stall), and once
// wholly on this thread (`resizeImage`).
// Each kernel's output is checked at known pixels (it changed the picture,
// the workers' result equals the one-thread result, a blur of noise is
// near its mean), so a kernel that does nothing cannot print a time.
// Prints median times with the load average; asserts nothing about speed.
//
// Run by hand:
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/image-engine.bench.e2e.ts
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { header, loadAverage } from './common';

let app: AppSession;

beforeAll(async () => {
  app = await launchApp({ windowManager: false });
  await waitFor('the engine probe', () => app.driver.executeScript('return !!window.__VELMORA_TEST__?.imageEngine'));
}, 60_000);

afterAll(async () => {
  await app?.stop();
});

it('24 MP: kernels on one thread and on all cores, and the whole pipeline', async () => {
  await app.driver.manage().setTimeouts({ script: 600_000 });
  const r = await app.driver.executeAsyncScript<Record<string, number | string>>(
    `const done = arguments[0];
     (async () => {
       const E = window.__VELMORA_TEST__.imageEngine;
       const { adjustPixels, boxBlurPixels, warpCoefficients, warpPixels } = E.kernels;
       const W = 6000, H = 4000, N = W * H * 4, RUNS = 5, BATCH = 3;
       const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
       // Median [fastest–slowest] of RUNS.
       const time = async (fn) => { const ts = []; for (let i = 0; i < RUNS; i++) { const t = performance.now(); await fn(); ts.push(performance.now() - t); } return Math.round(median(ts)) + ' [' + Math.round(Math.min(...ts)) + '–' + Math.round(Math.max(...ts)) + ']'; };
       const src = new Uint8ClampedArray(N);
       let s = 1;
       for (let i = 0; i < N; i += 4) { s = (s * 1103515245 + 12345) & 0x7fffffff; src[i] = s & 255; src[i + 1] = (s >> 8) & 255; src[i + 2] = (s >> 16) & 255; src[i + 3] = 255; }
       const dst = new Uint8ClampedArray(N); dst.set(src);
       const tmp = new Uint8ClampedArray(N); tmp.set(src);
       const out = {};
       out.cores = navigator.hardwareConcurrency;
       out.copyWarm96MB = await time(() => dst.set(src));
       const k = warpCoefficients({ tl: { x: 0.08, y: 0.05 }, tr: { x: 0.93, y: 0.1 }, br: { x: 0.97, y: 0.96 }, bl: { x: 0.03, y: 0.9 } }, W, H, 'rectify');
       const pool = E.kernelPool();
       out.workers = pool ? pool.size : 0;
       const sink = (r0, r1, px) => dst.set(px, r0 * W * 4);
       const read = (r0, r1) => src.subarray(r0 * W * 4, r1 * W * 4);
       const colour = { brightness: 108, contrast: 112, saturate: 120, grayscale: 0, sepia: 10, blur: 0, temperature: 20 };
       const blur = { brightness: 100, contrast: 100, saturate: 100, grayscale: 0, sepia: 0, blur: 10, temperature: 0 };
       // Known places, away from the edges a warp leaves empty.
       const PLACES = [[1500, 1000], [3000, 2000], [4500, 3000], [1234, 3210], [4800, 900]];
       const at = (buf) => PLACES.map(([x, y]) => Array.from(buf.subarray((y * W + x) * 4, (y * W + x) * 4 + 4)));
       const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
       const problems = [];
       /** The one-thread result changed the picture at most places, and the workers gave the same pixels. */
       const check = (label, single, pooled) => {
         const changed = single.filter((p, i) => !same(p, at(src)[i])).length;
         if (changed < PLACES.length - 1) problems.push(label + ': the picture is unchanged at ' + (PLACES.length - changed) + ' of ' + PLACES.length + ' places');
         if (!same(single, pooled)) problems.push(label + ': workers ' + JSON.stringify(pooled) + ' against one thread ' + JSON.stringify(single));
       };
       out.warpOneThread = await time(() => warpPixels(src, W, H, k, dst));
       const warpSingle = at(dst); dst.fill(0);
       out.warpAllCores = await time(() => pool.warp(src, W, H, k, sink));
       check('warp', warpSingle, at(dst));
       out.adjustOneThread = await time(() => { dst.set(src); adjustPixels(dst, W, H, colour); });
       const adjustSingle = at(dst); dst.fill(0);
       out.adjustAllCores = await time(() => pool.adjust(read, W, H, colour, sink));
       check('adjust', adjustSingle, at(dst));
       out.blurOneThread = await time(() => { dst.set(src); boxBlurPixels(dst, W, H, 10, tmp); });
       const blurSingle = at(dst); dst.fill(0);
       out.blurAllCores = await time(() => pool.adjust(read, W, H, blur, sink));
       check('blur', blurSingle, at(dst));
       // A blur of noise lies near the noise's mean, channel by channel.
       const means = [0, 1, 2].map((c) => { let sum = 0, n = 0; for (let i = c; i < N; i += 4 * 97) { sum += src[i]; n++; } return sum / n; });
       for (const p of blurSingle) if (p.slice(0, 3).some((v, c) => Math.abs(v - means[c]) > 25)) problems.push('blur: ' + JSON.stringify(p) + ' is not near the means of the noise ' + JSON.stringify(means.map(Math.round)));
       out.kernelChecks = problems.length ? problems.join('; ') : 'outputs checked at ' + PLACES.length + ' places: ok';

       // The whole pipeline from a 24 MP canvas with every step on.
       const canvas = document.createElement('canvas'); canvas.width = W; canvas.height = H;
       const ctx = canvas.getContext('2d');
       const img = ctx.createImageData(W, H); img.data.set(src);
       ctx.putImageData(img, 0, 0);
       ctx.fillStyle = '#ffffff'; ctx.fillRect(0, 0, W, 120); // a margin for the automatic trim
       const config = { ...E.config.defaultModifierConfig(), rotation: 90,
         perspectiveCorners: { tl: { x: 0.04, y: 0.03 }, tr: { x: 0.96, y: 0.05 }, br: { x: 0.97, y: 0.97 }, bl: { x: 0.02, y: 0.95 } },
         edgeTrim: { ...E.config.defaultEdgeTrim, enabled: true },
         width: 3600, preserveAspectRatio: true,
         adjustments: { ...colour, blur: 6 },
         borderEnabled: true, borderWidth: 40, borderMode: 'expand', borderRadius: 60,
         borderColor: { type: 'gradient', gradType: 'linear', angle: 90, stops: [{ pos: 0, color: '#1a73e8' }, { pos: 100, color: '#e8f0fe' }] } };
       // requestAnimationFrame gaps while the pipeline runs: the longest main-thread stall.
       let maxGap = 0, last = 0, running = true;
       const tick = (now) => { if (last) maxGap = Math.max(maxGap, now - last); last = now; if (running) requestAnimationFrame(tick); };
       // A batch of BATCH pictures on one road: median time per picture and the longest gap over the batch.
       const batch = async (label, cfg = config, run = (c) => E.ImageModifier.modifyImageFromCanvas(canvas, c)) => {
         const times = [];
         maxGap = 0;
         for (let i = 0; i < BATCH; i++) {
           E.ImageModifier.rotatedSourceCache.delete(canvas);
           E.ImageModifier.edgeRatioCache.delete(canvas);
           await new Promise((r) => requestAnimationFrame(r));
           last = 0; running = true; requestAnimationFrame(tick);
           const t = performance.now();
           const res = await run(cfg);
           times.push(performance.now() - t);
           running = false;
           out[label + 'Output'] = res.width + ' x ' + res.height;
         }
         out[label] = Math.round(median(times)) + ' [' + Math.round(Math.min(...times)) + '–' + Math.round(Math.max(...times)) + ']';
         out[label + 'LongestFrameGap'] = Math.round(maxGap);
       };
       // The floor for frame gaps on a loaded machine: the longest gap while the page does nothing, for 4 s.
       maxGap = 0; last = 0; running = true; requestAnimationFrame(tick);
       await new Promise((r) => setTimeout(r, 4000));
       running = false;
       out.idleLongestFrameGap = Math.round(maxGap);
       // The page road (what runs where the pipeline worker cannot), then the pipeline worker.
       const road = E.setPipelineWorker(null);
       await batch('pipelinePageRoad');
       E.setPipelineWorker(road);
       await batch('pipelineWorkerRoad');
       // The same with square corners: an opaque result returns as rows rather than a bitmap.
       await batch('pipelineWorkerRoadSquareCorners', { ...config, borderRadius: 0 });
       // As rows (what an export encodes from), no page canvas: the rounded
       // (translucent) result and the square one, each refilling the last buffer.
       let previous = null;
       const rows = async (c) => { const px = await E.ImageModifier.modifyImagePixels(canvas, c, previous || undefined); previous = px.data; return px; };
       await batch('pipelineWorkerRows', config, rows);
       await batch('pipelineWorkerRowsSquareCorners', { ...config, borderRadius: 0 }, rows);
       out.pipelineKernelWorkersInWorker = E.pipelineWorker()?.kernelWorkers;
       out.pipelineWorkerRoadActive = !!E.pipelineWorker() && !E.pipelineWorker().failed;
       E.ImageModifier.rotatedSourceCache.delete(canvas);
       E.ImageModifier.edgeRatioCache.delete(canvas);
       const t = performance.now();
       E.ImageModifier.resizeImage(document.createElement('canvas'), canvas, W, H, config);
       out.pipelineOneThread = Math.round(performance.now() - t);
       if (!(out.pipelineWorkerRowsSquareCornersOutput || '').includes('x')) problems.push('the pipeline gave no picture');
       out.problems = problems;
       return out;
     })().then(done, (e) => done({ error: String(e && e.stack || e) }));`,
  );
  console.log(header('image engine, 24 MP (ms, median [fastest–slowest])'), JSON.stringify(r, null, 2), `\nload average at the end: ${loadAverage()}`);
  if (r.error) throw new Error(String(r.error));
  if (Array.isArray(r.problems) && r.problems.length > 0) throw new Error(`kernel outputs wrong: ${r.problems.join('; ')}`);
}, 900_000);
