// @vitest-environment node
// The byte values the host's kernels are checked against, made here by this
// engine. The test fails when the engine's output no longer matches the
// stored file (the host would then be tested against stale bytes); run it
// with VELMORA_WRITE_GOLDENS=1 to write the file again after a deliberate
// change, then run the host's tests.
import { readFileSync, writeFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { adjustPixels } from './adjustments';
import { sanitizeModifierConfig, type FilterAdjustments, type PerspectiveCorners } from './config';
import { planEdgeTrim, scanEdgeRatiosPixels } from './edgeTrim';
import { warpCoefficients, warpPixels } from './homography';
import { hostAdjustRefusal } from './hostRoad';
import { filterPresets } from './presets';
import { planSize } from './sizePlan';

const FILE = new URL('../../../tests/host/fixtures/adjust/goldens.json', import.meta.url);
const W = 37;
const H = 23;

/** A small fixed generator, so the picture is the same on every run. */
function generator(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Gradients under noise, with runs of 0 and 255 and uneven alpha (some fully clear). */
function picture(w: number, h: number, seed: number): Uint8ClampedArray {
  const rnd = generator(seed);
  const px = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const o = (y * w + x) * 4;
      const base = [(x * 255) / (w - 1), (y * 255) / (h - 1), ((x + y) * 255) / (w + h - 2)];
      for (let c = 0; c < 3; c++) px[o + c] = (x + 2 * y + c) % 9 === 0 ? (c === 1 ? 0 : 255) : base[c] * 0.6 + rnd() * 102;
      px[o + 3] = (x * 3 + y) % 11 === 0 ? 0 : 120 + rnd() * 136;
    }
  return px;
}

/**
 * A picture with margins for the edge scan: near-white rows on top (the
 * fifth ends the band with one speck too many beside the dark column), grey
 * rows at the bottom, a dark right column and a clear left one.
 */
function marginPicture(): { width: number; height: number; data: Uint8ClampedArray } {
  const width = 60;
  const height = 40;
  const rnd = generator(7);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      let v = [40 + rnd() * 180, 40 + rnd() * 180, 40 + rnd() * 180];
      if (y < 6) v = [250 + rnd() * 5, 250 + rnd() * 5, 248 + rnd() * 7];
      if (y >= height - 3) v = [128, 130, 126];
      if (y === 4 && x === 30) v = [0, 0, 0];
      if (x === width - 1) v = [20, 20, 20];
      data.set([...v, x === 0 ? 0 : 255], o);
    }
  return { width, height, data };
}

const b64 = (px: Uint8ClampedArray) => Buffer.from(px.buffer, px.byteOffset, px.byteLength).toString('base64');

const full = (a: Partial<FilterAdjustments>): FilterAdjustments => sanitizeModifierConfig({ adjustments: a }).adjustments;

const adjustCases: [string, Partial<FilterAdjustments>][] = [
  ...filterPresets.map((p): [string, Partial<FilterAdjustments>] => [`preset ${p.id}`, p.values]),
  ['brightness 0', { brightness: 0 }],
  ['brightness 200', { brightness: 200 }],
  ['contrast 0', { contrast: 0 }],
  ['contrast 200', { contrast: 200 }],
  ['saturate 0', { saturate: 0 }],
  ['saturate 200', { saturate: 200 }],
  ['grayscale 100', { grayscale: 100 }],
  ['sepia 100', { sepia: 100 }],
  ['temperature -100', { temperature: -100 }],
  ['temperature 100', { temperature: 100 }],
  ['blur 0.5', { blur: 0.5 }],
  ['blur 2.5', { blur: 2.5 }],
  ['blur 20 (wider than half the picture)', { blur: 20 }],
  ['fractional values', { brightness: 103.7, contrast: 91.3, saturate: 117.9, grayscale: 12.5, sepia: 33.3, temperature: -37.1 }],
  ['every slider at an extreme', { brightness: 200, contrast: 200, saturate: 200, grayscale: 100, sepia: 100, temperature: 100, blur: 20 }],
];

