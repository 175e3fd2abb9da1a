import { beforeAll, describe, expect, it } from 'vitest';
import type { MarkOverlay, PhotoFacts } from '../library/model';
import type { Ctx2D } from './canvas';
import { createInfoCardConfig } from './infoCard/model';
import { defaultWatermarkConfig, type WatermarkLayer } from './layers';
import { blendsWithinALevel, drawMarks, inkBox, packOverlays, premultipliedCut, repeatsCell, type MarksDeps } from './marks';
import { addWatermarkToCanvasInternal, watermarkImageCache } from './renderer';
import { fakeMeasurer } from './testing/fakeMeasurer';
import { pixelContext } from './testing/pixelContext';

const layer = (extra: Partial<WatermarkLayer>): WatermarkLayer => ({ ...defaultWatermarkConfig, id: 'l', visible: true, ...extra });
const LOGO = 'data:image/png;base64,AAAA';
const LIGHT = 'data:image/png;base64,BBBB';

beforeAll(() => {
  // Watermark pictures as already decoded (Node has no image decoder).
  for (const url of [LOGO, LIGHT]) watermarkImageCache.set(url, { complete: true, naturalWidth: 20, naturalHeight: 10 } as HTMLImageElement);
});

function depsOf(overhang = 1, bands = true): MarksDeps {
  return { context: (w, h) => pixelContext(w, h, overhang) as unknown as Ctx2D, measure: fakeMeasurer, bands };
}

function facts(width: number, height: number, means: (r: { x: number; y: number; width: number; height: number }) => number | null = () => 100) {
  const asked: { x: number; y: number; width: number; height: number }[][] = [];
  const f: PhotoFacts = {
    width,
    height,
    orientation: 1,
    brightness: async (regions) => {
      asked.push([...regions]);
      return regions.map(means);
    },
  };
  return { facts: f, asked };
}

/** The layers drawn straight onto one transparent picture-sized canvas, premultiplied. */
async function drawnWhole(layers: WatermarkLayer[], W: number, H: number, overhang = 1): Promise<Uint8ClampedArray> {
  const ctx = pixelContext(W, H, overhang);
  for (const l of layers) await addWatermarkToCanvasInternal(ctx as unknown as Ctx2D, W, H, l, fakeMeasurer);
  return premultipliedCut(ctx.pixels, W, { x: 0, y: 0, width: W, height: H });
}

/** The overlays put in place on a transparent picture (the stand-in context paints without blending). */
function assembled(overlays: MarkOverlay[], W: number, H: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(W * H * 4);
  for (const o of overlays) {
    const sx = o.repeat?.stepX ?? W + o.width;
    const sy = o.repeat?.stepY ?? H + o.height;
    const i0 = o.repeat ? -Math.ceil((o.x + o.width) / sx) : 0;
    const j0 = o.repeat ? -Math.ceil((o.y + o.height) / sy) : 0;
    for (let i = i0; o.x + i * sx < W; i++) {
      for (let j = j0; o.y + j * sy < H; j++) {
        for (let y = 0; y < o.height; y++) {
          for (let x = 0; x < o.width; x++) {
            const px = o.x + i * sx + x;
            const py = o.y + j * sy + y;
            const from = (y * o.width + x) * 4;
            if (px < 0 || py < 0 || px >= W || py >= H || o.data[from + 3] === 0) continue;
            out.set(o.data.subarray(from, from + 4), (py * W + px) * 4);
          }
        }
      }
    }
  }
  return out;
}

