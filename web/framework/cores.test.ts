import { afterEach, describe, expect, it } from 'vitest';
import { setUsableCores, usableCores, usableCoresNow, workerBudget } from './cores';
import { MemoryHost } from './memoryHost';

let host: MemoryHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
  setUsableCores(null);
});

describe('usableCores', () => {
  const machine = navigator.hardwareConcurrency || 2;
  it.each([
    ['the affinity the host reports', { cores: 3 }, 3],
    ['no count', {}, machine],
    ['zero', { cores: 0 }, machine],
    ['a fraction', { cores: 2.5 }, machine],
    ['text', { cores: '4' }, machine],
    ['null', null, machine],
  ])('takes %s', async (_name, reply, expected) => {
    host = new MemoryHost().install().on('plugin:encoder|cores', () => reply);
    expect(await usableCores()).toBe(expected);
  });

  it('falls back to the machine count when the host fails, and asks only once', async () => {
    let asked = 0;
    host = new MemoryHost().install().on('plugin:encoder|cores', () => {
      asked++;
      throw 'not supported on this platform';
    });
    expect(await Promise.all([usableCores(), usableCores()])).toEqual([machine, machine]);
    expect(usableCoresNow()).toBe(machine);
    expect(asked).toBe(1);
  });

  it('is the host answer for callers that cannot wait once it came', async () => {
    host = new MemoryHost().install().on('plugin:encoder|cores', () => ({ cores: machine + 5 }));
    await usableCores();
    expect(usableCoresNow()).toBe(machine + 5);
  });
});

describe('workerBudget', () => {
  it.each([
    [1, 4, 1],
    [2, 4, 2],
    [3, 4, 2],
    [8, 4, 4],
    [8, 16, 7],
  ])('%i cores, at most %i workers: %i', (cores, max, expected) => {
    expect(workerBudget(cores, max)).toBe(expected);
  });
});
