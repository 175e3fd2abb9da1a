import { describe, expect, it } from 'vitest';
import type { EnginePixels } from '../../imaging/canvas';
import { Cutout, fixPlane, reducePlane, type CutoutState, type FixPolygon } from './cutout';
import { refineMattePixels } from './steps';

/** A picture of 2 × 2 blocks: every block one colour and one matte level. */
function blocks(bw: number, bh: number): { source: EnginePixels; matte: EnginePixels } {
  const width = bw * 2;
  const height = bh * 2;
  const source = new Uint8ClampedArray(width * height * 4);
  const matte = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const b = (y >> 1) * bw + (x >> 1);
      const o = (y * width + x) * 4;
      source.set([(b * 37) % 256, (b * 91) % 256, (b * 53) % 256, 255], o);
      const level = (b * 71) % 256;
      matte.set([level, level, level, 255], o);
    }
  return { source: { width, height, data: source }, matte: { width, height, data: matte } };
}

const greyPicture = (plane: Uint8ClampedArray | null, width: number, height: number): EnginePixels | null => {
  if (!plane) return null;
  const data = new Uint8ClampedArray(width * height * 4);
  plane.forEach((v, i) => data.set([v, v, v, 255], i * 4));
  return { width, height, data };
};

const square = (kind: FixPolygon['kind'], x: number, y: number, s: number): FixPolygon => ({
  kind,
  pts: [
    { x, y },
    { x: x + s, y },
    { x: x + s, y: y + s },
    { x, y: y + s },
  ],
});

const state = (sharpness: number, shrink: number, feather: number, polygons: FixPolygon[] = [], lassoFeather = 0): CutoutState => ({ params: { sharpness, shrink, feather }, polygons, lassoFeather });

// One cut-out through a sequence of changes, so every kept plane is reused or remade on the way.
const sequence: [string, CutoutState][] = [
  ['defaults', state(1, 0, 0)],
  ['sharper and shrunk', state(3, 12, 0)],
  ['feathered', state(3, 12, 2.5)],
  ['an erase lasso', state(3, 12, 2.5, [square('erase', 2, 2, 6)])],
  ['a feathered restore lasso as well', state(1.5, -8, 2.5, [square('erase', 2, 2, 6), square('restore', 4, 4, 4)], 1.5)],
  ['feather back off', state(1.5, -8, 0, [square('erase', 2, 2, 6), square('restore', 4, 4, 4)], 1.5)],
  ['no lassos again', state(1.5, -8, 0)],
];