const corners = (c: number[]): PerspectiveCorners => ({
  tl: { x: c[0], y: c[1] },
  tr: { x: c[2], y: c[3] },
  br: { x: c[4], y: c[5] },
  bl: { x: c[6], y: c[7] },
});

const warpCases: [string, PerspectiveCorners, 'rectify' | 'skew'][] = [
  ['rectify a framed quadrilateral', corners([0.08, 0.12, 0.93, 0.05, 0.88, 0.97, 0.03, 0.85]), 'rectify'],
  ['skew into a quadrilateral (white outside)', corners([0.1, 0.2, 0.9, 0, 1, 1, 0, 0.8]), 'skew'],
  ['corners dragged beyond the picture', corners([-0.4, -0.3, 1.6, 0.1, 1.2, 1.5, -0.2, 1.1]), 'rectify'],
  ['a mirror (corners swapped left for right)', corners([1, 0, 0, 0, 0, 1, 1, 1]), 'skew'],
  ['three corners on one line (no mapping)', corners([0, 0, 0.5, 0.5, 1, 1, 0, 1]), 'rectify'],
];

/** Raw configurations as a page could hand them over, stored ones included, and whether the host must refuse them. */
const configCases: [string, unknown, boolean][] = [
  ['a filter preset', { adjustments: filterPresets[4].values }, false],
  ['out-of-range values and texts', { adjustments: { brightness: 900, contrast: -5, saturate: '150', grayscale: ' 40 ', sepia: true, blur: '', temperature: 'warm' } }, false],
  ['rotation 360 is no turn', { rotation: 360, adjustments: { sepia: 20 } }, false],
  ['rotation 90', { rotation: 90 }, false],
  ['rotation -7', { rotation: -7 }, true],
  ['rotation -90 is a quarter turn', { rotation: -90 }, false],
  ['rotation 90.5', { rotation: 90.5 }, true],
  ['identity corners', { perspectiveCorners: corners([0, 0, 1, 0, 1, 1, 0, 1]) }, false],
  ['corners and skew', { perspectiveCorners: corners([0.1, 0, 1, 0, 1, 1, 0, 0.9]), perspectiveStyle: 'skew' }, false],
  ['a partial corner set', { perspectiveCorners: { tl: { x: 0.2, y: 0 } } }, false],
  ['a width', { width: 800 }, true],
  ['a width of 0 means none', { width: 0, height: -3 }, false],
  ['crop mode at the own size', { mode: 'crop', xOffset: 25 }, false],
  ['free crop', { mode: 'freeCrop', cropRegion: { x: 0.1, y: 0, w: 0.5, h: 1 } }, false],
  ['free crop without a region', { mode: 'freeCrop' }, false],
  ['automatic edge trim', { edgeTrim: { enabled: true } }, true],
  ['manual edge trim', { edgeTrim: { enabled: true, mode: 'manual', top: 3 } }, false],
  ['manual edge trim of nothing', { edgeTrim: { enabled: true, mode: 'manual', top: 0.4 } }, false],
  ['edge trim in free crop is ignored', { mode: 'freeCrop', edgeTrim: { enabled: true } }, false],
  ['a border in the default black', { borderEnabled: true, borderWidth: 4 }, false],
  ['a border of width 0', { borderEnabled: true, borderWidth: 0 }, false],
  ['a border in percent', { borderEnabled: true, borderWidth: 0, borderWidthUnit: '%', borderWidthPercent: 2 }, false],
  ['a border in a short hex text', { borderEnabled: true, borderColor: '#f0A' }, false],
  ['a border of an empty solid fill is black', { borderEnabled: true, borderColor: { type: 'solid', color: '' } }, false],
  ['a border of no fill is black', { borderEnabled: true, borderColor: { type: 'none' } }, false],
  ['a border in a gradient of no stops', { borderEnabled: true, borderColor: { type: 'gradient', gradType: 'linear', angle: 90, stops: [] } }, false],
  [
    'a border in a reflected gradient, an unpaintable stop dropped',
    { borderEnabled: true, borderColor: { type: 'gradient', gradType: 'reflect', stops: [{ pos: 10, color: ' #abc ' }, { pos: 5, color: '#1' }] } },
    false,
  ],
  ['a border in a radial gradient', { borderEnabled: true, borderColor: { type: 'gradient', gradType: 'radial', stops: [] } }, true],
  ['a border in a conic gradient', { borderEnabled: true, borderColor: { type: 'gradient', gradType: 'conic', stops: [] } }, true],
  [
    'a border in a gradient with a named stop',
    { borderEnabled: true, borderColor: { type: 'gradient', stops: [{ pos: 0, color: '#000' }, { pos: 100, color: 'teal' }] } },
    true,
  ],
  [
    'a border in a gradient that changes colour at one place',
    { borderEnabled: true, borderColor: { type: 'gradient', stops: [{ pos: 0, color: '#000' }, { pos: 40, color: '#000' }, { pos: 40, color: '#fff' }] } },
    true,
  ],
  [
    'a border in a gradient that repeats a colour at one place',
    { borderEnabled: true, borderColor: { type: 'gradient', stops: [{ pos: 0, color: '#000' }, { pos: 40, color: '#000' }, { pos: 40, color: '#000000' }] } },
    false,
  ],
  [
    'a border in a reflected gradient, which ends where it starts',
    { borderEnabled: true, borderColor: { type: 'gradient', gradType: 'reflect', stops: [{ pos: 0, color: '#000' }, { pos: 100, color: '#fff' }] } },
    false,
  ],
  [
    'a border in a gradient with a translucent stop',
    { borderEnabled: true, borderColor: { type: 'gradient', stops: [{ pos: 0, color: '#0008' }] } },
    true,
  ],
  ['a border in a named colour', { borderEnabled: true, borderColor: { type: 'solid', color: 'red' } }, true],
  ['a border in a translucent colour', { borderEnabled: true, borderColor: '#ff000080' }, true],
  ['a border in a colour function', { borderEnabled: true, borderColor: 'rgb(1, 2, 3)' }, true],
  ['a gradient on a border of width 0', { borderEnabled: true, borderWidth: 0, borderColor: { type: 'gradient', stops: [] } }, false],
  ['a rounded border', { borderEnabled: true, borderRadius: 6 }, true],
  ['a border width without the border', { borderEnabled: false, borderWidth: 30 }, false],
  ['rounded corners', { borderRadius: 12 }, true],
  ['rounded corners in percent', { borderRadiusUnit: '%', borderRadiusPercent: 5 }, true],
  ['a percent radius while the unit is px', { borderRadiusPercent: 5 }, false],
  ['circle', { circleMode: true }, true],
];

