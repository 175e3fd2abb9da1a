// A layer drawn on its own canvas, read back after every blend the canvas
// makes, so the host can blend each one onto the photo as the canvas would.
//
// Drawn straight onto the photo, every paint call is one blend of its own,
// rounded to 8 bits. Drawn together on one transparent canvas they are first
// blended with each other and the sum blended onto the photo: rounded twice
// where the canvas rounds once (3 levels measured on an info card's panel
// under its text). So each call is read back on its own and the canvas
// cleared after it. A shadowed call is one read, shadow and ink together:
// no way of reading them measured within a level (together 2–3 levels;
// apart, the shape moved off the canvas to draw its shadow alone, up to 16
// under a blurred shadow cast upwards), so shadowed layers are drawn whole
// and this keeps the simplest.
//
// The canvas does not round every blend alike: solid fills and text take
// s + ⌊d·(256 − a) / 256⌋, shadows and turned pictures s + d·(255 − a) / 255
// rounded (measured). Which one a blend used is seen by drawing it a second
// time onto an opaque pattern holding every level, in lockstep with the
// transparent canvas; the host then blends that overlay the same way.
//
// Each read covers only the pixels the call can reach (its text's, rectangle's
// or path's bounds, grown by the shadow), not the whole canvas: an info card
// makes dozens of calls, and reading its whole box after each cost more than
// drawing the photo whole.
import type { Ctx2D } from './canvas';

/** How the host blends a premultiplied overlay (see `Overlay.blend`). */
export type Blend = 'divide' | 'shift';

/** One channel of a premultiplied pixel (s, alpha a) blended onto an opaque level d, as each blend rounds. */
export const BLENDS: Record<Blend, (s: number, d: number, a: number) => number> = {
  divide: (s, d, a) => Math.min(255, s + Math.round((d * (255 - a)) / 255)),
  shift: (s, d, a) => Math.min(255, s + ((d * (256 - a)) >> 8)),
};

/** An opaque picture whose levels run through every value on every channel; `x0`, `y0` cut it from a larger one. */
export function calibrationPattern(width: number, height: number, x0 = 0, y0 = 0): Uint8ClampedArray {
  const out = new Uint8ClampedArray(width * height * 4);
  for (let y = y0, i = 0; y < y0 + height; y++) {
    for (let x = x0; x < x0 + width; x++, i += 4) {
      out[i] = (x * 37 + y * 101) & 255;
      out[i + 1] = (x * 59 + y * 23 + 85) & 255;
      out[i + 2] = (x * 13 + y * 71 + 170) & 255;
      out[i + 3] = 255;
    }
  }
  return out;
}

/**
 * The blend that turns `drawn` (straight pixels drawn on a transparent
 * canvas) over `under` into `onto` (the same drawing on `under`) with the
 * fewest misses; 'divide' when they tie.
 */
export function blendOf(drawn: ArrayLike<number>, onto: ArrayLike<number>, under: ArrayLike<number>): Blend {
  let divide = 0;
  let shift = 0;
  for (let i = 0; i < drawn.length; i += 4) {
    const a = drawn[i + 3];
    if (a === 0) continue;
    for (let c = 0; c < 3; c++) {
      const s = a === 255 ? drawn[i + c] : Math.round((drawn[i + c] * a) / 255);
      if (BLENDS.divide(s, under[i + c], a) !== onto[i + c]) divide++;
      if (BLENDS.shift(s, under[i + c], a) !== onto[i + c]) shift++;
    }
  }
  return shift < divide ? 'shift' : 'divide';
}

/** Calls that leave pixels: each is one blend onto what lies below. */
const PAINTS = new Set(['fill', 'stroke', 'fillRect', 'strokeRect', 'fillText', 'strokeText', 'drawImage']);
/** Calls that change the drawing state other than by setting a property: the calibration canvas follows them. */
const STATE_CALLS = new Set(['save', 'restore', 'translate', 'rotate', 'scale', 'transform', 'setTransform', 'resetTransform', 'clip', 'setLineDash', 'beginPath']);
/** Calls that build the current path, which `fill` and `stroke` use. */
const PATH_CALLS = new Set(['moveTo', 'lineTo', 'arc', 'arcTo', 'ellipse', 'rect', 'roundRect', 'closePath', 'quadraticCurveTo', 'bezierCurveTo']);

