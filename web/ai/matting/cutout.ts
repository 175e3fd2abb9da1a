// A cut-out kept between changes: the source and the matte are read once,
// and every plane a change does not touch is kept (the matte's levels, its
// feathered copy, the fix-up masks, and their reductions to the size the
// picture is shown at). A slider or lasso change then costs one pass over
// the shown pixels; the full-size result is made only when it leaves the
// page (export, stash).
import type { EnginePixels } from '../../imaging/canvas';
import type { Rect } from '../scaler';
import { gaussianBlurGreyIn, gaussianBlurPlane, gaussianBlurPlaneIn } from './gaussian';
import { clampRefine, greyLevels, levelsTable, type RefineParams } from './steps';

export type FixKind = 'erase' | 'restore';
export interface FixPolygon {
  kind: FixKind;
  pts: readonly { x: number; y: number }[];
}

/** What a cut-out is made of besides its source and matte. */
export interface CutoutState {
  params: RefineParams;
  polygons: readonly FixPolygon[];
  lassoFeather: number;
}

/** Coverage plane of the polygons: 255 inside, by the even-odd rule at pixel centres. */
export function coveragePlane(polygons: readonly FixPolygon[], width: number, height: number): Uint8ClampedArray {
  const plane = new Uint8ClampedArray(width * height);
  for (const poly of polygons) {
    const pts = poly.pts;
    if (pts.length < 3) continue;
    let y0 = Infinity;
    let y1 = -Infinity;
    for (const p of pts) {
      y0 = Math.min(y0, p.y);
      y1 = Math.max(y1, p.y);
    }
    const rowStart = Math.max(0, Math.floor(y0));
    const rowEnd = Math.min(height - 1, Math.ceil(y1));
    const xs: number[] = [];
    for (let y = rowStart; y <= rowEnd; y++) {
      const cy = y + 0.5;
      xs.length = 0;
      for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
        const a = pts[i];
        const b = pts[j];
        if (a.y > cy !== b.y > cy) xs.push(a.x + ((cy - a.y) / (b.y - a.y)) * (b.x - a.x));
      }
      xs.sort((p, q) => p - q);
      for (let k = 0; k + 1 < xs.length; k += 2) {
        const from = Math.max(0, Math.ceil(xs[k] - 0.5));
        const to = Math.min(width - 1, Math.floor(xs[k + 1] - 0.5));
        plane.fill(255, y * width + from, y * width + to + 1);
      }
    }
  }
  return plane;
}

/** The fix-up plane of one kind (coverage softened by the lasso feather), or null when no polygon of it can be filled. */
export function fixPlane(polygons: readonly FixPolygon[], kind: FixKind, width: number, height: number, feather: number): Uint8ClampedArray | null {
  const mine = polygons.filter((p) => p.kind === kind && p.pts.length >= 3);
  if (mine.length === 0 || width <= 0 || height <= 0) return null;
  const plane = coveragePlane(mine, width, height);
  if (!(feather > 0)) return plane;
  // Nothing outside the polygons' box is covered: only it (and the feather's reach) is blurred.
  const box = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
  for (const p of mine)
    for (const q of p.pts) {
      box.x0 = Math.min(box.x0, q.x);
      box.y0 = Math.min(box.y0, q.y);
      box.x1 = Math.max(box.x1, q.x + 1);
      box.y1 = Math.max(box.y1, q.y + 1);
    }
  return gaussianBlurGreyIn(plane, width, height, feather, box);
}

/**
 * A plane of `channels` values per pixel reduced to w × h (at most its own
 * size) by the mean of the source pixels each target pixel covers: every
 * source pixel counts for exactly one target pixel.
 */