describe('marks drawn alone put the same ink where drawing on the photo would', () => {
  const W = 300;
  const H = 200;
  it.each([
    ['text at a corner', [layer({ text: 'Velmora', position: 'bottom-right', opacity: 0.5 })], 1],
    ['two lines partly outside the picture', [layer({ text: 'ab\ncdef', position: 'custom', customX: 0, customY: 1 })], 1],
    ['glyphs reaching past their advance', [layer({ text: 'wide', position: 'center', fontSizePercent: 6 })], 2.2],
    ['a picture', [layer({ type: 'image', blackWatermarkImage: LOGO, position: 'top-left', opacity: 1 })], 1],
    ['text with a shadow reaching past the picture', [layer({ text: 'ab\ncd', position: 'top-left', opacity: 1, shadow: true, shadowColor: '#102030', shadowOffsetX: 3, shadowOffsetY: -4 })], 1],
    ['two layers in order', [layer({ text: 'one', position: 'top-left' }), layer({ text: 'two', position: 'bottom-left', color: '#ff0000' })], 1],
    ['tiled pictures on a whole-pixel grid', [layer({ type: 'image', blackWatermarkImage: LOGO, position: 'tile', width: 20, height: 10, horizontalSpacingPercent: 5, verticalSpacingPercent: 5 })], 1],
    ['tiled text on a fractional grid', [layer({ text: 'tile', position: 'tile', fontSizePercent: 3.3 })], 1],
    ['tiled text on whole-pixel steps', [layer({ text: 'ab', position: 'tile', fontSizePercent: 3.34 })], 1],
    ['tiled text whose glyphs reach into the next cell', [layer({ text: 'ab', position: 'tile', fontSizePercent: 3.34 })], 4],
  ] as const)('%s', async (_name, layers, overhang) => {
    const overlays = await drawMarks(layers as unknown as WatermarkLayer[], facts(W, H).facts, depsOf(overhang));
    expect(overlays).not.toBeNull();
    expect(overlays!.length).toBeGreaterThan(0);
    expect(assembled(overlays!, W, H)).toEqual(await drawnWhole(layers as unknown as WatermarkLayer[], W, H, overhang));
    for (const o of overlays!) {
      expect(o.data.byteLength).toBe(o.width * o.height * 4);
      // Never a picture-sized canvas.
      expect(o.width * o.height).toBeLessThan(W * H);
    }
  });

  it('a shadowed call is one overlay: its shadow, offset, under its ink', async () => {
    const shadowed = layer({ text: 'ab', position: 'center', color: '#ff0000', opacity: 1, shadow: true, shadowColor: '#0000ff', shadowOffsetX: 4, shadowOffsetY: 3 });
    const overlays = (await drawMarks([shadowed], facts(W, H).facts, depsOf()))!;
    expect(overlays).toHaveLength(1);
    const [o] = overlays;
    const at = (x: number, y: number) => [...o.data.subarray((y * o.width + x) * 4, (y * o.width + x) * 4 + 4)];
    expect([at(0, 0), at(o.width - 1, o.height - 1), at(o.width - 1, 0)]).toEqual([
      [255, 0, 0, 255],
      [0, 0, 255, 255],
      [0, 0, 0, 0],
    ]);
  });

  it('each call is read back from its own reach, not from the whole layer', async () => {
    const lines = layer({ text: 'one\ntwo\nthree', position: 'center', fontSizePercent: 6, textUnderline: true, opacity: 1 });
    const reads: number[] = [];
    const deps = depsOf();
    const counting: MarksDeps = {
      ...deps,
      context: (w, h) => {
        const ctx = deps.context(w, h);
        const read = ctx.getImageData.bind(ctx);
        ctx.getImageData = (x: number, y: number, rw: number, rh: number) => {
          reads.push(rw * rh);
          return read(x, y, rw, rh);
        };
        return ctx;
      },
    };
    const overlays = (await drawMarks([lines], facts(W, H).facts, counting))!;
    // Three lines and their underlines, each on the transparent canvas and on the pattern.
    expect(overlays).toHaveLength(6);
    expect(assembled(overlays, W, H)).toEqual(await drawnWhole([lines], W, H));
    // A call's own reads stay within a part of the layer's ink.
    const x0 = Math.min(...overlays.map((o) => o.x));
    const y0 = Math.min(...overlays.map((o) => o.y));
    const ink = (Math.max(...overlays.map((o) => o.x + o.width)) - x0) * (Math.max(...overlays.map((o) => o.y + o.height)) - y0);
    expect(reads).toHaveLength(12);
    for (const r of reads) expect(r).toBeLessThan(ink);
  });

  it('a tiled layer on whole-pixel steps is one block and its repeat rule', async () => {
    const tiles = layer({ type: 'image', blackWatermarkImage: LOGO, position: 'tile', width: 20, height: 10, horizontalSpacingPercent: 5, verticalSpacingPercent: 5 });
    const overlays = await drawMarks([tiles], facts(W, H).facts, depsOf());
    expect(overlays).toEqual([expect.objectContaining({ x: 0, y: 0, width: 20, height: 10, repeat: { stepX: 35, stepY: 20 } })]);
  });

  it.each([
    ['off whole pixels', layer({ text: 'tile', position: 'tile', fontSizePercent: 11.3 }), 1],
    ['with glyphs reaching into the next tile', layer({ text: 'tile', position: 'tile', fontSizePercent: 14.3, horizontalSpacingPercent: 0 }), 1.6],
    ['in a set grid, shadowed', layer({ text: 'ab', position: 'tile', tileCols: 3, tileRows: 2, shadow: true, shadowColor: '#00ff00', shadowOffsetX: 2, shadowOffsetY: -3 }), 1],
  ] as const)('without bands, tiles that do not repeat exactly go tile by tile (%s)', async (_name, tiled, overhang) => {
    const overlays = (await drawMarks([tiled], facts(W, H).facts, depsOf(overhang, false)))!;
    expect(overlays.length).toBeGreaterThan(1);
    expect(overlays.every((o) => !o.repeat && o.width < W / 2 && o.height < H / 2)).toBe(true);
    expect(assembled(overlays, W, H)).toEqual(await drawnWhole([tiled], W, H, overhang));
  });

  it('without bands, repeating tiles stay one block; a grid of very many tiles sends the photo back', async () => {
    const whole = layer({ text: 'ab', position: 'tile', fontSizePercent: 3.34 });
    expect(await drawMarks([whole], facts(W, H).facts, depsOf(1, false))).toEqual([expect.objectContaining({ repeat: { stepX: 19, stepY: 18 } })]);
    const dense = layer({ text: 'a', position: 'tile', fontSizePercent: 1.1, horizontalSpacingPercent: 0, verticalSpacingPercent: 0 });
    expect(await drawMarks([dense], facts(W, H).facts, depsOf(1, false))).toBeNull();
  });

  it('ink that keeps reaching past every canvas tried sends the photo back', async () => {
    const overlays = await drawMarks([layer({ text: 'x', position: 'center' })], facts(4000, 3000).facts, depsOf(400));
    expect(overlays).toBeNull();
  });
});