/** A rectangle of canvas pixels. */
export interface PixelRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Device-space bounds being gathered: [x0, y0, x1, y1]. */
type Bounds = [number, number, number, number];

const EMPTY: Bounds = [Infinity, Infinity, -Infinity, -Infinity];

function addPoint(b: Bounds, m: DOMMatrix, x: number, y: number): void {
  const px = m.a * x + m.c * y + m.e;
  const py = m.b * x + m.d * y + m.f;
  b[0] = Math.min(b[0], px);
  b[1] = Math.min(b[1], py);
  b[2] = Math.max(b[2], px);
  b[3] = Math.max(b[3], py);
}

/** A user-space box's corners, turned into device space. */
function addBox(b: Bounds, m: DOMMatrix, x: number, y: number, w: number, h: number): void {
  addPoint(b, m, x, y);
  addPoint(b, m, x + w, y);
  addPoint(b, m, x, y + h);
  addPoint(b, m, x + w, y + h);
}

/**
 * Grows `b` by what a path call adds, in device space; false when the call's
 * reach is not worked out here (the whole canvas is read then).
 */
function addPathCall(b: Bounds, m: DOMMatrix, name: string, a: number[]): boolean {
  switch (name) {
    case 'moveTo':
    case 'lineTo':
      addPoint(b, m, a[0], a[1]);
      return true;
    case 'quadraticCurveTo':
    case 'bezierCurveTo':
      // A curve stays within its control points' hull.
      for (let i = 0; i + 1 < a.length; i += 2) addPoint(b, m, a[i], a[i + 1]);
      return true;
    case 'rect':
      addBox(b, m, a[0], a[1], a[2], a[3]);
      return true;
    case 'arc':
      addBox(b, m, a[0] - a[2], a[1] - a[2], 2 * a[2], 2 * a[2]);
      return true;
    case 'ellipse': {
      const r = Math.max(a[2], a[3]);
      addBox(b, m, a[0] - r, a[1] - r, 2 * r, 2 * r);
      return true;
    }
    case 'closePath':
      return true;
    default:
      return false;
  }
}

/** Whether a paint call with this state draws a shadow. */
function castsShadow(ctx: Ctx2D): boolean {
  if (!ctx.shadowBlur && !ctx.shadowOffsetX && !ctx.shadowOffsetY) return false;
  // The context gives colours back as '#rrggbb' (opaque) or 'rgba(r, g, b, a)'.
  const m = /^rgba\(.*,\s*([\d.]+)\)$/.exec(ctx.shadowColor);
  return !m || Number(m[1]) > 0;
}

/**
 * Device-space bounds of what a paint call can reach before its shadow and
 * antialiasing, or null when not worked out here. `path` holds the current
 * path's bounds (null when a call of it was not followed).
 */
function reachOf(ctx: Ctx2D, name: string, args: unknown[], path: Bounds | null): Bounds | null {
  const m = ctx.getTransform();
  const b: Bounds = [...EMPTY];
  const n = args as number[];
  switch (name) {
    case 'fillRect':
      addBox(b, m, n[0], n[1], n[2], n[3]);
      return b;
    case 'strokeRect':
      addBox(b, m, n[0], n[1], n[2], n[3]);
      return grown(b, m, ctx.lineWidth);
    case 'fillText':
    case 'strokeText': {
      const t = ctx.measureText(String(args[0]));
      const w = t.actualBoundingBoxLeft + t.actualBoundingBoxRight;
      const h = t.actualBoundingBoxAscent + t.actualBoundingBoxDescent;
      if (![w, h].every(Number.isFinite)) return null;
      // Glyph ink may stray a little past the measured box (hinting, synthetic styles).
      const slack = 0.25 * h + (name === 'strokeText' ? ctx.lineWidth : 0);
      addBox(b, m, n[1] - t.actualBoundingBoxLeft - slack, n[2] - t.actualBoundingBoxAscent - slack, w + 2 * slack, h + 2 * slack);
      return b;
    }
    case 'fill':
    case 'stroke':
      if (args[0] !== undefined && typeof args[0] !== 'string') return null;
      if (!path) return null;
      return name === 'fill' ? [...path] : grown(path, m, ctx.lineWidth * Math.max(1, ctx.miterLimit));
    default:
      return null;
  }
}