export function reducePlane<T extends Uint8Array | Uint8ClampedArray | Float32Array>(
  plane: ArrayLike<number>,
  width: number,
  height: number,
  w: number,
  h: number,
  channels: number,
  out: T,
): T {
  const xFrom = new Int32Array(w + 1);
  for (let x = 0; x <= w; x++) xFrom[x] = Math.min(width, Math.floor((x * width) / w));
  const sums = new Float64Array(w * channels);
  const counts = new Float64Array(w);
  let sy = 0;
  for (let y = 0; y < h; y++) {
    const yEnd = Math.min(height, Math.floor(((y + 1) * height) / h));
    sums.fill(0);
    counts.fill(0);
    for (; sy < yEnd; sy++) {
      const row = sy * width * channels;
      for (let x = 0; x < w; x++) {
        for (let sx = xFrom[x]; sx < xFrom[x + 1]; sx++) {
          const at = row + sx * channels;
          for (let c = 0; c < channels; c++) sums[x * channels + c] += plane[at + c];
          counts[x]++;
        }
      }
    }
    for (let x = 0; x < w; x++) {
      const n = counts[x] || 1;
      for (let c = 0; c < channels; c++) out[(y * w + x) * channels + c] = sums[x * channels + c] / n;
    }
  }
  return out;
}

/** Columns x0..x1 − 1 and rows y0..y1 − 1. */
export interface Span {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** The first index whose pixel centre, at `step` picture pixels a pixel, reaches `edge`. */
const firstAt = (edge: number, step: number) => Math.max(0, Math.ceil(edge / step - 0.5));

/** The alpha of every pixel from its planes, into `data` (RGBA); the rows and columns outside the region are cleared. */
function applyAlpha(
  data: Uint8ClampedArray,
  levels: ArrayLike<number>,
  table: Uint8Array,
  erase: ArrayLike<number> | null,
  restore: ArrayLike<number> | null,
  width: number,
  height: number,
  region: Span,
): void {
  const clampLevel = (v: number) => (v <= 0 ? 0 : v >= 255 ? 255 : Math.round(v));
  for (let y = 0; y < height; y++) {
    const rowIn = y >= region.y0 && y < region.y1;
    for (let x = 0; x < width; x++) {
      const i = y * width + x;
      if (!rowIn || x < region.x0 || x >= region.x1) {
        data[i * 4 + 3] = 0;
        continue;
      }
      const own = table[clampLevel(levels[i])];
      let alpha = own;
      if (erase && erase[i] > 0) alpha = Math.min(alpha, 255 - erase[i]);
      if (restore && restore[i] > 0) alpha = alpha + (restore[i] / 255) * (own - alpha);
      data[i * 4 + 3] = Math.round(alpha);
    }
  }
}

interface Reduced {
  width: number;
  height: number;
  rgba: Uint8ClampedArray;
  grey: Float32Array;
  levels: { feather: number; plane: Float32Array } | null;
  masks: { key: string; erase: Float32Array | null; restore: Float32Array | null } | null;
}

const fixKey = (polygons: readonly FixPolygon[], feather: number) => JSON.stringify([feather, polygons.filter((p) => p.pts.length >= 3)]);

/** From this deviation on, a part's feather is computed at half resolution: the blurred plane is smooth at that scale. */
export const COARSE_FEATHER = 3;

/** The plane at half resolution: the mean of each 2 × 2 block (of what lies inside at an odd edge). */
export function halfPlane(plane: ArrayLike<number>, width: number, height: number): Float32Array {
  const hw = Math.ceil(width / 2);
  const hh = Math.ceil(height / 2);
  const out = new Float32Array(hw * hh);
  for (let y = 0; y < hh; y++) {
    const r0 = 2 * y * width;
    const r1 = Math.min(height - 1, 2 * y + 1) * width;
    for (let x = 0; x < hw; x++) {
      const a = 2 * x;
      const b = Math.min(width - 1, a + 1);
      out[y * hw + x] = (plane[r0 + a] + plane[r0 + b] + plane[r1 + a] + plane[r1 + b]) / 4;
    }
  }
  return out;
}

/**
 * The feather of a part from the plane at half resolution (`half`, from
 * `halfPlane`): blurred there by the deviation that leaves the same
 * spread after the halving and the way back, then read back bilinearly.
 * A quarter of the work of the full-resolution blur, a few grey levels from
 * it at most (on a line two pixels thin), as far as that blur is itself
 * from a true Gaussian.
 */
export function coarseBlurIn(half: Float32Array, width: number, height: number, sigma: number, box: Span): Float32Array {
  const hw = Math.ceil(width / 2);
  const hh = Math.ceil(height / 2);
  const hx0 = Math.max(0, Math.floor(box.x0 / 2) - 1);
  const hy0 = Math.max(0, Math.floor(box.y0 / 2) - 1);
  const hx1 = Math.min(hw, Math.ceil(box.x1 / 2) + 1);
  const hy1 = Math.min(hh, Math.ceil(box.y1 / 2) + 1);
  const blurred = gaussianBlurPlaneIn(half, hw, hh, Math.sqrt(Math.max(0, sigma * sigma - 0.5)) / 2, { x0: hx0, y0: hy0, x1: hx1, y1: hy1 });
  const bw = hx1 - hx0;
  const bh = hy1 - hy0;
  const pw = box.x1 - box.x0;
  const ph = box.y1 - box.y0;
  const taps = (n: number, from: number, origin: number, size: number) => {
    const i0 = new Int32Array(n);
    const i1 = new Int32Array(n);
    const f = new Float32Array(n);
    for (let i = 0; i < n; i++) {
      const u = Math.min(size - 1, Math.max(0, (from + i + 0.5) / 2 - 0.5 - origin));
      i0[i] = Math.floor(u);
      i1[i] = Math.min(size - 1, i0[i] + 1);
      f[i] = u - i0[i];
    }
    return { i0, i1, f };
  };
  const xs = taps(pw, box.x0, hx0, bw);
  const ys = taps(ph, box.y0, hy0, bh);
  const out = new Float32Array(pw * ph);
  for (let y = 0; y < ph; y++) {
    const r0 = ys.i0[y] * bw;
    const r1 = ys.i1[y] * bw;
    const fy = ys.f[y];
    for (let x = 0; x < pw; x++) {
      const a = xs.i0[x];
      const b = xs.i1[x];
      const fx = xs.f[x];
      const top = blurred[r0 + a] + (blurred[r0 + b] - blurred[r0 + a]) * fx;
      const bottom = blurred[r1 + a] + (blurred[r1 + b] - blurred[r1 + a]) * fx;
      out[y * pw + x] = top + (bottom - top) * fy;
    }
  }
  return out;
}

/** A blur of a reduced plane; none below a twentieth of a pixel. */
const blurred = (plane: Float32Array, w: number, h: number, sigma: number) => (sigma > 0.05 ? gaussianBlurPlane(plane, w, h, sigma) : plane);

export class Cutout {
  readonly width: number;
  readonly height: number;
  private readonly grey: Uint8Array;
  private feathered: { feather: number; plane: ArrayLike<number> } | null = null;
  private masks: { key: string; erase: Uint8ClampedArray | null; restore: Uint8ClampedArray | null } | null = null;
  private reduced: Reduced | null = null;
  /**
   * How many planes were made, full-size and reduced: what the tests read to
   * see that a change redoes only its own part.
   */
  readonly work = { full: 0, reduced: 0, part: 0 };

