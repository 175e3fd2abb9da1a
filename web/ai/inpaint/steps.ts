// The inpainting engine's pixel steps, each a pure function over RGBA rows:
// the mask scan, the soft mask, the crop, the letterbox, the tensors, the
// model's output and the composite. The engine strings them together around
// one model run.
import type { EnginePixels } from '../../imaging/canvas';
import type { Rect, Scaler } from '../scaler';
import type { Tensor } from '../runtime';

export const LAMA_SIDE = 512;

export const INPAINT_TEXTS = {
  noMark: '还没有标记要去掉的区域',
  noOutput: '模型输出里没有可用的张量',
  noContext: '无法创建 canvas 2D 上下文',
  missingInput: (key: string, names: string[]) => `模型输入 ${key} 未找到（inputs: ${names.join(',')}）`,
} as const;

/** A mask pixel counts as marked above this alpha. */
const MARKED = 127;

/** A mask as one alpha byte a pixel: a quarter of RGBA rows, and what a painted mask already is. */
export interface AlphaPlane {
  width: number;
  height: number;
  alpha: Uint8Array;
}

/** A mask the steps read: RGBA rows (their alpha) or an alpha plane. */
export type MaskPicture = EnginePixels | AlphaPlane;

export const isAlphaPlane = (m: unknown): m is AlphaPlane => !!m && typeof m === 'object' && (m as AlphaPlane).alpha instanceof Uint8Array;

/** The mask's alpha bytes: pixel i's alpha is `a[i * stride + at]`. */
function alphaOf(mask: MaskPicture): { a: Uint8Array | Uint8ClampedArray; stride: number; at: number } {
  return isAlphaPlane(mask) ? { a: mask.alpha, stride: 1, at: 0 } : { a: mask.data, stride: 4, at: 3 };
}

