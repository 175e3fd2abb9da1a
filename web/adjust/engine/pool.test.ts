// @vitest-environment node
// The pool's banding against the single-thread kernels, with in-process
// workers that run the same message handler as the real ones.
import { describe, expect, it } from 'vitest';
import { adjustPixels } from './adjustments';
import { defaultAdjustments, type FilterAdjustments } from './config';
import { warpCoefficients, warpPixels } from './homography';
import { newScratch, runKernel, type KernelRequest } from './kernelOps';
import { bandRows, KernelPool, type WorkerLike } from './pool';

function fakeWorker(failOn?: (req: KernelRequest) => boolean): WorkerLike {
  const scratch = newScratch();
  const w: WorkerLike = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    terminate() {},
    postMessage(message) {
      const { id, request } = message as { id: number; request: KernelRequest };
      // Transfers are asynchronous: answer on a later task, like a thread.
      setTimeout(() => {
        if (failOn?.(request)) return w.onerror?.({ message: 'boom' });
        w.onmessage?.({ data: { id, ok: true, value: runKernel(structuredClone(request), scratch) } });
      }, 0);
    },
  };
  return w;
}

function noise(n: number, seed: number): Uint8ClampedArray {
  let s = seed;
  return new Uint8ClampedArray(n).map(() => ((s = (s * 1103515245 + 12345) & 0x7fffffff) >> 8) & 255);
}

describe('KernelPool', () => {
  const W = 61;
  const H = 47;

  it.each([1, 3, 8])('warps byte-identically to one thread with %s workers', async (n) => {
    const src = noise(W * H * 4, n);
    const k = warpCoefficients({ tl: { x: 0.1, y: 0.05 }, tr: { x: 0.9, y: 0.12 }, br: { x: 1.1, y: 0.95 }, bl: { x: -0.05, y: 0.85 } }, W, H, 'rectify')!;
    const want = new Uint8ClampedArray(src.length);
    warpPixels(src, W, H, k, want);
    const got = new Uint8ClampedArray(src.length);
    const pool = new KernelPool(() => fakeWorker(), n);
    await pool.warp(src, W, H, k, (r0, _r1, px) => got.set(px, r0 * W * 4));
    expect(Buffer.from(got).equals(Buffer.from(want))).toBe(true);
  });

  it.each([
    ['colour only', { contrast: 140, temperature: 30 }],
    ['blur only', { blur: 3 }],
    ['colour and the largest blur', { sepia: 60, saturate: 150, blur: 20 }],
  ])('adjusts byte-identically to one thread: %s', async (_l, a: Partial<FilterAdjustments>) => {
    const src = noise(W * H * 4, 7);
    const adj = { ...defaultAdjustments, ...a };
    const want = new Uint8ClampedArray(src);
    adjustPixels(want, W, H, adj);
    for (const n of [1, 4, 8]) {
      const got = new Uint8ClampedArray(src.length);
      const pool = new KernelPool(() => fakeWorker(), n);
      await pool.adjust((r0, r1) => src.subarray(r0 * W * 4, r1 * W * 4), W, H, adj, (r0, _r1, px) => got.set(px, r0 * W * 4));
      expect(Buffer.from(got).equals(Buffer.from(want))).toBe(true);
    }
  });

  it('runs two pictures given at once one after the other', async () => {
    const pool = new KernelPool(() => fakeWorker(), 3);
    const a = noise(W * H * 4, 1);
    const b = noise(W * H * 4, 2);
    const outs = [new Uint8ClampedArray(a.length), new Uint8ClampedArray(b.length)];
    const adj = { ...defaultAdjustments, blur: 2, brightness: 80 };
    await Promise.all(
      [a, b].map((src, i) => pool.adjust((r0, r1) => src.subarray(r0 * W * 4, r1 * W * 4), W, H, adj, (r0, _r1, px) => outs[i].set(px, r0 * W * 4))),
    );
    [a, b].forEach((src, i) => {
      const want = new Uint8ClampedArray(src);
      adjustPixels(want, W, H, adj);
      expect(Buffer.from(outs[i]).equals(Buffer.from(want))).toBe(true);
    });
  });

  it('rejects with the pool marked failed when a worker dies, starting no worker for the bands left', async () => {
    let spawned = 0;
    const pool = new KernelPool(() => (spawned++, fakeWorker((r) => r.op === 'blurV')), 2);
    const src = noise(W * H * 4, 3);
    await expect(
      pool.adjust((r0, r1) => src.subarray(r0 * W * 4, r1 * W * 4), W, H, { ...defaultAdjustments, blur: 1 }, () => undefined),
    ).rejects.toThrow('图像处理线程出错');
    expect(pool.failed).not.toBeNull();
    expect(spawned).toBeLessThanOrEqual(2);
  });

  it.each([
    [6000, 4000, 8, 166],
    [100, 10, 8, 1],
    [100000, 300, 2, 10],
  ])('bands of %s × %s over %s workers are %s rows', (w, h, n, rows) => {
    expect(bandRows(w, h, n)).toBe(rows);
  });
});
