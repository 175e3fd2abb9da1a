import { describe, expect, it } from 'vitest';
import { defaultExportSettings, type SharedImage } from '../../library/model';
import type { ExportRoadHost } from '../shared/exportRoad';
import { exportCutout, trimTransparentCanvas, TRIM_FAILED_TEXT } from './cutout';
import {
  brushMax,
  commitRect,
  cutoutExportSettings,
  EMPTY_MARKS,
  formatBytes,
  hintArea,
  hintCrop,
  lassoClick,
  lassoMax,
  marksReducer,
  markedText,
  strokeCounts,
  visiblePart,
  type Marks,
  type MarksAction,
} from './model';

describe('limits that follow the picture', () => {
  it.each([
    // size, brush maximum, lasso maximum
    [null, 100, 5],
    [{ width: 50, height: 80 }, 40, 5],
    [{ width: 1000, height: 600 }, 240, 6],
    [{ width: 8000, height: 6000 }, 2400, 40],
    [{ width: 649, height: 5000 }, 259, 6],
  ])('%o: brush ≤ %s, lasso ≤ %s', (size, brush, lasso) => {
    expect(brushMax(size)).toBe(brush);
    expect(lassoMax(size)).toBe(lasso);
  });
});

describe('hint marks', () => {
  it.each([
    ['3 × 3 on 1000 × 1000 (minimum 10)', { x: 10, y: 10, w: 3, h: 3 }, 1000, 1000, null],
    ['just under the minimum side', { x: 10, y: 10, w: 9.9, h: 50 }, 1000, 1000, null],
    ['at the minimum of 4 on a small image', { x: 1, y: 1, w: 4, h: 4 }, 100, 100, { x: 1, y: 1, w: 4, h: 4 }],
    ['cut at the image edge', { x: 90, y: -5, w: 30, h: 30 }, 100, 100, { x: 90, y: 0, w: 10, h: 30 }],
  ])('a rectangle %s', (_name, r, w, h, committed) => {
    expect(commitRect(r, w, h)).toEqual(committed);
  });

  it.each([
    [[{ x: 5, y: 5 }, { x: 8, y: 7.9 }], false],
    [[{ x: 5, y: 5 }, { x: 9, y: 5 }], true],
    [[{ x: 5, y: 5 }, { x: 5, y: 1 }], true],
    [[], false],
  ])('a stroke through %o is kept: %s', (pts, kept) => {
    expect(strokeCounts(pts)).toBe(kept);
  });

  it('bounds the area by the rectangles alone when there are any', () => {
    const strokes = [{ pts: [{ x: 0, y: 0 }, { x: 900, y: 900 }], size: 40 }];
    expect(hintArea([{ x: 50, y: 50, w: 100, h: 20 }, { x: 120, y: 60, w: 130, h: 90 }], strokes)).toEqual({ x: 50, y: 50, w: 200, h: 100 });
    expect(hintArea([], strokes)).toEqual({ x: -20, y: -20, w: 940, h: 940 });
    expect(hintArea([], [])).toBeNull();
  });

  it.each([
    // A 200 × 100 area at (50, 50) pads by 6.
    [{ x: 50, y: 50, w: 200, h: 100 }, 1000, 1000, { x0: 44, y0: 44, x1: 256, y1: 156 }],
    [{ x: 2, y: 0.5, w: 200, h: 100 }, 204, 1000, { x0: 0, y0: 0, x1: 204, y1: 107 }],
  ])('crops %o inside %s × %s to %o', (area, w, h, crop) => {
    expect(hintCrop(area, w, h)).toEqual(crop);
  });

  it('describes the marks', () => {
    expect(markedText([{ x: 0, y: 0, w: 10.4, h: 20 }], [{ pts: [{ x: 1, y: 1 }], size: 4 }])).toBe('10 × 20 px （1 框 + 1 笔）');
    expect(markedText([], [])).toBe('未标记（整图）');
  });
});

