import { afterEach, describe, expect, it } from 'vitest';
import { CoreBudget, setUsableCores, usableCores, usableCoresNow, workerBudget } from './cores';
import { MemoryHost } from './memoryHost';
let host = null;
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
describe('CoreBudget', () => {
    it('grants cores in the order they were asked, never more than it has, and takes a release once', async () => {
        const budget = new CoreBudget(2);
        const order = [];
        const ask = (name, signal) => budget.acquire(signal).then((release) => {
            order.push(name);
            return release;
        });
        const a = await ask('a');
        const b = await ask('b');
        const controller = new AbortController();
        const c = ask('c');
        const gone = ask('gone', controller.signal);
        const d = ask('d');
        controller.abort(new Error('stopped'));
        await expect(gone).rejects.toThrow('stopped');
        expect(budget.inUse).toBe(2);
        a();
        a();
        const releaseC = await c;
        expect(budget.inUse).toBe(2);
        expect(order).toEqual(['a', 'b', 'c']);
        // Growing lets the next one in without waiting for a release.
        budget.resize(3);
        await d;
        expect(order).toEqual(['a', 'b', 'c', 'd']);
        b();
        releaseC();
        expect(budget.inUse).toBe(1);
    });
});
