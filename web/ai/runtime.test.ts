// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { modelRegistry, type ModelEntry } from './registry';
import { getSession, inferenceThreads, InferenceCancelled, releaseSession, setInferenceBackend, type BackendSession, type InferenceBackend, type Tensor } from './runtime';

const ENTRY = modelRegistry[0];

function fakeSession(run: (feeds: Record<string, Tensor>) => Promise<Record<string, Tensor>>): BackendSession & { cancelled: number; released: number } {
  return {
    inputs: [{ name: 'x', dims: [1, -1] }],
    outputs: [{ name: 'y', dims: [1, -1] }],
    provider: 'cpu',
    run,
    cancelled: 0,
    released: 0,
    cancel() {
      this.cancelled++;
    },
    async release() {
      this.released++;
    },
  };
}

afterEach(() => {
  setInferenceBackend(null);
  vi.restoreAllMocks();
});

describe('inferenceThreads', () => {
  it.each([
    [8, 6],
    [2, 2],
    [4, 2],
    [5, 3],
    [16, 8],
    [64, 8],
    [null, 2],
  ])('%s cores -> %d threads', (cores, threads) => {
    expect(inferenceThreads(cores)).toBe(threads);
  });
});

describe('getSession', () => {
  it('shares one creation; a failure reaches every waiter and the next call tries again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    let opens = 0;
    let fail = true;
    const backend: InferenceBackend = {
      cores: async () => 8,
      open: async (_e: ModelEntry, threads: number) => {
        opens++;
        expect(threads).toBe(6);
        if (fail) throw new Error('out of memory');
        return fakeSession(async (f) => ({ y: f.x }));
      },
    };
    setInferenceBackend(backend);
    const waiters = [getSession(ENTRY), getSession(ENTRY)];
    for (const w of waiters) await expect(w).rejects.toThrow('out of memory');
    expect(opens).toBe(1);
    fail = false;
    const [a, b] = await Promise.all([getSession(ENTRY), getSession(ENTRY)]);
    expect(a).toBe(b);
    expect(opens).toBe(2);
    expect(a.inputNames).toEqual(['x']);
    expect(a.inputDims).toEqual([[1, -1]]);
  });

  it('queues runs on one session and stops a cancelled one', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const order: string[] = [];
    const gates: (() => void)[] = [];
    const inner = fakeSession(
      (f) =>
        new Promise((resolve, reject) => {
          const tag = String(f.x.data[0]);
          order.push(`start ${tag}`);
          gates.push(() => (tag === '2' && inner.cancelled > 0 ? reject(new Error('terminated')) : resolve({ y: f.x })));
        }),
    );
    setInferenceBackend({ cores: async () => 4, open: async () => inner });
    const s = await getSession(ENTRY);
    const t = (v: number): Tensor => ({ data: Float32Array.of(v), dims: [1, 1] });
    const controller = new AbortController();
    const first = s.run({ x: t(1) });
    const second = s.run({ x: t(2) }, { signal: controller.signal });
    const third = s.run({ x: t(3) });
    await vi.waitFor(() => expect(order).toEqual(['start 1']));
    gates.shift()!();
    await first;
    await vi.waitFor(() => expect(order).toEqual(['start 1', 'start 2']));
    controller.abort();
    gates.shift()!();
    await expect(second).rejects.toBeInstanceOf(InferenceCancelled);
    await vi.waitFor(() => expect(order).toEqual(['start 1', 'start 2', 'start 3']));
    gates.shift()!();
    expect((await third).y.data[0]).toBe(3);
    // Aborted before its turn: never reaches the backend.
    const late = s.run({ x: t(4) }, { signal: controller.signal });
    await expect(late).rejects.toBeInstanceOf(InferenceCancelled);
    expect(order).toHaveLength(3);
  });

  it('release frees the backend session and a later call opens a new one', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const made: ReturnType<typeof fakeSession>[] = [];
    setInferenceBackend({
      cores: async () => null,
      open: async () => {
        made.push(fakeSession(async (f) => ({ y: f.x })));
        return made[made.length - 1];
      },
    });
    await getSession(ENTRY);
    await releaseSession(ENTRY.id);
    await getSession(ENTRY);
    expect(made.map((m) => m.released)).toEqual([1, 0]);
  });
});

describe('under memory pressure', () => {
  const [A, B, C] = modelRegistry;
  const t = (v: number): Tensor => ({ data: Float32Array.of(v), dims: [1, 1] });

  /** Openings and runs fail with the texts queued in `failures`; C's runs wait for a gate. */
  function pressured(failures: { open: string[]; run: string[] }) {
    const made = new Map<string, ReturnType<typeof fakeSession>>();
    const gate: { open?: () => void } = {};
    const backend: InferenceBackend = {
      cores: async () => 4,
      open: async (e) => {
        const text = failures.open.shift();
        if (text) throw new Error(text);
        const s = fakeSession(async (f) => {
          if (e.id === C.id) return new Promise((resolve) => (gate.open = () => resolve({ y: f.x })));
          const r = failures.run.shift();
          if (r) throw new Error(r);
          return { y: f.x };
        });
        made.set(e.id, s);
        return s;
      },
    };
    return { backend, made, gate };
  }

  it.each([
    ['an opening', 'plugin:inference|open failed: out of memory', 'open'],
    ['a run', 'Failed to allocate memory for requested buffer of size 402653184', 'run'],
  ] as const)('releases idle sessions of other models and retries %s once', async (_, text, where) => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failures = { open: [] as string[], run: [] as string[] };
    const { backend, made, gate } = pressured(failures);
    setInferenceBackend(backend);
    const a = await getSession(A);
    const c = await getSession(C);
    // C is running: it stays.
    const cRun = c.run({ x: t(1) });
    await vi.waitFor(() => expect(gate.open).toBeTypeOf('function'));
    failures[where].push(text);
    const b = await getSession(B);
    expect((await b.run({ x: t(7) })).y.data[0]).toBe(7);
    expect(made.get(A.id)!.released).toBe(1);
    expect(made.get(C.id)!.released).toBe(0);
    expect(await getSession(A)).not.toBe(a);
    expect(await getSession(C)).toBe(c);
    gate.open!();
    await cRun;
  });

  it('passes the failure on when nothing idle can go, and leaves other failures alone', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failures = { open: ['out of memory'], run: [] as string[] };
    const { backend, made } = pressured(failures);
    setInferenceBackend(backend);
    await expect(getSession(B)).rejects.toThrow('out of memory');
    await getSession(A);
    failures.open.push('模型文件损坏');
    await expect(getSession(B)).rejects.toThrow('模型文件损坏');
    expect(made.get(A.id)!.released).toBe(0);
  });
});
