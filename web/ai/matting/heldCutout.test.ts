// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { localRoad, setPixelRoad, type PixelRoad } from '../pixelRoad';
import { holdCutout } from './heldCutout';
import { refineMattePixels } from './steps';

const source = { width: 3, height: 1, data: new Uint8ClampedArray([10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255]) };
const matte = { width: 3, height: 1, data: new Uint8ClampedArray([0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255]) };
const state = { params: { sharpness: 2, shrink: 5, feather: 0 }, polygons: [], lassoFeather: 0 };

describe('a held cut-out', () => {
  afterEach(() => {
    setPixelRoad(null);
    vi.unstubAllGlobals();
  });

  it('renders only the latest of the shows that queued behind one at the worker, and answers every caller', async () => {
    // The worker's renders finish when the test says; a bitmap names the shrink it was rendered with.
    const rendered: number[] = [];
    const parts: (string | null)[] = [];
    const finish: (() => void)[] = [];
    const base = localRoad();
    setPixelRoad({
      ...base,
      cutoutShow: (_key, st, width, height, part) =>
        new Promise((resolve) => {
          rendered.push(st.params.shrink);
          parts.push(part ? `${part.x0},${part.y0},${part.x1},${part.y1}` : null);
          finish.push(() => resolve({ width, height, shrink: st.params.shrink, close() {} } as unknown as ImageBitmap));
        }),
    });
    vi.stubGlobal('ImageData', class {
      constructor(
        readonly width: number,
        readonly height: number,
      ) {}
    });
    vi.stubGlobal('createImageBitmap', async (b: { width: number; shrink?: number }) => ({ ...b, copy: true }));
    const held = await holdCutout(source, matte);
    const at = (shrink: number) => ({ ...state, params: { ...state.params, shrink } });
    const shown = [1, 2, 4, 4].map((shrink) => held.show(at(shrink), 2, 1));
    // Another size is a lane of its own, and so is another part of the same size.
    const other = held.show(at(9), 1, 1);
    const part = held.show(at(7), 2, 1, { x0: 1, y0: 0, x1: 2, y1: 1 });
    await vi.waitFor(() => expect(rendered).toEqual([1, 9, 7]));
    finish.shift()!();
    await vi.waitFor(() => expect(rendered).toEqual([1, 9, 7, 4]));
    expect(parts).toEqual([null, null, '1,0,2,1', null]);
    for (const f of finish.splice(0)) f();
    const got = (await Promise.all([...shown, other, part])) as unknown as { width: number; shrink?: number; copy?: boolean }[];
    // The overtaken state gets an empty picture; a second caller of the latest state a copy; the last caller the rendered bitmap itself.
    expect(got.map((b) => [b.width, b.shrink ?? null, !!b.copy])).toEqual([
      [2, 1, false],
      [1, null, true],
      [2, 4, true],
      [2, 4, false],
      [1, 9, false],
      [2, 7, false],
    ]);
  });

  it('hands its pictures over again when the road lost them, once', async () => {
    const base = localRoad();
    const holds: number[] = [];
    let lose = true;
    const road: PixelRoad = {
      ...base,
      cutoutHold: (key, s, m, r) => (holds.push(key), base.cutoutHold(key, s, m, r)),
      cutoutTake: (key, st) => {
        // A worker restarted after a failure holds nothing.
        if (lose) base.cutoutDrop(key);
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