describe('a cut-out kept between changes', () => {
  const { source, matte } = blocks(6, 5);
  const { width, height } = source;

  for (const region of [null, { x: 2, y: 2, w: 8, h: 6 }]) {
    it(`gives the refinement's own pixels after every change (${region ? 'with' : 'without'} a region)`, () => {
      const cut = new Cutout(source, matte, region);
      for (const [what, s] of sequence) {
        const expected = refineMattePixels(source, matte, s.params, {
          regionRect: region,
          eraseMask: greyPicture(fixPlane(s.polygons, 'erase', width, height, s.lassoFeather), width, height),
          restoreMask: greyPicture(fixPlane(s.polygons, 'restore', width, height, s.lassoFeather), width, height),
        });
        expect([...cut.render(s).data], what).toEqual([...expected.data]);
        expect([...cut.shown(s, width, height).data], `${what}, shown whole`).toEqual([...expected.data]);
      }
    });
  }

  it('shows at half size exactly what the full cut-out has in each block', () => {
    // Feather and lasso feather off, lassos and region on block edges: every block is uniform in every plane.
    const cut = new Cutout(source, matte, { x: 2, y: 0, w: 8, h: 8 });
    for (const s of [state(2, 5, 0, [square('erase', 4, 2, 4)]), state(1, -3, 0, [square('restore', 0, 0, 6), square('erase', 6, 6, 2)])]) {
      const full = cut.render(s);
      const half = cut.shown(s, width / 2, height / 2);
      expect([half.width, half.height]).toEqual([6, 5]);
      for (let y = 0; y < 5; y++)
        for (let x = 0; x < 6; x++) {
          const o = (y * 6 + x) * 4;
          const f = (y * 2 * width + x * 2) * 4;
          expect([...half.data.subarray(o, o + 4)], `block ${x}, ${y}`).toEqual([...full.data.subarray(f, f + 4)]);
        }
    }
  });

  it('redoes only the planes a change touches, and nothing at full size for a slider', () => {
    const cut = new Cutout(source, matte);
    const lasso = [square('erase', 2, 2, 6)];
    const steps: [string, CutoutState, { full: number; reduced: number }][] = [
      ['first show', state(1, 0, 3, lasso, 1), { full: 0, reduced: 4 }],
      ['sharpness', state(4, 0, 3, lasso, 1), { full: 0, reduced: 0 }],
      ['shrink', state(4, 15, 3, lasso, 1), { full: 0, reduced: 0 }],
      ['feather', state(4, 15, 6, lasso, 1), { full: 0, reduced: 1 }],
      ['lasso feather', state(4, 15, 6, lasso, 2), { full: 0, reduced: 1 }],
      ['same lassos, new array', state(4, 15, 6, [...lasso], 2), { full: 0, reduced: 0 }],
    ];
    for (const [what, s, expected] of steps) {
      const before = { ...cut.work };
      cut.shown(s, 5, 4);
      expect({ full: cut.work.full - before.full, reduced: cut.work.reduced - before.reduced }, what).toEqual(expected);
    }
    // Whole: the full-size planes, each made once.
    const before = cut.work.full;
    cut.shown(state(2, 0, 6, lasso, 2), width, height);
    cut.shown(state(3, 1, 6, lasso, 2), width, height);
    expect(cut.work.full - before).toBe(2);
  });

  it('feathers a reduced picture as the full one, scaled', () => {
    // A hard vertical edge: at half size with feather 4 the shown alpha follows the full cut-out's at feather 4 within a few levels.
    const w = 40;
    const h = 4;
    const src = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4).fill(255) };
    const m = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
    for (let i = 0; i < w * h; i++) m.data.set(i % w >= 20 ? [255, 255, 255, 255] : [0, 0, 0, 255], i * 4);
    const cut = new Cutout(src, m);
    const s = state(1, 0, 4);
    const full = cut.render(s);
    const half = cut.shown(s, w / 2, h / 2);
    for (let x = 0; x < w / 2; x++) {
      const mean = (full.data[(w + 2 * x) * 4 + 3] + full.data[(w + 2 * x + 1) * 4 + 3]) / 2;
      expect(Math.abs(half.data[x * 4 + 3] - mean), `column ${x}`).toBeLessThanOrEqual(8);
    }
  });

  it.each([
    ['at full size', 1, null],
    ['at full size with a region', 1, { x: 3, y: 1, w: 7, h: 8 }],
    ['at half size', 0.5, null],
  ])('shows a part as the same box of the whole shown picture, after every change (%s)', (_what, k, region) => {
    const cut = new Cutout(source, matte, region);
    const w = width * k;
    const h = height * k;
    const box = { x0: 1, y0: 2, x1: w - 2, y1: h - 1 };
    for (const [what, s] of sequence) {
      const whole = cut.shown(s, w, h).data.slice();
      const part = cut.shown(s, w, h, box);
      const pw = box.x1 - box.x0;
      expect([part.width, part.height], what).toEqual([pw, box.y1 - box.y0]);
      for (let y = 0; y < part.height; y++) {
        const from = ((box.y0 + y) * w + box.x0) * 4;
        expect([...part.data.subarray(y * pw * 4, (y + 1) * pw * 4)], `${what}, row ${y}`).toEqual([...whole.subarray(from, from + pw * 4)]);
      }
    }
  });

  it.each([
    ['feather 4, odd sides', 61, 41, 4],
    ['feather 9', 80, 60, 9],
    ['feather 20', 80, 60, 20],
  ])('feathers a part at half resolution within a few levels of the whole picture’s feather (%s)', (_what, w, h, feather) => {
    // A disc and a line two pixels thin: the hardest edges a halving meets.
    const src = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4).fill(255) };
    const m = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const v = (x - 30) ** 2 + (y - 20) ** 2 < 150 || x === 45 || x === 46 ? 255 : 0;
        m.data.set([v, v, v, 255], (y * w + x) * 4);
      }
    const cut = new Cutout(src, m);
    const s = state(1, 0, feather);
    const whole = cut.shown(s, w, h).data.slice();
    const box = { x0: 5, y0: 3, x1: w - 7, y1: h - 4 };
    const part = cut.shown(s, w, h, box);
    const pw = box.x1 - box.x0;
    let worst = 0;
    for (let y = 0; y < part.height; y++)
      for (let x = 0; x < pw; x++) worst = Math.max(worst, Math.abs(part.data[(y * pw + x) * 4 + 3] - whole[((box.y0 + y) * w + box.x0 + x) * 4 + 3]));
    expect(worst).toBeLessThanOrEqual(6);
  });

  it('feathers a part again only when the feather or the part changes', () => {
    const cut = new Cutout(source, matte);
    const box = { x0: 2, y0: 2, x1: 8, y1: 7 };
    const lasso = [square('erase', 2, 2, 6)];
    const steps: [string, CutoutState, typeof box, number][] = [
      ['first show', state(1, 0, 3, lasso, 1), box, 1],
      ['sharpness', state(4, 0, 3, lasso, 1), box, 0],
      ['shrink', state(4, 15, 3, lasso, 1), box, 0],
      ['lasso feather', state(4, 15, 3, lasso, 2), box, 0],
      ['feather', state(4, 15, 6, lasso, 2), box, 1],
      ['panned', state(4, 15, 6, lasso, 2), { ...box, x0: 3, x1: 9 }, 1],
    ];
    for (const [what, s, b, blurs] of steps) {
      const before = cut.work.part;
      cut.shown(s, width, height, b);
      expect(cut.work.part - before, what).toBe(blurs);
    }
  });

  it('shows the whole picture when the part covers it', () => {
    const cut = new Cutout(source, matte);
    const s = state(2, 3, 1.5);
    const whole = cut.shown(s, width, height).data.slice();
    const covering = cut.shown(s, width, height, { x0: -4, y0: 0, x1: width + 3, y1: height });
    expect([covering.width, covering.height]).toEqual([width, height]);
    expect([...covering.data]).toEqual([...whole]);
    expect(cut.work.part).toBe(0);
  });

  it('refuses a matte of another size', () => {
    expect(() => new Cutout(source, { width: 2, height: 2, data: new Uint8ClampedArray(16) })).toThrow('蒙版 尺寸 2 × 2 与原图 12 × 10 不一致');
  });
});

describe('reducing a plane', () => {
  it.each([
    ['5 to 2 columns', [0, 10, 20, 30, 40], 5, 1, 2, 1, [5, 30]],
    ['2 × 2 to 1', [0, 4, 8, 12], 2, 2, 1, 1, [6]],
    ['two channels, 3 to 1', [1, 100, 2, 200, 3, 0], 3, 1, 1, 1, [2, 100]],
    ['kept at its own size', [7, 8, 9], 3, 1, 3, 1, [7, 8, 9]],
  ])('%s', (_what, plane, width, height, w, h, expected) => {
    const channels = expected.length / (w * h);
    expect([...reducePlane(plane, width, height, w, h, channels, new Float32Array(expected.length))]).toEqual(expected);
  });
});