export interface MaskScan {
  count: number;
  /** Bounding box of the marked pixels, inclusive. */
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** Marked pixels (alpha > 127): their count and bounding box; null when none is marked. */
export function scanMask(mask: MaskPicture): MaskScan | null {
  const { width, height } = mask;
  const { a, stride, at } = alphaOf(mask);
  let count = 0;
  let x0 = width;
  let y0 = height;
  let x1 = -1;
  let y1 = -1;
  for (let y = 0; y < height; y++) {
    let rowFirst = -1;
    let rowLast = -1;
    const row = y * width * stride + at;
    for (let x = 0; x < width; x++) {
      if (a[row + x * stride] > MARKED) {
        if (rowFirst < 0) rowFirst = x;
        rowLast = x;
        count++;
      }
    }
    if (rowFirst >= 0) {
      if (y0 > y) y0 = y;
      y1 = y;
      if (rowFirst < x0) x0 = rowFirst;
      if (rowLast > x1) x1 = rowLast;
    }
  }
  return count === 0 ? null : { count, x0, y0, x1, y1 };
}

/** The soft mask's blur radius: at least 2, so even feather 0 blends over a couple of pixels. */
export const softRadius = (feather: number) => Math.max(2, Math.round(Number.isFinite(feather) ? feather : 0));

/**
 * The crop around the marked area: a margin of a quarter of its longer side
 * plus 32, and never narrower than the soft mask's reach (radius + 2), or
 * the blend would end in a hard seam at the crop's edge.
 */
export function cropBox(scan: MaskScan, width: number, height: number, radius: number): Rect {
  const m = Math.max(Math.round(0.25 * Math.max(scan.x1 - scan.x0, scan.y1 - scan.y0)) + 32, radius + 2);
  const x = Math.max(0, scan.x0 - m);
  const y = Math.max(0, scan.y0 - m);
  return { x, y, w: Math.min(width - 1, scan.x1 + m) - x + 1, h: Math.min(height - 1, scan.y1 + m) - y + 1 };
}

/**
 * The soft mask over the crop, 0..1: the mask's alpha box-blurred (window
 * 2r + 1, coordinates clamped to the picture, horizontal then vertical
 * running sums) and divided by 255. A marked pixel is always 1: the blur
 * alone leaves a thin stroke well under 1, and the object would show
 * through; feathering only reaches outwards.
 */
export function softMask(mask: MaskPicture, crop: Rect, radius: number): Float32Array {
  const { width, height } = mask;
  const { a: data, stride, at } = alphaOf(mask);
  const window = 2 * radius + 1;
  const top = Math.max(0, crop.y - radius);
  const bottom = Math.min(height - 1, crop.y + crop.h - 1 + radius);
  const rows = bottom - top + 1;
  const clampX = (x: number) => (x < 0 ? 0 : x >= width ? width - 1 : x);
  const clampY = (y: number) => (y < 0 ? 0 : y >= height ? height - 1 : y);
  // Horizontal sums for every row the vertical pass reads.
  const horizontal = new Float32Array(rows * crop.w);
  for (let j = 0; j < rows; j++) {
    const row = (top + j) * width * stride + at;
    let acc = 0;
    for (let k = -radius; k <= radius; k++) acc += data[row + clampX(crop.x + k) * stride];
    const out = j * crop.w;
    for (let i = 0; i < crop.w; i++) {
      horizontal[out + i] = acc;
      const x = crop.x + i;
      acc += data[row + clampX(x + radius + 1) * stride] - data[row + clampX(x - radius) * stride];
    }
  }
  const soft = new Float32Array(crop.w * crop.h);
  const scale = 1 / (window * window * 255);
  for (let i = 0; i < crop.w; i++) {
    let acc = 0;
    for (let k = -radius; k <= radius; k++) acc += horizontal[(clampY(crop.y + k) - top) * crop.w + i];
    for (let j = 0; j < crop.h; j++) {
      const y = crop.y + j;
      const marked = data[(y * width + crop.x + i) * stride + at] > MARKED;
      soft[j * crop.w + i] = marked ? 1 : Math.min(1, acc * scale);
      acc += horizontal[(clampY(y + radius + 1) - top) * crop.w + i] - horizontal[(clampY(y - radius) - top) * crop.w + i];
    }
  }
  return soft;
}

export interface Letterbox {
  /** Scale from the crop to the inner box. */
  k: number;
  /** The inner box inside the 512² square. */
  inner: Rect;
}

export function letterbox(cw: number, ch: number, side = LAMA_SIDE): Letterbox {
  const k = side / Math.max(cw, ch);
  const tw = Math.max(1, Math.round(cw * k));
  const th = Math.max(1, Math.round(ch * k));
  return { k, inner: { x: Math.floor((side - tw) / 2), y: Math.floor((side - th) / 2), w: tw, h: th } };
}

const clampInto = (v: number, lo: number, hi: number) => (v < lo ? lo : v > hi ? hi : v);

/**
 * The square the model sees: the scaled crop in the inner box, the border
 * filled by mirroring it (rows above and below first, then columns left and
 * right of the box, over the whole height), alpha 255.
 */
export function letterboxPicture(scaled: EnginePixels, box: Letterbox, side = LAMA_SIDE): EnginePixels {
  const { x: ox, y: oy, w: tw, h: th } = box.inner;
  const data = new Uint8ClampedArray(side * side * 4);
  for (let y = 0; y < th; y++) {
    data.set(scaled.data.subarray(y * tw * 4, (y + 1) * tw * 4), ((oy + y) * side + ox) * 4);
  }
  const rowBytes = side * 4;
  for (let r = 0; r < side; r++) {
    if (r >= oy && r < oy + th) continue;
    const from = r < oy ? clampInto(2 * oy - 1 - r, oy, oy + th - 1) : clampInto(2 * (oy + th) - 1 - r, oy, oy + th - 1);
    data.copyWithin(r * rowBytes + ox * 4, from * rowBytes + ox * 4, from * rowBytes + (ox + tw) * 4);
  }
  for (let r = 0; r < side; r++) {
    const row = r * side;
    for (let c = 0; c < side; c++) {
      if (c >= ox && c < ox + tw) continue;
      const from = c < ox ? clampInto(2 * ox - 1 - c, ox, ox + tw - 1) : clampInto(2 * (ox + tw) - 1 - c, ox, ox + tw - 1);
      const d = (row + c) * 4;
      const s = (row + from) * 4;
      data[d] = data[s];
      data[d + 1] = data[s + 1];
      data[d + 2] = data[s + 2];
    }
  }
  for (let i = 3; i < data.length; i += 4) {
    const p = (i - 3) / 4;
    const x = p % side;
    const y = (p - x) / side;
    if (x < ox || x >= ox + tw || y < oy || y >= oy + th) data[i] = 255;
  }
  return { width: side, height: side, data };
}

/** [1, 3, side, side] planar red, green, blue, byte / 255. */
export function imageTensor(square: EnginePixels): Tensor {
  const n = square.width * square.height;
  const t = new Float32Array(3 * n);
  const d = square.data;
  for (let i = 0; i < n; i++) {
    t[i] = d[i * 4] / 255;
    t[n + i] = d[i * 4 + 1] / 255;
    t[2 * n + i] = d[i * 4 + 2] / 255;
  }
  return { data: t, dims: [1, 3, square.height, square.width] };
}

/**
 * [1, 1, side, side]: 1 where the inner box's pixel covers any marked pixel
 * of the crop, else 0 (the border is 0). Scaling the mask first and
 * thresholding after would lose a stroke thinner than the scale step (a wire
 * across a large photo), which would then not be erased.
 */
export function maskTensor(mask: MaskPicture, crop: Rect, box: Letterbox, side = LAMA_SIDE): Tensor {
  const t = new Float32Array(side * side);
  const { a, stride, at: channel } = alphaOf(mask);
  const { x: ox, y: oy, w: tw, h: th } = box.inner;
  const fx = crop.w / tw;
  const fy = crop.h / th;
  const spanOf = (i: number, f: number, n: number): [number, number] => {
    const a = Math.min(n - 1, Math.floor(i * f + 1e-9));
    const b = Math.max(a + 1, Math.min(n, Math.ceil((i + 1) * f - 1e-9)));
    return [a, b];
  };
  const cols = Array.from({ length: tw }, (_, i) => spanOf(i, fx, crop.w));
  // Marked columns per crop row, so each output pixel checks a row span at most once.
  for (let j = 0; j < th; j++) {
    const [ya, yb] = spanOf(j, fy, crop.h);
    const row = (oy + j) * side + ox;
    for (let i = 0; i < tw; i++) {
      const [xa, xb] = cols[i];
      let hit = false;
      for (let y = ya; y < yb && !hit; y++) {
        const at = ((crop.y + y) * mask.width + crop.x) * stride + channel;
        for (let x = xa; x < xb; x++) {
          if (a[at + x * stride] > MARKED) {
            hit = true;
            break;
          }
        }
      }
      if (hit) t[row + i] = 1;
    }
  }
  return { data: t, dims: [1, 1, side, side] };
}

/** The session inputs that take the image and the mask: by name, else by position. */
export function matchInputs(names: string[]): { image: string; mask: string } {
  const pick = (key: 'image' | 'mask', index: number) => {
    const byName = names.find((n) => n.toLowerCase().includes(key));
    const name = byName ?? names[index];
    if (name === undefined) throw new Error(INPAINT_TEXTS.missingInput(key, names));
    return name;
  };
  return { image: pick('image', 0), mask: pick('mask', 1) };
}

/** The first output, in output-name order, that has data and dimensions; else any such output. */
export function pickOutput(outputs: Record<string, Tensor>, order: string[]): Tensor {
  const usable = (t: Tensor | undefined): t is Tensor => !!t && t.data instanceof Float32Array && t.data.length > 0 && Array.isArray(t.dims) && t.dims.length > 0;
  for (const name of order) if (usable(outputs[name])) return outputs[name];
  for (const t of Object.values(outputs)) if (usable(t)) return t;
  throw new Error(INPAINT_TEXTS.noOutput);
}

/** The model's three planes, already on 0..255, as opaque RGBA (clamped and rounded). */
export function outputPicture(out: Tensor, side = LAMA_SIDE): EnginePixels {
  const n = side * side;
  if (out.data.length < 3 * n) throw new Error(INPAINT_TEXTS.noOutput);
  const data = new Uint8ClampedArray(n * 4);
  const p = out.data;
  for (let i = 0; i < n; i++) {
    data[i * 4] = Math.round(p[i]);
    data[i * 4 + 1] = Math.round(p[n + i]);
    data[i * 4 + 2] = Math.round(p[2 * n + i]);
    data[i * 4 + 3] = 255;
  }
  return { width: side, height: side, data };
}

/**
 * Blends the result (crop-sized) into `target` (a copy of the picture) where
 * the soft mask is above 0: colour mixed by s, alpha 255. Everywhere else the
 * source's colour and alpha stay, so a transparent picture stays
 * transparent where nothing was erased.
 */
export function composite(target: EnginePixels, result: EnginePixels, soft: Float32Array, crop: Rect): void {
  const d = target.data;
  const r = result.data;
  for (let j = 0; j < crop.h; j++) {
    for (let i = 0; i < crop.w; i++) {
      const s = soft[j * crop.w + i];
      if (s <= 0) continue;
      const o = ((crop.y + j) * target.width + crop.x + i) * 4;
      const q = (j * crop.w + i) * 4;
      d[o] = d[o] * (1 - s) + r[q] * s;
      d[o + 1] = d[o + 1] * (1 - s) + r[q + 1] * s;
      d[o + 2] = d[o + 2] * (1 - s) + r[q + 2] * s;
      d[o + 3] = 255;
    }
  }
}

export interface InpaintPlan {
  crop: Rect;
  box: Letterbox;
  soft: Float32Array;
  image: Tensor;
  mask: Tensor;
}

/** Steps 4–10: everything before the model run. Throws the no-mark text when nothing is marked. */
export function planInpaint(image: EnginePixels, mask: MaskPicture, feather: number, scale: Scaler): InpaintPlan {
  const scan = scanMask(mask);
  if (!scan) throw new Error(INPAINT_TEXTS.noMark);
  const radius = softRadius(feather);
  const crop = cropBox(scan, image.width, image.height, radius);
  const soft = softMask(mask, crop, radius);
  const box = letterbox(crop.w, crop.h);
  const scaled = scale(image, crop, box.inner.w, box.inner.h, 'low');
  return { crop, box, soft, image: imageTensor(letterboxPicture(scaled, box)), mask: maskTensor(mask, crop, box) };
}

/**
 * Steps 15–17: the model's output scaled back into the crop and blended onto
 * a copy of the picture, or onto the picture itself when `inPlace` (a buffer
 * the engine read for this job alone: a 24 MP copy costs more than the rest).
 */
export function finishInpaint(image: EnginePixels, plan: Pick<InpaintPlan, 'crop' | 'box' | 'soft'>, output: Tensor, scale: Scaler, inPlace = false): EnginePixels {
  const square = outputPicture(output);
  const back = scale(square, plan.box.inner, plan.crop.w, plan.crop.h, 'low');
  const target: EnginePixels = inPlace ? image : { width: image.width, height: image.height, data: new Uint8ClampedArray(image.data) };
  composite(target, back, plan.soft, plan.crop);
  return target;
}