describe('dual-colour marks read the photo through the host', () => {
  const W = 400;
  const H = 300;
  const dual = layer({ text: 'mark', color: '#FFFFFF', dualColorDetection: true, position: 'bottom-right', opacity: 1 });

  it.each([
    ['a dark background', 40, [255, 255, 255]],
    ['a light background', 200, [0, 0, 0]],
  ] as const)('%s picks %j', async (_name, mean, rgb) => {
    const { facts: f, asked } = facts(W, H, () => mean);
    const overlays = await drawMarks([dual], f, depsOf());
    // One question, about the text block as the canvas would read it (12 px type: 24 × 14.4, whole pixels up).
    expect(asked).toEqual([[{ x: 400 - 24, y: 300 - 14.4, width: 24, height: 15 }]]);
    const inked = overlays![0].data;
    expect([inked[0], inked[1], inked[2], inked[3]]).toEqual([...rgb, 255]);
  });

  it.each([
    ['an earlier layer under the read region', layer({ text: 'under', position: 'bottom-right', color: '#ff0000' }), null],
    ['an earlier layer elsewhere', layer({ text: 'far', position: 'top-left', color: '#ff0000' }), 2],
  ] as const)('%s: %s', async (_name, earlier, count) => {
    const overlays = await drawMarks([earlier, dual], facts(W, H).facts, depsOf());
    expect(overlays === null ? null : overlays.length).toBe(count);
  });

  it.each([
    ['tiles that each read their own background', layer({ text: 't', position: 'tile', dualColorDetection: true, color: '#000000' })],
    ['tiled pictures in two variants', layer({ type: 'image', position: 'tile', whiteWatermarkImage: LIGHT, blackWatermarkImage: LOGO })],
  ])('%s keep the whole-photo road without asking', async (_name, tiled) => {
    const { facts: f, asked } = facts(W, H);
    expect(await drawMarks([tiled], f, depsOf())).toBeNull();
    expect(asked).toEqual([]);
  });

  it('readings that do not answer the questions asked send the photo back', async () => {
    const f: PhotoFacts = { width: W, height: H, orientation: 1, brightness: async () => [] };
    expect(await drawMarks([dual], f, depsOf())).toBeNull();
  });

  it('a picture in two variants picks by the whole photo, which only the host reads', async () => {
    const both = layer({ type: 'image', whiteWatermarkImage: LIGHT, blackWatermarkImage: LOGO, position: 'center', opacity: 1 });
    const { facts: f, asked } = facts(W, H, () => 10);
    expect(await drawMarks([both], f, depsOf())).toHaveLength(1);
    expect(asked).toEqual([[{ x: 0, y: 0, width: W, height: H }]]);
  });
});