  /** `region`: only this area of the picture belongs to the cut-out (the crop of a hint area). */
  constructor(
    private readonly source: EnginePixels,
    matte: EnginePixels,
    private readonly region: Rect | null = null,
  ) {
    if (matte.width !== source.width || matte.height !== source.height) throw new Error(`蒙版 尺寸 ${matte.width} × ${matte.height} 与原图 ${source.width} × ${source.height} 不一致`);
    this.width = source.width;
    this.height = source.height;
    this.grey = greyLevels(matte);
  }

  private levels(feather: number): ArrayLike<number> {
    if (feather <= 0.05) return this.grey;
    if (this.feathered?.feather !== feather) {
      this.work.full++;
      this.feathered = { feather, plane: gaussianBlurPlane(this.grey, this.width, this.height, feather) };
    }
    return this.feathered.plane;
  }

  private fixes(polygons: readonly FixPolygon[], feather: number): { key: string; erase: Uint8ClampedArray | null; restore: Uint8ClampedArray | null } {
    const key = fixKey(polygons, feather);
    if (this.masks?.key !== key) {
      this.work.full++;
      this.masks = { key, erase: fixPlane(polygons, 'erase', this.width, this.height, feather), restore: fixPlane(polygons, 'restore', this.width, this.height, feather) };
    }
    return this.masks;
  }

  private bounds(): Span {
    const r = this.region;
    return {
      x0: r ? Math.max(0, Math.floor(r.x)) : 0,
      y0: r ? Math.max(0, Math.floor(r.y)) : 0,
      x1: r ? Math.min(this.width, Math.ceil(r.x + r.w)) : this.width,
      y1: r ? Math.min(this.height, Math.ceil(r.y + r.h)) : this.height,
    };
  }

