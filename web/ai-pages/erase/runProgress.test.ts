// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { IDLE_PROGRESS, RunProgressStore, type RunProgress } from './runProgress';

const batch = { scope: 'batch' as const, done: 1, total: 3, currentName: 'a.jpg', p: 0.35, avgMs: 900 };

describe('RunProgressStore', () => {
  it.each<[string, Partial<RunProgress>, boolean]>([
    ['the same bar', { progress: 0, remaining: null }, false],
    ['an equal batch made afresh', { batch: { ...batch } }, false],
    ['a new percent', { progress: 1 }, true],
    ['a new remaining time', { remaining: 4 }, true],
    ['the model starting', { modelRunning: true }, true],
    ['the next step of the image', { batch: { ...batch, p: 0.8 } }, true],
    ['the next image', { batch: { ...batch, done: 2, currentName: 'b.jpg', p: 0 } }, true],
  ])('%s notifies: %s', (_, patch, notifies) => {
    const store = new RunProgressStore();
    store.update({ batch });
    let calls = 0;
    const stop = store.subscribe(() => calls++);
    const before = store.get();
    store.update(patch);
    expect(calls).toBe(notifies ? 1 : 0);
    // An unchanged state keeps its identity: a subscriber reading it renders nothing.
    expect(store.get() === before).toBe(!notifies);
    stop();
    store.update({ progress: 50 });
    expect(calls).toBe(notifies ? 1 : 0);
  });

  it('starts idle and takes a patch computed from the current state', () => {
    const store = new RunProgressStore();
    expect(store.get()).toEqual(IDLE_PROGRESS);
    store.update((s) => ({ progress: s.progress + 2 }));
    store.update((s) => ({ progress: s.progress + 2 }));
    expect(store.get().progress).toBe(4);
  });
});
