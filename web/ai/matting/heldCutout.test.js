import { afterEach, describe, expect, it } from 'vitest';
import { localRoad, setPixelRoad } from '../pixelRoad';
import { holdCutout } from './heldCutout';
import { refineMattePixels } from './steps';
const source = { width: 3, height: 1, data: new Uint8ClampedArray([10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255]) };
const matte = { width: 3, height: 1, data: new Uint8ClampedArray([0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255]) };
const state = { params: { sharpness: 2, shrink: 5, feather: 0 }, polygons: [], lassoFeather: 0 };
describe('a held cut-out', () => {
    afterEach(() => setPixelRoad(null));
    it('hands its pictures over again when the road lost them, once', async () => {
        const base = localRoad();
        const holds = [];
        let lose = true;
        const road = {
            ...base,
            cutoutHold: (key, s, m, r) => (holds.push(key), base.cutoutHold(key, s, m, r)),
            cutoutTake: (key, st) => {
                // A worker restarted after a failure holds nothing.
                if (lose)
                    base.cutoutDrop(key);
                lose = false;
                return base.cutoutTake(key, st);
            },
        };
        setPixelRoad(road);
        const held = await holdCutout(source, matte);
        const taken = await held.take(state);
        expect([...taken.data]).toEqual([...refineMattePixels(source, matte, state.params).data]);
        expect(holds).toHaveLength(2);
    });
    it('is not handed over again once released', async () => {
        const base = localRoad();
        let holds = 0;
        setPixelRoad({ ...base, cutoutHold: (key, s, m, r) => (holds++, base.cutoutHold(key, s, m, r)) });
        const held = await holdCutout(source, matte);
        held.release();
        await expect(held.take(state)).rejects.toThrow('抠图数据已不在处理线程中');
        expect(holds).toBe(1);
    });
});
