// A layer drawn on its own canvas, read back after every blend the canvas
// makes, so the host can blend each one onto the photo as the canvas would.
//
// Drawn straight onto the photo, every paint call is one blend of its own,
// rounded to 8 bits; a shadowed call is two (the shadow, then the ink over
// it). Drawn together on one transparent canvas they are first blended with
// each other and the sum blended onto the photo: rounded twice where the
// canvas rounds once (2 levels measured under a shadow, 3 on an info card's
// panel under its text). So each blend is read back on its own and the
// canvas cleared after it; a shadow is drawn alone by moving the shape far
// below the canvas and the shadow's offset back up by as much (the offset is
// in canvas pixels, not moved by the transform), then the ink without it.
//
// The canvas does not round every blend alike: solid fills and text take
// s + ⌊d·(256 − a) / 256⌋, shadows and turned pictures s + d·(255 − a) / 255
// rounded (measured). Which one a blend used is seen by drawing it a second
// time onto an opaque pattern holding every level, in lockstep with the
// transparent canvas; the host then blends that overlay the same way.
import type { Ctx2D } from './canvas';

/** How the host blends a premultiplied overlay (see `Overlay.blend`). */
export type Blend = 'divide' | 'shift';

/** One channel of a premultiplied pixel (s, alpha a) blended onto an opaque level d, as each blend rounds. */
export const BLENDS: Record<Blend, (s: number, d: number, a: number) => number> = {
  divide: (s, d, a) => Math.min(255, s + Math.round((d * (255 - a)) / 255)),
  shift: (s, d, a) => Math.min(255, s + ((d * (256 - a)) >> 8)),
};

/** An opaque picture whose levels run through every value on every channel. */
export function calibrationPattern(width: number, height: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(width * height * 4);
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += 4) {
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

type Matrix = [number, number, number, number, number, number];

function matrixOf(ctx: Ctx2D): Matrix {
  const m = ctx.getTransform();
  return [m.a, m.b, m.c, m.d, m.e, m.f];
}

const sameMatrix = (a: Matrix, b: Matrix) => a.every((v, i) => v === b[i]);

/** Whether a paint call with this state draws a shadow. */
function castsShadow(ctx: Ctx2D): boolean {
  if (!ctx.shadowBlur && !ctx.shadowOffsetX && !ctx.shadowOffsetY) return false;
  // The context gives colours back as '#rrggbb' (opaque) or 'rgba(r, g, b, a)'.
  const m = /^rgba\(.*,\s*([\d.]+)\)$/.exec(ctx.shadowColor);
  return !m || Number(m[1]) > 0;
}

export interface PaintSteps {
  /** The context to draw through. */
  ctx: Ctx2D;
  /**
   * Set when a shadowed path was built under another transform than the one
   * it is filled under, so its shadow could not be drawn alone.
   */
  failed: boolean;
}

/**
 * A context over `ctx` (its canvas `width` × `height`, transparent) that
 * hands `step` the canvas's pixels (straight, as getImageData gives them)
 * and the blend the canvas used after each blend, then clears it. `calib` is
 * a second context of the same size and transform that every call is also
 * made on, over `calibrationPattern`. `shift` moves a shadowed shape off the
 * canvas: more than the canvas's height plus the shape's own reach.
 */
export function paintSteps(
  ctx: Ctx2D,
  calib: Ctx2D,
  width: number,
  height: number,
  shift: number,
  step: (pixels: Uint8ClampedArray, blend: Blend) => void,
): PaintSteps {
  const clear = ctx.createImageData(width, height);
  const pattern = calib.createImageData(width, height);
  pattern.data.set(calibrationPattern(width, height));
  calib.putImageData(pattern, 0, 0);
  const result: PaintSteps = { ctx, failed: false };
  const both = [ctx, calib];
  // The current path again as a Path2D with the transform it was built
  // under: a shadowed path must be filled under a moved transform, which
  // does not move a path already built.
  let path: Path2D | null = null;
  let pathMatrix: Matrix | null = null;
  let pathMoved = false;
  const recordPaths = typeof Path2D !== 'undefined';

  const take = () => {
    const drawn = ctx.getImageData(0, 0, width, height).data;
    const onto = calib.getImageData(0, 0, width, height).data;
    step(drawn, blendOf(drawn, onto, pattern.data));
    ctx.putImageData(clear, 0, 0);
    calib.putImageData(pattern, 0, 0);
  };

  const paint = (name: string, args: unknown[]) => {
    const call = (callArgs: unknown[]) => {
      for (const target of both) (target[name as keyof Ctx2D] as (...a: unknown[]) => void).apply(target, callArgs);
    };
    if (!castsShadow(ctx)) {
      call(args);
      take();
      return;
    }
    const usesPath = (name === 'fill' || name === 'stroke') && !(recordPaths && args[0] instanceof Path2D);
    if (usesPath && (!path || !pathMatrix || pathMoved || !sameMatrix(pathMatrix, matrixOf(ctx)))) {
      result.failed = true;
      return;
    }
    const [a, b, c, d, e, f] = matrixOf(ctx);
    for (const target of both) {
      target.save();
      target.setTransform(a, b, c, d, e, f + shift);
      target.shadowOffsetY -= shift;
    }
    call(usesPath ? [path, ...args] : args);
    for (const target of both) target.restore();
    take();
    for (const target of both) {
      target.save();
      target.shadowColor = 'rgba(0, 0, 0, 0)';
    }
    call(args);
    for (const target of both) target.restore();
    take();
  };

  result.ctx = new Proxy(ctx, {
    get(target, prop) {
      if (typeof prop !== 'string') return Reflect.get(target, prop, target);
      if (PAINTS.has(prop)) return (...args: unknown[]) => paint(prop, args);
      if (STATE_CALLS.has(prop) || PATH_CALLS.has(prop)) {
        return (...args: unknown[]) => {
          for (const c of both) (c[prop as keyof Ctx2D] as (...a: unknown[]) => void).apply(c, args);
          if (!recordPaths) return;
          if (prop === 'beginPath') {
            path = new Path2D();
            pathMatrix = matrixOf(target);
            pathMoved = false;
          } else if (PATH_CALLS.has(prop) && path && pathMatrix) {
            const mirror = path[prop as keyof Path2D] as unknown;
            if (typeof mirror !== 'function' || !sameMatrix(pathMatrix, matrixOf(target))) pathMoved = true;
            else (mirror as (...a: unknown[]) => void).apply(path, args);
          }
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
  return result;
}