/** Size steps the host copies 1:1: trims and windows on pictures of a few sizes. */
const planCases: [string, Record<string, unknown>, number, number][] = [
  ['nothing to do', {}, 37, 23],
  ['manual trims', { edgeTrim: { enabled: true, mode: 'manual', top: 3, right: 2, bottom: 1, left: 4 } }, 37, 23],
  ['manual trims with halves', { edgeTrim: { enabled: true, mode: 'manual', top: 2.5, right: 0.5, bottom: 1.49, left: 4 } }, 37, 23],
  ['trims leaving two columns are dropped', { edgeTrim: { enabled: true, mode: 'manual', left: 20, right: 15 } }, 37, 23],
  ['pictures under 4 px are never trimmed', { edgeTrim: { enabled: true, mode: 'manual', top: 1 } }, 3, 9],
  ['crop mode at the own size, offsets at an end', { mode: 'crop', xOffset: 25, yOffset: -25, edgeTrim: { enabled: true, mode: 'manual', top: 2, left: 5 } }, 37, 23],
  ['crop mode on a ratio that does not divide evenly', { mode: 'crop', yOffset: 10 }, 3, 7],
  ['free crop', { mode: 'freeCrop', cropRegion: { x: 0.1, y: 0.2, w: 0.5, h: 0.6 } }, 37, 23],
  ['free crop ignores the trim', { mode: 'freeCrop', cropRegion: { x: 0.25, y: 0, w: 0.5, h: 1 }, edgeTrim: { enabled: true, mode: 'manual', top: 3 } }, 37, 23],
  ['free crop whose halves round past the edge', { mode: 'freeCrop', cropRegion: { x: 0.5, y: 0.5, w: 0.5, h: 0.5 } }, 61, 47],
  ['free crop of zero width at the right edge', { mode: 'freeCrop', cropRegion: { x: 1, y: 0, w: 0.3, h: 1 } }, 37, 23],
];

