// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { levelFor, PictureCache } from './pictureCache';
const want = (scale) => ({ scale, naturalW: 4000, naturalH: 3000 });
function setup(budget) {
    const loads = [];
    const closed = [];
    const fail = new Set();
    const load = async (src, width, height) => {
        loads.push(`${src} ${width}x${height}`);
        if (fail.has(src))
            throw new Error('unreadable');
        return { source: {}, width, height, close: () => closed.push(`${src} ${width}`) };
    };
    const loaded = [];
    const cache = new PictureCache(load, (src) => loaded.push(src), budget);
    const settle = () => new Promise((r) => setTimeout(r, 0));
    return { cache, loads, closed, fail, loaded, settle };
}
describe('PictureCache', () => {
    it.each([
        [1, 0],
        [2, 0],
        [0.5, 1],
        [0.51, 0],
        [0.25, 2],
        [0.2, 2],
        [0.01, 6],
        [0, 0],
        [Number.NaN, 0],
    ])('at %f bitmap pixels per natural pixel takes level %i (never smaller than needed)', (scale, level) => {
        expect(levelFor(scale)).toBe(level);
        if (scale > 0)
            expect(1 / 2 ** level).toBeGreaterThanOrEqual(Math.min(1, scale));
    });
    it('decodes at the reduced size, and shows a coarser copy while a finer one loads', async () => {
        const { cache, loads, settle } = setup(1e9);
        expect(cache.get('a', want(0.1))).toBeUndefined();
        await settle();
        expect(loads).toEqual(['a 500x375']);
        expect(cache.get('a', want(0.3))).toMatchObject({ width: 500 });
        await settle();
        expect(cache.get('a', want(0.3))).toMatchObject({ width: 2000 });
    });
    it('stays within its byte budget, dropping the least recently drawn first', async () => {
        // Each copy at level 3 is 500 × 375 × 4 = 750,000 bytes; two fit.
        const { cache, closed, settle } = setup(1_600_000);
        for (const src of ['a', 'b'])
            cache.get(src, want(0.1));
        await settle();
        cache.get('a', want(0.1));
        cache.get('c', want(0.1));
        await settle();
        expect(cache.bytes).toBeLessThanOrEqual(1_600_000);
        expect(closed).toEqual(['b 500']);
        expect(cache.get('a', want(0.1))).toBeDefined();
    });
    it('remembers a picture that cannot be read (drawn as the placeholder) and asks no more', async () => {
        const { cache, loads, fail, loaded, settle } = setup(1e9);
        fail.add('bad');
        cache.get('bad', want(1));
        await settle();
        expect(cache.hasFailed('bad')).toBe(true);
        expect(cache.get('bad', want(1))).toBeUndefined();
        expect(loads).toHaveLength(1);
        expect(loaded).toEqual(['bad']);
    });
});
