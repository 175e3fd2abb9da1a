// A 2D context for Node tests that paints nothing but keeps, for every fill,
// stroke, text and picture, the device-pixel box its ink can cover: strokes
// with their width, joins (miter tips within the miter limit) and caps,
// glyphs in a generous box around their measured advance, everything cut to
// the clip. Tests compare those boxes with the bounds the renderer claims.
import type { Rect } from '../model/geometry';
import type { TextMeasure } from '../model/geometry';

type Matrix = [number, number, number, number, number, number];
interface PathPoint {
  x: number;
  y: number;
  /** On a curve: the stroke's outline there is the point's disc of half the width. */
  smooth: boolean;
}
interface SubPath {
  pts: PathPoint[];
  closed: boolean;
  /** Points added after the first: a lone point with none draws nothing. */
  lines: number;
}
interface State {
  m: Matrix;
  lineWidth: number;
  lineCap: CanvasLineCap;
  lineJoin: CanvasLineJoin;
  miterLimit: number;
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  dash: number[];
  clip: Rect | null;
}

export interface InkMark {
  op: string;
  box: Rect;
}

/** How far glyph ink may reach from the pen position, in font sizes (accents above, descenders below, overhang beside). */
export const GLYPH_REACH = { above: 1.0, below: 0.3, side: 0.15 } as const;

const CURVE_STEPS = 48;

const apply = (m: Matrix, x: number, y: number) => ({ x: m[0] * x + m[2] * y + m[4], y: m[1] * x + m[3] * y + m[5] });
const mul = (a: Matrix, b: Matrix): Matrix => [
  a[0] * b[0] + a[2] * b[1],
  a[1] * b[0] + a[3] * b[1],
  a[0] * b[2] + a[2] * b[3],
  a[1] * b[2] + a[3] * b[3],
  a[0] * b[4] + a[2] * b[5] + a[4],
  a[1] * b[4] + a[3] * b[5] + a[5],
];

class BoxBuilder {
  x0 = Infinity;
  y0 = Infinity;
  x1 = -Infinity;
  y1 = -Infinity;
  add(x: number, y: number): void {
    this.x0 = Math.min(this.x0, x);
    this.y0 = Math.min(this.y0, y);
    this.x1 = Math.max(this.x1, x);
    this.y1 = Math.max(this.y1, y);
  }
  disc(x: number, y: number, r: number): void {
    this.add(x - r, y - r);
    this.add(x + r, y + r);
  }
  rect(): Rect | null {
    return this.x0 <= this.x1 ? { x: this.x0, y: this.y0, w: this.x1 - this.x0, h: this.y1 - this.y0 } : null;
  }
}

function intersect(a: Rect, b: Rect | null): Rect | null {
  if (!b) return a;
  const x0 = Math.max(a.x, b.x);
  const y0 = Math.max(a.y, b.y);
  const x1 = Math.min(a.x + a.w, b.x + b.w);
  const y1 = Math.min(a.y + a.h, b.y + b.h);
  return x0 <= x1 && y0 <= y1 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
}

const fontSizeOf = (font: string) => Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 10);