describe('a render worker keeps no canvas from one photo to the next', () => {
  const W = 300;
  const H = 200;
  /** Deps that count the contexts made and let go (path calls the stand-in lacks, a card's arcs, draw nothing). */
  function tracked(overhang = 1, bands = true, failing?: string) {
    const deps = depsOf(overhang, bands);
    const open = new Set<Ctx2D>();
    let made = 0;
    const counting: MarksDeps = {
      ...deps,
      context: (w, h) => {
        const fail = () => {
          throw new Error(`${failing} failed`);
        };
        const ctx = new Proxy(deps.context(w, h), { get: (t, p) => (p === failing ? fail : p in t ? Reflect.get(t, p) : () => undefined) });
        made++;
        open.add(ctx);
        return ctx;
      },
      release: (ctx) => {
        expect(open.delete(ctx)).toBe(true);
      },
    };
    return { deps: counting, open, made: () => made };
  }

  it.each([
    ['text', [layer({ text: 'Velmora', position: 'bottom-right' })], 1],
    ['an info card', [layer({ type: 'infoCard', position: 'bottom-left', infoCard: createInfoCardConfig('work') })], 1],
    ['a text that reads the photo, then repeating tiles', [layer({ text: 'mark', color: '#FFFFFF', dualColorDetection: true, position: 'top-left' }), layer({ text: 'ab', position: 'tile', fontSizePercent: 3.34 })], 1],
    ['tiles drawn one by one', [layer({ text: 'tile', position: 'tile', fontSizePercent: 11.3 })], 1],
    ['ink grown past its first canvases', [layer({ text: 'wide', position: 'center', fontSizePercent: 6 })], 2.2],
    ['ink past every canvas (the photo goes back)', [layer({ text: 'x', position: 'center' })], 400],
  ] as const)('%s', async (_name, layers, overhang) => {
    const { deps, open, made } = tracked(overhang, false);
    await drawMarks(layers as unknown as WatermarkLayer[], facts(W, H).facts, deps);
    expect(made()).toBeGreaterThan(0);
    expect(open.size).toBe(0);
  });

  it('a drawing that fails lets its canvases go too', async () => {
    const { deps, open, made } = tracked(1, false, 'fillText');
    await expect(drawMarks([layer({ text: 'Velmora', position: 'bottom-right' })], facts(W, H).facts, deps)).rejects.toThrow('fillText failed');
    expect(made()).toBeGreaterThan(0);
    expect(open.size).toBe(0);
  });
});

