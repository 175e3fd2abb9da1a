// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MAX_DEATHS_IN_A_ROW, RenderPool, RenderPoolBroken, type RenderWorkerLike } from './renderPool';

/** A worker the test answers, crashes or leaves silent by hand. */
class FakeWorker implements RenderWorkerLike {
  onmessage: RenderWorkerLike['onmessage'] = null;
  onerror: RenderWorkerLike['onerror'] = null;
  onmessageerror: RenderWorkerLike['onmessageerror'] = null;
  jobs: { id: number; request: unknown }[] = [];
  terminated = false;
  postMessage(message: unknown): void {
    this.jobs.push(message as { id: number; request: unknown });
  }
  terminate(): void {
    this.terminated = true;
  }
  answer(ok = true): void {
    const { id } = this.jobs.at(-1)!;
    const value = ok ? { ok: true, width: 1, height: 1, data: new Uint8ClampedArray(4) } : { ok: false, error: '图片解码失败：bad' };
    this.onmessage?.({ data: { id, ok: true, value } });
  }
  crash(message = 'boom'): void {
    this.onerror?.({ message, preventDefault: () => undefined });
  }
  unreadable(): void {
    this.onmessageerror?.({});
  }
}

let spawned: FakeWorker[];
const spawn = () => {
  const w = new FakeWorker();
  spawned.push(w);
  return w;
};
const job = { photo: new Blob([]), settings: [] };
/** Lets queued continuations run (no timers involved). */
const settle = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

beforeEach(() => {
  spawned = [];
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('RenderPool', () => {
  it.each<[string, (w: FakeWorker) => void, RegExp]>([
    ['throws outside its job', (w) => w.crash('boom'), /^水印渲染线程出错: boom$/],
    ['fails to load its module', (w) => w.crash(''), /^水印渲染线程出错$/],
    ['sends a reply that cannot be read', (w) => w.unreadable(), /回复无法读取/],
  ])('a worker that %s fails the photo it held, is ended and replaced, and the next photos are drawn', async (_what, kill, reason) => {
    const pool = new RenderPool({ size: 1, spawn });
    const first = pool.render(job, []);
    const second = pool.render(job, []);
    await settle();
    expect(spawned).toHaveLength(1);
    kill(spawned[0]);
    await expect(first).rejects.toThrow(reason);
    expect(spawned[0].terminated).toBe(true);
    // The photo that waited for a worker goes to a new one.
    await settle();
    expect(spawned).toHaveLength(2);
    spawned[1].answer();
    await expect(second).resolves.toMatchObject({ ok: true });
    expect(pool.workerCount).toBe(1);
  });

  it('gives up after deaths in a row, and every waiting photo learns it', async () => {
    const pool = new RenderPool({ size: 2, spawn });
    const photos = Array.from({ length: 5 }, () => pool.render(job, []).catch((e: unknown) => e));
    for (let i = 0; i < MAX_DEATHS_IN_A_ROW; i++) {
      await settle();
      spawned.find((w) => !w.terminated && w.jobs.length > 0)!.crash();
    }
    await settle();
    expect(pool.broken).toBe(true);
    await expect(pool.render(job, [])).rejects.toBeInstanceOf(RenderPoolBroken);
    // A worker that is still alive finishes the photo it holds.
    const alive = spawned.filter((w) => !w.terminated && w.jobs.length > 0);
    for (const w of alive) w.answer();
    const outcomes = await Promise.all(photos);
    const gaveUp = outcomes.filter((o) => o instanceof RenderPoolBroken).length;
    const died = outcomes.filter((o) => o instanceof Error && !(o instanceof RenderPoolBroken)).length;
    expect([died, gaveUp, outcomes.length - died - gaveUp]).toEqual([MAX_DEATHS_IN_A_ROW, 5 - MAX_DEATHS_IN_A_ROW - alive.length, alive.length]);
  });

  it('a photo drawn between two deaths starts the count again, and a failed photo is not a death', async () => {
    const pool = new RenderPool({ size: 1, spawn });
    for (let round = 0; round < MAX_DEATHS_IN_A_ROW + 1; round++) {
      const dying = pool.render(job, []).catch(() => undefined);
      await settle();
      spawned.at(-1)!.crash();
      await dying;
      const refused = pool.render(job, []);
      await settle();
      spawned.at(-1)!.answer(false);
      await expect(refused).rejects.toThrow('图片解码失败');
      const drawn = pool.render(job, []);
      await settle();
      spawned.at(-1)!.answer();
      await drawn;
    }
    expect(pool.broken).toBe(false);
  });

  it('ends its idle workers a few seconds after the last photo, and starts new ones on demand', async () => {
    const onIdle = vi.fn();
    const pool = new RenderPool({ size: 2, spawn, idleMs: 4000, onIdle });
    const a = pool.render(job, []);
    const b = pool.render(job, []);
    await settle();
    spawned[0].answer();
    await a;
    vi.advanceTimersByTime(10_000);
    // One photo is still being drawn: nothing is let go.
    expect(spawned.some((w) => w.terminated)).toBe(false);
    spawned[1].answer();
    await b;
    vi.advanceTimersByTime(3999);
    expect(pool.workerCount).toBe(2);
    vi.advanceTimersByTime(1);
    expect(pool.workerCount).toBe(0);
    expect(spawned.every((w) => w.terminated)).toBe(true);
    expect(onIdle).toHaveBeenCalledTimes(1);

    const c = pool.render(job, []);
    await settle();
    expect(spawned).toHaveLength(3);
    spawned[2].answer();
    await expect(c).resolves.toMatchObject({ ok: true });
  });
});