function goldens() {
  const input = picture(W, H, 34);
  const adjust = adjustCases.map(([name, a]) => {
    const adjustments = full(a);
    const out = new Uint8ClampedArray(input);
    adjustPixels(out, W, H, adjustments);
    return { name, adjustments, expected: b64(out) };
  });
  const warp = warpCases.map(([name, c, style]) => {
    const k = warpCoefficients(c, W, H, style);
    let expected: string | null = null;
    if (k) {
      const out = new Uint8ClampedArray(input.length);
      warpPixels(input, W, H, k, out);
      expected = b64(out);
    }
    return { name, corners: c, style, coefficients: k, expected };
  });
  const m = marginPicture();
  const scan = [0, 12, 60, 255].map((tolerance) => ({ tolerance, expected: scanEdgeRatiosPixels(m.data, m.width, m.height, tolerance) }));
  const config = configCases.map(([name, raw]) => {
    const c = sanitizeModifierConfig(raw);
    return { name, raw, refused: hostAdjustRefusal(raw) !== null, adjustments: c.adjustments };
  });
  const plans = planCases.map(([name, raw, width, height]) => {
    const c = sanitizeModifierConfig(raw);
    const trims = planEdgeTrim(width, height, c, () => null);
    return { name, raw, width, height, plan: planSize(width, height, trims, c) };
  });
  // The whole host road for one configuration: warp, then colour, then blur.
  const chainConfig = { perspectiveCorners: warpCases[0][1], adjustments: { ...filterPresets[1].values, blur: 2 } };
  const chainOut = new Uint8ClampedArray(input.length);
  warpPixels(input, W, H, warpCoefficients(warpCases[0][1], W, H, 'rectify')!, chainOut);
  adjustPixels(chainOut, W, H, full(chainConfig.adjustments));
  return {
    width: W,
    height: H,
    input: b64(input),
    adjust,
    warp,
    scan: { width: m.width, height: m.height, input: b64(m.data), cases: scan },
    config,
    plans,
    chain: { config: chainConfig, expected: b64(chainOut) },
  };
}

describe('the host kernels’ reference bytes', () => {
  it('match what this engine makes today', () => {
    const now = JSON.stringify(goldens(), null, 1) + '\n';
    if (process.env.VELMORA_WRITE_GOLDENS === '1') writeFileSync(FILE, now);
    expect(readFileSync(FILE, 'utf8')).toBe(now);
  });

  it.each(configCases)('the host road refuses exactly the canvas steps: %s', (_name, raw, refused) => {
    expect(hostAdjustRefusal(raw) !== null).toBe(refused);
  });

  it('cover the scan’s outcomes: trims on two sides and a whole-margin picture', () => {
    const cases = goldens().scan.cases;
    expect(cases.some((c) => c.expected && c.expected.top > 0 && c.expected.bottom > 0)).toBe(true);
    expect(cases.some((c) => c.expected === null)).toBe(true);
  });
});