describe('packed overlays', () => {
  it('lie end to end in one buffer, in order, with the same pixels and placements', () => {
    const a = { x: 1, y: 2, width: 1, height: 1, data: new Uint8ClampedArray([1, 2, 3, 4]), premultiplied: true };
    const b = { x: -3, y: 0, width: 2, height: 1, data: new Uint8ClampedArray(16).fill(7).subarray(4, 12), premultiplied: true, blend: 'shift' as const };
    const packed = packOverlays([a, b]);
    const placements = (list: readonly MarkOverlay[]) => list.map((o) => ({ ...o, data: undefined }));
    expect(placements(packed)).toEqual(placements([a, b]));
    expect(packed.map((o) => Array.from(o.data))).toEqual([[1, 2, 3, 4], [7, 7, 7, 7, 7, 7, 7, 7]]);
    expect(packed[1].data.buffer).toBe(packed[0].data.buffer);
    expect(packed[0].data.buffer.byteLength).toBe(12);
    expect(packed[1].data.byteOffset).toBe(4);
  });
});

describe('which layers the host blends within a level', () => {
  it.each([
    ['plain text', layer({ text: 'a' }), true],
    ['tiled text with a gradient', layer({ text: 'a', position: 'tile', textFill: { type: 'gradient', gradType: 'linear', angle: 0, stops: [] } }), true],
    ['text with a shadow', layer({ text: 'a', shadow: true }), false],
    ['a picture', layer({ type: 'image', blackWatermarkImage: LOGO }), false],
    ['a picture at full opacity', layer({ type: 'image', blackWatermarkImage: LOGO, opacity: 1 }), true],
    ['tiled pictures at full opacity', layer({ type: 'image', blackWatermarkImage: LOGO, opacity: 1, position: 'tile' }), false],
    ['a shadowed picture at full opacity', layer({ type: 'image', blackWatermarkImage: LOGO, opacity: 1, shadow: true }), false],
    ['an info card', layer({ type: 'infoCard', infoCard: createInfoCardConfig('work') }), true],
    ['an info card with a rating', layer({ type: 'infoCard', infoCard: createInfoCardConfig('food') }), false],
    ['an info card whose text casts a shadow', layer({ type: 'infoCard', infoCard: createInfoCardConfig('general') }), false],
    ['a hidden picture', layer({ type: 'image', blackWatermarkImage: LOGO, visible: false }), true],
  ] as const)('%s: %s', (_name, l, within) => {
    expect(blendsWithinALevel(l)).toBe(within);
  });
});

describe('overlay pixels', () => {
  it('premultiplying what getImageData unpremultiplied gives back the premultiplied values exactly', () => {
    for (let a = 1; a < 255; a++) {
      for (let p = 0; p <= a; p++) {
        const straight = Math.min(255, Math.round((p * 255) / a));
        expect(premultipliedCut([straight, straight, straight, a], 1, { x: 0, y: 0, width: 1, height: 1 })[0]).toBe(p);
      }
    }
  });

  it('the ink box holds every pixel with some alpha and nothing else', () => {
    const px = new Uint8ClampedArray(5 * 4 * 4);
    px[(1 * 5 + 2) * 4 + 3] = 1;
    px[(3 * 5 + 4) * 4 + 3] = 200;
    expect(inkBox(px, 5, 4)).toEqual({ x: 2, y: 1, width: 3, height: 3 });
    expect(inkBox(new Uint8ClampedArray(16), 2, 2)).toBeNull();
  });

  it('a patch repeats only when all four cells match byte for byte', () => {
    const cell = [1, 2, 3, 4, 5, 6, 7, 8];
    const row = [...cell, ...cell];
    const patch = [...row, ...row];
    expect(repeatsCell(patch, 4, 2, 1)).toBe(true);
    patch[patch.length - 1] = 9;
    expect(repeatsCell(patch, 4, 2, 1)).toBe(false);
  });
});