  /** The full-size cut-out: the source's colours with the refined alpha, in a buffer of its own. */
  render(state: CutoutState): EnginePixels {
    const p = clampRefine(state.params.sharpness, state.params.shrink, state.params.feather);
    const m = this.fixes(state.polygons, state.lassoFeather);
    const data = new Uint8ClampedArray(this.source.data);
    applyAlpha(data, this.levels(p.feather), levelsTable(p.sharpness, p.shrink), m.erase, m.restore, this.width, this.height, this.bounds());
    return { width: this.width, height: this.height, data };
  }

  /**
   * The cut-out as shown at w × h (at most the picture's size), or only the
   * `part` of it on screen. Below full size every plane is reduced first
   * and the feathers are applied to the reduced planes, scaled with them, so
   * no change costs a pass over the full picture except a new lasso (its
   * coverage is filled at full size for smooth edges). The buffer is
   * reused: the caller copies what it keeps.
   */
  shown(state: CutoutState, w: number, h: number, part?: Span): EnginePixels {
    w = Math.max(1, Math.min(this.width, Math.round(w)));
    h = Math.max(1, Math.min(this.height, Math.round(h)));
    if (part) {
      const x0 = Math.max(0, Math.min(w - 1, Math.floor(part.x0)));
      const y0 = Math.max(0, Math.min(h - 1, Math.floor(part.y0)));
      const box = { x0, y0, x1: Math.max(x0 + 1, Math.min(w, Math.ceil(part.x1))), y1: Math.max(y0 + 1, Math.min(h, Math.ceil(part.y1))) };
      if (box.x0 > 0 || box.y0 > 0 || box.x1 < w || box.y1 < h) return this.shownPart(state, w, h, box);
    }
    if (w === this.width && h === this.height) return this.renderInto(state);
    const p = clampRefine(state.params.sharpness, state.params.shrink, state.params.feather);
    const r = this.reducedTo(w, h);
    if (r.levels?.feather !== p.feather) {
      this.work.reduced++;
      r.levels = { feather: p.feather, plane: blurred(r.grey, w, h, p.feather * this.factor(w, h)) };
    }
    const masks = this.reducedMasks(r, state);
    applyAlpha(r.rgba, r.levels.plane, levelsTable(p.sharpness, p.shrink), masks.erase, masks.restore, w, h, this.shownBounds(w, h));
    return { width: w, height: h, data: r.rgba };
  }

  /** How much smaller the shown picture is: feathers scale with it. */
  private factor(w: number, h: number): number {
    return (w / this.width + h / this.height) / 2;
  }

  private reducedTo(w: number, h: number): Reduced {
    let r = this.reduced;
    if (!r || r.width !== w || r.height !== h) {
      this.work.reduced += 2;
      r = {
        width: w,
        height: h,
        rgba: reducePlane(this.source.data, this.width, this.height, w, h, 4, new Uint8ClampedArray(w * h * 4)),
        grey: reducePlane(this.grey, this.width, this.height, w, h, 1, new Float32Array(w * h)),
        levels: null,
        masks: null,
      };
      this.reduced = r;
    }
    return r;
  }

  private reducedMasks(r: Reduced, state: CutoutState): { erase: Float32Array | null; restore: Float32Array | null } {
    const key = fixKey(state.polygons, state.lassoFeather);
    if (r.masks?.key !== key) {
      this.work.reduced++;
      const k = this.factor(r.width, r.height);
      const plane = (kind: FixKind) => {
        const mine = state.polygons.filter((q) => q.kind === kind && q.pts.length >= 3);
        if (mine.length === 0) return null;
        const cover = reducePlane(coveragePlane(mine, this.width, this.height), this.width, this.height, r.width, r.height, 1, new Float32Array(r.width * r.height));
        return blurred(cover, r.width, r.height, state.lassoFeather * k);
      };
      r.masks = { key, erase: plane('erase'), restore: plane('restore') };
    }
    return r.masks;
  }

  /** The region in shown pixels: a shown pixel belongs to it when its centre does. */
  private shownBounds(w: number, h: number): Span {
    const b = this.bounds();
    const sx = this.width / w;
    const sy = this.height / h;
    return { x0: firstAt(b.x0, sx), x1: Math.min(w, firstAt(b.x1, sx)), y0: firstAt(b.y0, sy), y1: Math.min(h, firstAt(b.y1, sy)) };
  }