/** A context that records ink boxes in device pixels; `measure` is the one the drawing lays text out with. */
export function inkContext(measure: TextMeasure): { ctx: CanvasRenderingContext2D; marks: InkMark[] } {
  const marks: InkMark[] = [];
  let s: State = { m: [1, 0, 0, 1, 0, 0], lineWidth: 1, lineCap: 'butt', lineJoin: 'miter', miterLimit: 10, font: '10px sans-serif', textAlign: 'start', textBaseline: 'alphabetic', dash: [], clip: null };
  const stack: State[] = [];
  let path: SubPath[] = [];
  // The current point in user units (arcTo needs it).
  let user: { x: number; y: number } | null = null;

  const current = () => path[path.length - 1];
  const push = (ux: number, uy: number, smooth: boolean, start = false) => {
    const p = apply(s.m, ux, uy);
    if (start || !current() || current()!.closed) path.push({ pts: [], closed: false, lines: -1 });
    current()!.pts.push({ ...p, smooth });
    current()!.lines += 1;
    user = { x: ux, y: uy };
  };
  const scaleOf = () => Math.sqrt(Math.abs(s.m[0] * s.m[3] - s.m[1] * s.m[2]));
  const record = (op: string, b: BoxBuilder) => {
    const r = b.rect();
    const cut = r && intersect(r, s.clip);
    if (cut) marks.push({ op, box: cut });
  };
  const ellipsePoints = (cx: number, cy: number, rx: number, ry: number, rot: number, a0: number, a1: number, ccw: boolean) => {
    let sweep = a1 - a0;
    if (!ccw && sweep < 0) sweep = (sweep % (2 * Math.PI)) + 2 * Math.PI;
    if (ccw && sweep > 0) sweep = (sweep % (2 * Math.PI)) - 2 * Math.PI;
    if (Math.abs(a1 - a0) >= 2 * Math.PI) sweep = ccw ? -2 * Math.PI : 2 * Math.PI;
    const c = Math.cos(rot);
    const sn = Math.sin(rot);
    for (let i = 0; i <= CURVE_STEPS; i++) {
      const a = a0 + (sweep * i) / CURVE_STEPS;
      const ex = rx * Math.cos(a);
      const ey = ry * Math.sin(a);
      push(cx + ex * c - ey * sn, cy + ex * sn + ey * c, true);
    }
  };

  function fillBox(): BoxBuilder {
    const b = new BoxBuilder();
    for (const sp of path) for (const p of sp.pts) b.add(p.x, p.y);
    return b;
  }

  function strokeBox(paths: SubPath[]): BoxBuilder {
    const b = new BoxBuilder();
    const m = (s.lineWidth * scaleOf()) / 2;
    const capsEverywhere = s.dash.length > 0 && s.lineCap !== 'butt';
    for (const sp of paths) {
      // Points a rounding error apart are one: their segment has no direction of its own.
      const same = (a: PathPoint, b: PathPoint) => Math.abs(a.x - b.x) < 1e-7 && Math.abs(a.y - b.y) < 1e-7;
      const pts = sp.pts.filter((p, i) => i === 0 || !same(p, sp.pts[i - 1]!));
      if (pts.length === 0) continue;
      if (pts.length === 1) {
        if (sp.lines > 0 && s.lineCap !== 'butt') b.disc(pts[0]!.x, pts[0]!.y, m);
        continue;
      }
      const segs: [PathPoint, PathPoint][] = [];
      for (let i = 1; i < pts.length; i++) segs.push([pts[i - 1]!, pts[i]!]);
      const first = pts[0]!;
      const last = pts[pts.length - 1]!;
      if (sp.closed && !same(first, last)) segs.push([last, first]);
      const dir = ([a, c]: [PathPoint, PathPoint]) => {
        const l = Math.hypot(c.x - a.x, c.y - a.y);
        return { x: (c.x - a.x) / l, y: (c.y - a.y) / l };
      };
      for (const seg of segs) {
        const d = dir(seg);
        for (const p of seg) {
          b.add(p.x - d.y * m, p.y + d.x * m);
          b.add(p.x + d.y * m, p.y - d.x * m);
          if (capsEverywhere) {
            if (s.lineCap === 'round') b.disc(p.x, p.y, m);
            else b.disc(p.x, p.y, m * Math.SQRT2);
          }
        }
      }
      for (const p of pts) if (p.smooth) b.disc(p.x, p.y, m);
      // Joins: every inner vertex, and the closing one of a closed path.
      const joins: [number, number][] = [];
      for (let i = 1; i < segs.length; i++) joins.push([i - 1, i]);
      if (sp.closed) joins.push([segs.length - 1, 0]);
      for (const [a, c] of joins) {
        const p = segs[c]![0];
        // Inside a curve the stroke has no joins: its sampled chords meet at the disc added above.
        if (p.smooth) continue;
        if (s.lineJoin === 'round') {
          b.disc(p.x, p.y, m);
          continue;
        }
        if (s.lineJoin !== 'miter') continue;
        const din = dir(segs[a]!);
        const dout = dir(segs[c]!);
        const cos = -(din.x * dout.x + din.y * dout.y);
        const half = Math.sqrt(Math.max(0, (1 - cos) / 2)); // sin of half the inner angle
        if (half <= 1e-12 || 1 / half > s.miterLimit) continue;
        const bx = din.x - dout.x;
        const by = din.y - dout.y;
        const bl = Math.hypot(bx, by);
        if (bl === 0) continue;
        b.add(p.x + (bx / bl) * (m / half), p.y + (by / bl) * (m / half));
      }
      if (!sp.closed && s.lineCap !== 'butt') {
        // A square cap reaches half the width along and across the end: within the disc of √2 halves.
        for (const p of [first, last]) b.disc(p.x, p.y, s.lineCap === 'round' ? m : m * Math.SQRT2);
      }
    }
    return b;
  }

  const rectPath = (x: number, y: number, w: number, h: number): SubPath => {
    const pts = [apply(s.m, x, y), apply(s.m, x + w, y), apply(s.m, x + w, y + h), apply(s.m, x, y + h)].map((p) => ({ ...p, smooth: false }));
    return { pts, closed: true, lines: 3 };
  };

  const api: Record<string, unknown> = {
    save: () => stack.push({ ...s, dash: [...s.dash] }),
    restore: () => {
      const top = stack.pop();
      if (top) s = top;
    },
    setTransform: (a: number, b: number, c: number, d: number, e: number, f: number) => {
      s.m = [a, b, c, d, e, f];
    },
    resetTransform: () => {
      s.m = [1, 0, 0, 1, 0, 0];
    },
    transform: (a: number, b: number, c: number, d: number, e: number, f: number) => {
      s.m = mul(s.m, [a, b, c, d, e, f]);
    },
    translate: (x: number, y: number) => {
      s.m = mul(s.m, [1, 0, 0, 1, x, y]);
    },
    rotate: (a: number) => {
      s.m = mul(s.m, [Math.cos(a), Math.sin(a), -Math.sin(a), Math.cos(a), 0, 0]);
    },
    scale: (x: number, y: number) => {
      s.m = mul(s.m, [x, 0, 0, y, 0, 0]);
    },
    setLineDash: (d: number[]) => {
      s.dash = [...d];
    },
    getLineDash: () => [...s.dash],
    beginPath: () => {
      path = [];
      user = null;
    },
    moveTo: (x: number, y: number) => push(x, y, false, true),
    lineTo: (x: number, y: number) => push(x, y, false),
    closePath: () => {
      const sp = current();
      if (sp) {
        sp.closed = true;
        // The next drawing starts again from the closed path's first point.
        const p0 = sp.pts[0];
        if (p0) path.push({ pts: [{ ...p0, smooth: false }], closed: false, lines: 0 });
      }
    },
    bezierCurveTo: (x1: number, y1: number, x2: number, y2: number, x: number, y: number) => {
      const p0 = user ?? { x: x1, y: y1 };
      if (!user) push(p0.x, p0.y, false, true);
      for (let i = 1; i <= CURVE_STEPS; i++) {
        const t = i / CURVE_STEPS;
        const u = 1 - t;
        push(u * u * u * p0.x + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x, u * u * u * p0.y + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y, i < CURVE_STEPS);
      }
    },
    arc: (x: number, y: number, r: number, a0: number, a1: number, ccw = false) => ellipsePoints(x, y, r, r, 0, a0, a1, ccw),
    ellipse: (x: number, y: number, rx: number, ry: number, rot: number, a0: number, a1: number, ccw = false) => ellipsePoints(x, y, rx, ry, rot, a0, a1, ccw),
    arcTo: (x1: number, y1: number, x2: number, y2: number, r: number) => {
      const p0 = user ?? { x: x1, y: y1 };
      if (!user) push(p0.x, p0.y, false, true);
      const u1x = p0.x - x1;
      const u1y = p0.y - y1;
      const u2x = x2 - x1;
      const u2y = y2 - y1;
      const l1 = Math.hypot(u1x, u1y);
      const l2 = Math.hypot(u2x, u2y);
      const cross = u1x * u2y - u1y * u2x;
      if (r <= 0 || l1 === 0 || l2 === 0 || Math.abs(cross) < 1e-12 * l1 * l2) {
        push(x1, y1, false);
        return;
      }
      const cos = (u1x * u2x + u1y * u2y) / (l1 * l2);
      const theta = Math.acos(Math.max(-1, Math.min(1, cos)));
      const d = r / Math.tan(theta / 2);
      const t1 = { x: x1 + (u1x / l1) * d, y: y1 + (u1y / l1) * d };
      const t2 = { x: x1 + (u2x / l2) * d, y: y1 + (u2y / l2) * d };
      const bx = u1x / l1 + u2x / l2;
      const by = u1y / l1 + u2y / l2;
      const bl = Math.hypot(bx, by);
      const k = r / Math.sin(theta / 2);
      const c = { x: x1 + (bx / bl) * k, y: y1 + (by / bl) * k };
      push(t1.x, t1.y, true);
      const a0 = Math.atan2(t1.y - c.y, t1.x - c.x);
      let a1 = Math.atan2(t2.y - c.y, t2.x - c.x);
      while (a1 - a0 > Math.PI) a1 -= 2 * Math.PI;
      while (a1 - a0 < -Math.PI) a1 += 2 * Math.PI;
      for (let i = 1; i <= CURVE_STEPS; i++) {
        const a = a0 + ((a1 - a0) * i) / CURVE_STEPS;
        push(c.x + r * Math.cos(a), c.y + r * Math.sin(a), true);
      }
    },
    rect: (x: number, y: number, w: number, h: number) => {
      path.push(rectPath(x, y, w, h));
      path.push({ pts: [{ ...apply(s.m, x, y), smooth: false }], closed: false, lines: 0 });
      user = { x, y };
    },
    fill: () => record('fill', fillBox()),
    stroke: () => {
      if (s.lineWidth > 0) record('stroke', strokeBox(path));
    },
    clip: () => {
      const r = fillBox().rect();
      s.clip = r ? intersect(r, s.clip) ?? { x: 0, y: 0, w: 0, h: 0 } : { x: 0, y: 0, w: 0, h: 0 };
    },
    fillRect: (x: number, y: number, w: number, h: number) => {
      const b = new BoxBuilder();
      for (const p of rectPath(x, y, w, h).pts) b.add(p.x, p.y);
      record('fillRect', b);
    },
    strokeRect: (x: number, y: number, w: number, h: number) => {
      if (s.lineWidth > 0) record('strokeRect', strokeBox([rectPath(x, y, w, h)]));
    },
    clearRect: () => undefined,
    fillText: (text: string, x: number, y: number) => {
      const f = fontSizeOf(s.font);
      const w = measure(text, s.font);
      const left = s.textAlign === 'center' ? x - w / 2 : s.textAlign === 'right' || s.textAlign === 'end' ? x - w : x;
      const [top, bottom] = s.textBaseline === 'middle' ? [y - 0.65 * f, y + 0.65 * f] : s.textBaseline === 'top' ? [y, y + (GLYPH_REACH.above + GLYPH_REACH.below) * f] : [y - GLYPH_REACH.above * f, y + GLYPH_REACH.below * f];
      const b = new BoxBuilder();
      for (const [px, py] of [
        [left - GLYPH_REACH.side * f, top],
        [left + w + GLYPH_REACH.side * f, top],
        [left - GLYPH_REACH.side * f, bottom],
        [left + w + GLYPH_REACH.side * f, bottom],
      ] as const) {
        const p = apply(s.m, px, py);
        b.add(p.x, p.y);
      }
      record('fillText', b);
    },
    drawImage: (_src: unknown, ...a: number[]) => {
      const [dx, dy, dw, dh] = a.length >= 8 ? a.slice(4, 8) : a.length >= 4 ? a.slice(0, 4) : [a[0]!, a[1]!, 0, 0];
      const b = new BoxBuilder();
      for (const p of rectPath(dx!, dy!, dw!, dh!).pts) b.add(p.x, p.y);
      record('drawImage', b);
    },
    measureText: (text: string) => ({ width: measure(text, s.font) }),
  };

  const props = ['lineWidth', 'lineCap', 'lineJoin', 'miterLimit', 'font', 'textAlign', 'textBaseline'] as const;
  const ctx = new Proxy(api, {
    get(target, key) {
      if (typeof key === 'string' && (props as readonly string[]).includes(key)) return s[key as (typeof props)[number]];
      if (key in target) return target[key as string];
      return undefined;
    },
    set(target, key, value) {
      if (typeof key === 'string' && (props as readonly string[]).includes(key)) (s as unknown as Record<string, unknown>)[key] = value;
      else target[key as string] = value;
      return true;
    },
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, marks };
}