/** Device bounds grown by a user-space width in every direction. */
function grown(b: Bounds, m: DOMMatrix, width: number): Bounds {
  const r = width * Math.max(Math.hypot(m.a, m.b), Math.hypot(m.c, m.d));
  return [b[0] - r, b[1] - r, b[2] + r, b[3] + r];
}

/** The whole pixels a call with these device bounds can change on a `width` × `height` canvas. */
function pixelsOf(b: Bounds | null, ctx: Ctx2D, width: number, height: number): PixelRect | null {
  if (!b) return { x: 0, y: 0, width, height };
  let [x0, y0, x1, y1] = b;
  if (castsShadow(ctx)) {
    // Canvas pixels, whatever the transform; the blur reaches about 1.5 × its size.
    const spread = 2 * ctx.shadowBlur + 2;
    x0 = Math.min(x0, x0 + ctx.shadowOffsetX - spread);
    x1 = Math.max(x1, x1 + ctx.shadowOffsetX + spread);
    y0 = Math.min(y0, y0 + ctx.shadowOffsetY - spread);
    y1 = Math.max(y1, y1 + ctx.shadowOffsetY + spread);
  }
  // Antialiased edges touch the pixels around the shape's own.
  const l = Math.max(0, Math.floor(x0) - 2);
  const t = Math.max(0, Math.floor(y0) - 2);
  const r = Math.min(width, Math.ceil(x1) + 2);
  const bt = Math.min(height, Math.ceil(y1) + 2);
  if (!(r > l && bt > t)) return null;
  return { x: l, y: t, width: r - l, height: bt - t };
}

/**
 * A context over `ctx` (its canvas `width` × `height`, transparent) that
 * hands `step` the pixels a paint call may have changed (straight, as
 * getImageData gives them, with where on the canvas they lie) and the blend
 * the canvas used, after each call, then clears them. `calib` is a second
 * context of the same size and transform that every call is also made on,
 * over `calibrationPattern`. A call whose reach lies off the canvas is not
 * made.
 */
export function paintSteps(ctx: Ctx2D, calib: Ctx2D, width: number, height: number, step: (pixels: Uint8ClampedArray, at: PixelRect, blend: Blend) => void): Ctx2D {
  const both = [ctx, calib];
  let path: Bounds | null = [...EMPTY];

  const paint = (name: string, args: unknown[]) => {
    const at = pixelsOf(reachOf(ctx, name, args, path), ctx, width, height);
    if (!at) return;
    // The pattern is laid only where this call can reach; the call then finds it under every pixel it blends.
    const under = calibrationPattern(at.width, at.height, at.x, at.y);
    const laid = calib.createImageData(at.width, at.height);
    laid.data.set(under);
    calib.putImageData(laid, at.x, at.y);
    for (const target of both) (target[name as keyof Ctx2D] as (...a: unknown[]) => void).apply(target, args);
    const drawn = ctx.getImageData(at.x, at.y, at.width, at.height).data;
    const onto = calib.getImageData(at.x, at.y, at.width, at.height).data;
    step(drawn, at, blendOf(drawn, onto, under));
    ctx.putImageData(ctx.createImageData(at.width, at.height), at.x, at.y);
  };

  return new Proxy(ctx, {
    get(target, prop) {
      if (typeof prop !== 'string') return Reflect.get(target, prop, target);
      if (PAINTS.has(prop)) return (...args: unknown[]) => paint(prop, args);
      if (STATE_CALLS.has(prop) || PATH_CALLS.has(prop)) {
        return (...args: unknown[]) => {
          if (prop === 'beginPath') path = [...EMPTY];
          else if (PATH_CALLS.has(prop) && path && !addPathCall(path, target.getTransform(), prop, args as number[])) path = null;
          for (const c of both) (c[prop as keyof Ctx2D] as (...a: unknown[]) => void).apply(c, args);
        };
      }
      const value: unknown = Reflect.get(target, prop, target);
      return typeof value === 'function' ? (value as (...a: unknown[]) => unknown).bind(target) : value;
    },
    set(target, prop, value) {
      Reflect.set(calib, prop, value, calib);
      return Reflect.set(target, prop, value, target);
    },
  });
}
