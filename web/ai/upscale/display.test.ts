// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { reducePlane } from '../matting/cutout';
import { displaySize, RowReducer } from './display';

function noise(width: number, height: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  let s = width * 7 + height;
  for (let i = 0; i < data.length; i++) {
    s = (s * 1103515245 + 12345) >>> 0;
    data[i] = s >>> 24;
  }
  return data;
}

describe('the display copy of an upscaled picture', () => {
  it.each([
    ['a large landscape', 8000, 6000, 4096, [4096, 3072]],
    ['a large portrait', 6000, 8000, 4096, [3072, 4096]],
    ['a picture that fits stays whole', 2400, 1600, 4096, [2400, 1600]],
    ['a sliver keeps a pixel', 16384, 3, 4096, [4096, 1]],
  ])('%s', (_what, width, height, longSide, expected) => {
    const s = displaySize(width, height, longSide);
    expect([s.width, s.height]).toEqual(expected);
  });

  it.each([
    ['17 × 13 to 5 × 4, rows in uneven pieces', 17, 13, 5, 4, [1, 2, 7, 13]],
    ['20 × 9 to 10 × 3, all rows at once', 20, 9, 10, 3, [9]],
    ['kept at its own size, a row at a time', 4, 3, 4, 3, [1, 2, 3]],
  ])('%s: the mean of the pixels each covers, as the whole picture reduced at once', (_what, width, height, w, h, ends) => {
    const data = noise(width, height);
    const reducer = new RowReducer(width, height, w, h);
    for (const end of ends) reducer.add(data, end);
    expect(reducer.done).toBe(true);
    const whole = reducePlane(data, width, height, w, h, 4, new Uint8ClampedArray(w * h * 4));
    expect([...reducer.out]).toEqual([...whole]);
  });

  it('makes no row before all its source rows are final', () => {
    // 10 rows to 2: the first target row needs source rows 0..4.
    const data = new Uint8ClampedArray(4 * 10 * 4).fill(200);
    const reducer = new RowReducer(4, 10, 2, 2);
    reducer.add(data, 4);
    expect([...reducer.out]).toEqual(new Array(16).fill(0));
    reducer.add(data, 5);
    expect([...reducer.out.subarray(0, 8)]).toEqual(new Array(8).fill(200));
    expect([...reducer.out.subarray(8)]).toEqual(new Array(8).fill(0));
    expect(reducer.done).toBe(false);
  });
});
