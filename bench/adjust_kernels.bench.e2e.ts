// The host's adjustment kernels beside the page's own on one 24 MP picture
// (6000 × 4000, the same content): bench/adjust_kernels.cpp prints the host's
// figures with a warm memcpy of the buffer (the floor) from its own run, then
// the page's kernels run here in Node on one thread, beside a warm buffer copy
// of their own. Prints medians with the load average; asserts nothing about speed.
//
// Run by hand (after `cmake --build cmake-build/test --target bench_adjust_kernels`):
//   npx vitest run --config vitest.bench.config.ts bench/adjust_kernels.bench.e2e.ts
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { expect, it } from 'vitest';
import { adjustPixels, adjustParams, adjustRange } from '../web/adjust/engine/adjustments';
import { warpCoefficients, warpPixels } from '../web/adjust/engine/homography';
import { filterPresets } from '../web/adjust/engine/presets';
import { loadAverage } from './common';

const W = 6000;
const H = 4000;
const RUNS = 5;
const BINARY = process.env.VELMORA_ADJUST_BENCH ?? new URL('../cmake-build/test/bench_adjust_kernels', import.meta.url).pathname;

/** The same picture the host's bench makes (same generator, same arithmetic). */
function picture(): Uint8ClampedArray {
  const px = new Uint8ClampedArray(W * H * 4);
  let s = 34;
  for (let y = 0; y < H; y++)
    for (let x = 0; x < W; x++) {
      s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
      const o = (y * W + x) * 4;
      px[o] = (Math.floor((x * 255) / W) + (s >>> 28)) & 255;
      px[o + 1] = (Math.floor((y * 255) / H) + ((s >>> 24) & 15)) & 255;
      px[o + 2] = (Math.floor(((x + y) * 255) / (W + H)) + ((s >>> 20) & 15)) & 255;
      px[o + 3] = 255;
    }
  return px;
}

/** Medians of wall time and of this process's CPU time (the kernel's own cost on a loaded machine). */
function median(runs: number, prepare: () => void, fn: () => void): { med: number; lo: number; hi: number; cpu: number } {
  const all: { wall: number; cpu: number }[] = [];
  for (let i = 0; i < runs; i++) {
    prepare();
    const c = process.cpuUsage();
    const t = performance.now();
    fn();
    const wall = performance.now() - t;
    const used = process.cpuUsage(c);
    all.push({ wall, cpu: (used.user + used.system) / 1000 });
  }
  all.sort((a, b) => a.wall - b.wall);
  const mid = all[all.length >> 1];
  return { med: mid.wall, lo: all[0].wall, hi: all[all.length - 1].wall, cpu: mid.cpu };
}

it('prints the host kernels beside the page kernels', () => {
  if (existsSync(BINARY)) {
    console.log(`host (load ${loadAverage()}):\n` + execFileSync(BINARY, [String(W), String(H), String(RUNS)], { encoding: 'utf8' }));
  } else {
    console.log(`no host bench at ${BINARY}: build the bench_adjust_kernels target first`);
  }

  const source = picture();
  const work = new Uint8ClampedArray(source.length);
  const out = new Uint8ClampedArray(source.length);
  const reset = () => work.set(source);
  const none = () => undefined;
  const lines: string[] = [];
  out.set(source);
  const floor = median(RUNS, none, () => out.set(source));
  const row = (name: string, f: { med: number; lo: number; hi: number; cpu: number }) =>
    lines.push(
      `${name.padEnd(40)} ${f.med.toFixed(1).padStart(8)} ms  (${f.lo.toFixed(1)}–${f.hi.toFixed(1)})  ${(f.med / floor.med).toFixed(1)}× copy  cpu ${f.cpu.toFixed(1)} ms`,
    );
  row('buffer copy (the floor)', floor);
  const retro = filterPresets.find((p) => p.id === 'retro')!.values;
  const params = adjustParams(retro);
  row('colour (retro preset), one thread', median(RUNS, reset, () => adjustRange(work, 0, W * H, params)));
  row('box blur radius 3, one thread', median(RUNS, reset, () => adjustPixels(work, W, H, { blur: 3 })));
  const k = warpCoefficients(
    { tl: { x: 0.08, y: 0.12 }, tr: { x: 0.93, y: 0.05 }, br: { x: 0.88, y: 0.97 }, bl: { x: 0.03, y: 0.85 } },
    W,
    H,
    'rectify',
  )!;
  row('perspective warp, one thread', median(RUNS, none, () => warpPixels(source, W, H, k, out)));
  console.log(`page kernels in Node (load ${loadAverage()}):\n${lines.join('\n')}\n${execFileSync('uptime', { encoding: 'utf8' })}`);
  // A kernel that did nothing cannot print a time.
  expect(work.some((v, i) => v !== source[i])).toBe(true);
  expect(out.some((v, i) => v !== source[i])).toBe(true);
});