  private partLevels: { key: string; plane: Float32Array } | null = null;
  /** The shown size's grey at half resolution, for large feathers of a part. */
  private half: { width: number; height: number; plane: Float32Array } | null = null;
  private partOut: Uint8ClampedArray | null = null;

  /**
   * Only `box` of the cut-out shown at w × h: what a picture larger than the
   * screen shows of itself. The feather is computed for the box alone (at
   * half resolution from `COARSE_FEATHER` on) and kept while only the
   * sliders' levels change; every other plane is the shown size's own. The
   * buffer is reused.
   */
  private shownPart(state: CutoutState, w: number, h: number, box: Span): EnginePixels {
    const p = clampRefine(state.params.sharpness, state.params.shrink, state.params.feather);
    const whole = w === this.width && h === this.height;
    let rgba: Uint8ClampedArray;
    let grey: ArrayLike<number>;
    let masks: { erase: ArrayLike<number> | null; restore: ArrayLike<number> | null };
    let sigma = p.feather;
    if (whole) {
      rgba = this.source.data;
      grey = this.grey;
      masks = this.fixes(state.polygons, state.lassoFeather);
    } else {
      const r = this.reducedTo(w, h);
      rgba = r.rgba;
      grey = r.grey;
      masks = this.reducedMasks(r, state);
      sigma *= this.factor(w, h);
    }
    const pw = box.x1 - box.x0;
    const ph = box.y1 - box.y0;
    if (sigma <= 0.05) sigma = 0;
    const levelsKey = `${w}x${h}:${sigma}:${box.x0},${box.y0},${box.x1},${box.y1}`;
    if (this.partLevels?.key !== levelsKey) {
      this.work.part++;
      let plane: Float32Array;
      if (sigma > COARSE_FEATHER) {
        if (this.half?.width !== w || this.half.height !== h) this.half = { width: w, height: h, plane: halfPlane(grey, w, h) };
        plane = coarseBlurIn(this.half.plane, w, h, sigma, box);
      } else {
        plane = gaussianBlurPlaneIn(grey, w, h, sigma, box);
      }
      this.partLevels = { key: levelsKey, plane };
    }
    const levels = this.partLevels.plane;
    if (this.partOut?.length !== pw * ph * 4) this.partOut = new Uint8ClampedArray(pw * ph * 4);
    const out = this.partOut;
    for (let y = 0; y < ph; y++) {
      const from = ((box.y0 + y) * w + box.x0) * 4;
      out.set(rgba.subarray(from, from + pw * 4), y * pw * 4);
    }
    const table = levelsTable(p.sharpness, p.shrink);
    const region = this.shownBounds(w, h);
    const { erase, restore } = masks;
    for (let y = 0; y < ph; y++) {
      const sy = box.y0 + y;
      const rowIn = sy >= region.y0 && sy < region.y1;
      for (let x = 0; x < pw; x++) {
        const sx = box.x0 + x;
        const o = (y * pw + x) * 4 + 3;
        if (!rowIn || sx < region.x0 || sx >= region.x1) {
          out[o] = 0;
          continue;
        }
        const i = sy * w + sx;
        const v = levels[y * pw + x];
        const own = table[v <= 0 ? 0 : v >= 255 ? 255 : Math.round(v)];
        let alpha = own;
        if (erase && erase[i] > 0) alpha = Math.min(alpha, 255 - erase[i]);
        if (restore && restore[i] > 0) alpha = alpha + (restore[i] / 255) * (own - alpha);
        out[o] = Math.round(alpha);
      }
    }
    return { width: pw, height: ph, data: out };
  }

  private full: Uint8ClampedArray | null = null;

  private renderInto(state: CutoutState): EnginePixels {
    const p = clampRefine(state.params.sharpness, state.params.shrink, state.params.feather);
    const m = this.fixes(state.polygons, state.lassoFeather);
    this.full ??= new Uint8ClampedArray(this.source.data);
    applyAlpha(this.full, this.levels(p.feather), levelsTable(p.sharpness, p.shrink), m.erase, m.restore, this.width, this.height, this.bounds());
    return { width: this.width, height: this.height, data: this.full };
  }
}