describe('one undo stack for marks and fix-ups', () => {
  it('steps back through strokes, rectangles and polygons in the order they were made', () => {
    const steps: MarksAction[] = [
      { type: 'addStroke', stroke: { pts: [{ x: 0, y: 0 }], size: 8 } },
      { type: 'addRect', rect: { x: 1, y: 2, w: 30, h: 40 } },
      { type: 'setPolygons', polygons: [{ kind: 'erase', pts: [{ x: 0, y: 0 }, { x: 5, y: 0 }, { x: 0, y: 5 }] }] },
      { type: 'setPolygons', polygons: [] },
    ];
    const states: Marks[] = [EMPTY_MARKS];
    for (const s of steps) states.push(marksReducer(states.at(-1)!, s));
    let s = states.at(-1)!;
    for (let i = steps.length - 1; i >= 0; i--) {
      s = marksReducer(s, { type: 'undo' });
      expect({ ...s, undo: s.undo.length }).toEqual({ ...states[i], undo: states[i].undo.length });
    }
    expect(marksReducer(s, { type: 'undo' })).toBe(s);
  });
});

describe('lasso', () => {
  const three = [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }];
  it.each([
    ['adds a point', [{ x: 0, y: 0 }], { x: 3, y: 0 }, 50, false, 'add'],
    ['ignores a point within 0.5 px of the last', [{ x: 0, y: 0 }], { x: 0.3, y: 0.3 }, 50, false, 'none'],
    ['closes near the first point with three points', three, { x: 0, y: 1 }, 10, false, 'close'],
    ['does not close with two points', three.slice(0, 2), { x: 0, y: 1 }, 3, false, 'add'],
    ['closes on a double click', three, { x: 5, y: 5 }, 80, true, 'close'],
    ['adds beyond 10 screen px', three, { x: 0, y: 2 }, 10.5, false, 'add'],
  ])('%s', (_name, pts, at, d, dbl, kind) => {
    expect(lassoClick(pts, at, d, dbl).kind).toBe(kind);
  });
});

/** A 2D context over RGBA pixels, enough for the trim. */
function fakeCanvas(width: number, height: number, visible: readonly [number, number][] = []) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (const [x, y] of visible) data.set([200, 100, 50, 255], (y * width + x) * 4);
  const canvas = {
    width,
    height,
    data,
    getContext: () => ({
      getImageData: (x: number, y: number, w: number, h: number) => {
        const out = new Uint8ClampedArray(w * h * 4);
        for (let r = 0; r < h; r++) out.set(data.subarray(((y + r) * width + x) * 4, ((y + r) * width + x + w) * 4), r * w * 4);
        return { data: out, width: w, height: h };
      },
      putImageData: (img: { data: Uint8ClampedArray }) => data.set(img.data),
    }),
  };
  return canvas;
}
const make = (w: number, h: number) => fakeCanvas(w, h) as unknown as HTMLCanvasElement;

describe('trimTransparentCanvas', () => {
  it('cuts a 10 × 10 canvas whose only visible pixel is (3, 7) to that pixel', () => {
    const out = trimTransparentCanvas(fakeCanvas(10, 10, [[3, 7]]) as unknown as HTMLCanvasElement, make) as unknown as ReturnType<typeof fakeCanvas>;
    expect([out.width, out.height, ...out.data]).toEqual([1, 1, 200, 100, 50, 255]);
  });

  it('keeps right and bottom edges and gives null for nothing visible', () => {
    const out = trimTransparentCanvas(fakeCanvas(10, 10, [[2, 1], [9, 9]]) as unknown as HTMLCanvasElement, make)!;
    expect([out.width, out.height]).toEqual([8, 9]);
    expect(trimTransparentCanvas(fakeCanvas(10, 10) as unknown as HTMLCanvasElement, make)).toBeNull();
    expect(trimTransparentCanvas(fakeCanvas(0, 10) as unknown as HTMLCanvasElement, make)).toBeNull();
  });
});

describe('the sidebar export of a cut-out', () => {
  const image: SharedImage = { id: 'a', name: 'cat.jpg', objectUrl: '', size: 1, width: 10, height: 10, mimeType: 'image/jpeg', path: '/p/cat.jpg', sourceDir: '/p' };
  const host = (dialog: string | null = null) => {
    const calls: string[] = [];
    const h: ExportRoadHost = {
      native: true,
      encode: async () => new Uint8Array(),
      encodeToFile: async (s, type, _q, path) => calls.push(`${path} ${type} ${s.width}x${s.height}`),
      saveDialog: async () => dialog,
      download: () => undefined,
    };
    return { h, calls };
  };
  const result = fakeCanvas(10, 10, [[3, 7], [4, 8]]) as unknown as HTMLCanvasElement;

  it.each([
    ['trimmed, beside the source', true, 'webp', image, '/p/cat_抠图.webp image/webp 2x2', '已导出 1 张'],
    ['whole, beside the source', false, 'png', image, '/p/cat_抠图.png image/png 10x10', '已导出 1 张'],
    ['a dropped image with the dialog cancelled', false, 'png', { ...image, path: undefined, sourceDir: undefined }, null, null],
  ] as const)('%s', async (_name, trim, format, img, call, note) => {
    const { h, calls } = host();
    const end = await exportCutout({ result, image: img, trim, host: h, settings: { ...defaultExportSettings, format }, trimCanvas: (c) => trimTransparentCanvas(c, make) });
    expect(calls).toEqual(call ? [call] : []);
    expect(end.note?.text ?? null).toBe(note);
  });

  it('refuses a fully transparent cut-out when trimming and writes nothing', async () => {
    const { h, calls } = host('/x.png');
    const end = await exportCutout({ result: fakeCanvas(4, 4) as unknown as HTMLCanvasElement, image, trim: true, host: h, settings: defaultExportSettings, trimCanvas: (c) => trimTransparentCanvas(c, make) });
    expect(end.note).toEqual({ text: TRIM_FAILED_TEXT, tone: 'warn' });
    expect(calls).toEqual([]);
  });
});

it('turns a stored JPEG into PNG and overwrite naming into the default', () => {
  expect(cutoutExportSettings({ ...defaultExportSettings, format: 'jpg', naming: 'overwrite' })).toMatchObject({ format: 'png', naming: 'default' });
  const keep = { ...defaultExportSettings, format: 'webp' as const, naming: 'custom' as const };
  expect(cutoutExportSettings(keep)).toBe(keep);
});

it.each([
  [0, '0 B'],
  [512, '512 B'],
  [1536, '1.5 KB'],
  [3 * 1048576, '3.0 MB'],
])('size %s reads %s', (bytes, text) => {
  expect(formatBytes(bytes)).toBe(text);
});

describe('the part of a cut-out on screen', () => {
  const size = { width: 4000, height: 3000 };
  const area = { width: 1000, height: 700 };
  it.each([
    ['fitted: all of it shows', { width: 860, height: 645 }, 21, { x: 0, y: 0 }, null],
    ['100 %, centred: the middle, in whole blocks', size, 100, { x: 0, y: 0 }, { x0: 1280, y0: 1024, x1: 2560, y1: 2048 }],
    ['100 %, panned right: more of the left', size, 100, { x: 600, y: 0 }, { x0: 768, y0: 1024, x1: 2048, y1: 2048 }],
    ['400 %, a corner in view', size, 400, { x: 7500, y: 5500 }, { x0: 0, y0: 0, x1: 256, y1: 256 }],
    ['50 %, shown at 2000 × 1500', { width: 2000, height: 1500 }, 50, { x: 0, y: 0 }, { x0: 256, y0: 256, x1: 1536, y1: 1280 }],
    ['panned out of sight: one pixel', size, 100, { x: 5000, y: 0 }, { x0: 0, y0: 1024, x1: 1, y1: 2048 }],
  ])('%s', (_what, shown, zoom, pan, expected) => {
    expect(visiblePart(area, size, shown, zoom, pan)).toEqual(expected);
  });
});
