import type { CanvasElement, DimensionElement, LineElement, SegmentElement, Side } from './records';
import type { Point, Rect } from '../../imaging/geometry';

export type { Point, Rect };

/** Width of a text in a CSS font; the page passes a canvas context's measure, tests a fake. */
export type TextMeasure = (text: string, font: string) => number;

export const cssFont = (fontSize: number, family: string, bold = false, italic = false): string =>
  `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${fontSize}px ${family}`;

const rad = (deg: number) => (deg * Math.PI) / 180;

export function localToBoard(el: Rect & { rotation: number }, lx: number, ly: number): Point {
  const r = rad(el.rotation);
  const u = lx - el.w / 2;
  const v = ly - el.h / 2;
  return { x: el.x + el.w / 2 + u * Math.cos(r) - v * Math.sin(r), y: el.y + el.h / 2 + u * Math.sin(r) + v * Math.cos(r) };
}

export function boardToLocal(el: Rect & { rotation: number }, bx: number, by: number): Point {
  const r = rad(el.rotation);
  const u = bx - el.x - el.w / 2;
  const v = by - el.y - el.h / 2;
  return { x: u * Math.cos(r) + v * Math.sin(r) + el.w / 2, y: -u * Math.sin(r) + v * Math.cos(r) + el.h / 2 };
}

export function lineEndpoints(el: SegmentElement): { p0: Point; p1: Point } {
  const r = rad(el.rotation);
  const cx = el.x + el.w / 2;
  const cy = el.y + el.h / 2;
  const dx = (el.w / 2) * Math.cos(r);
  const dy = (el.w / 2) * Math.sin(r);
  return { p0: { x: cx - dx, y: cy - dy }, p1: { x: cx + dx, y: cy + dy } };
}

export const arrowLength = (strokeWidth: number): number => (strokeWidth <= 0 ? 0 : Math.min(24, Math.max(6, 5 * strokeWidth)));

const spanRect = (a: Point, b: Point, grow: number): Rect => ({
  x: Math.min(a.x, b.x) - grow,
  y: Math.min(a.y, b.y) - grow,
  w: Math.abs(a.x - b.x) + 2 * grow,
  h: Math.abs(a.y - b.y) + 2 * grow,
});

export function lineBounds(el: LineElement): Rect {
  const { p0, p1 } = lineEndpoints(el);
  const arrow = el.arrowStart || el.arrowEnd ? arrowLength(el.strokeWidth) : 0;
  return spanRect(p0, p1, el.strokeWidth / 2 + arrow);
}

export const unionRect = (a: Rect, b: Rect): Rect => {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return { x, y, w: Math.max(a.x + a.w, b.x + b.w) - x, h: Math.max(a.y + a.h, b.y + b.h) - y };
};

export const rectOfPoints = (pts: readonly Point[]): Rect => {
  const xs = pts.map((p) => p.x);
  const ys = pts.map((p) => p.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, w: Math.max(...xs) - x, h: Math.max(...ys) - y };
};

export interface LabelBox {
  cx: number;
  cy: number;
  w: number;
  h: number;
  rotation: number;
  radius: number;
}

export const labelBoxCorners = (b: LabelBox): Point[] => {
  const c = Math.cos(b.rotation);
  const s = Math.sin(b.rotation);
  return [
    [-1, -1],
    [1, -1],
    [1, 1],
    [-1, 1],
  ].map(([u, v]) => {
    const du = (u! * b.w) / 2;
    const dv = (v! * b.h) / 2;
    return { x: b.cx + du * c - dv * s, y: b.cy + du * s + dv * c };
  });
};

/** The dimension label's box, sized by the label's real measure in its own font. */
export function dimensionLabelGeometry(el: DimensionElement, measure: TextMeasure): LabelBox | null {
  const F = el.fontSize;
  const text = el.labelText.trim();
  if (!(F > 0) || text === '') return null;
  const { p0, p1 } = lineEndpoints(el);
  const theta = Math.atan2(p1.y - p0.y, p1.x - p0.x);
  const s = Math.min(1, Math.max(0, el.labelT ?? 0.5));
  const px = p0.x + s * (p1.x - p0.x);
  const py = p0.y + s * (p1.y - p0.y);
  let rotation = theta > Math.PI / 2 || theta < -Math.PI / 2 ? theta + Math.PI : theta;
  while (rotation > Math.PI) rotation -= 2 * Math.PI;
  while (rotation <= -Math.PI) rotation += 2 * Math.PI;
  const h = 1.35 * F + 0.42 * F;
  return {
    cx: px - el.labelOffset * Math.sin(theta),
    cy: py + el.labelOffset * Math.cos(theta),
    w: measure(el.labelText, cssFont(F, 'sans-serif', true)) + 2 * 0.7 * F,
    h,
    rotation,
    radius: h / 2,
  };
}

export function dimensionBounds(el: DimensionElement, measure: TextMeasure): Rect {
  const { p0, p1 } = lineEndpoints(el);
  const box = spanRect(p0, p1, el.tickSize / 2 + el.strokeWidth / 2);
  const label = dimensionLabelGeometry(el, measure);
  return label ? unionRect(box, rectOfPoints(labelBoxCorners(label))) : box;
}

export function rotatedBounds(el: CanvasElement, measure: TextMeasure): Rect {
  if (el.kind === 'dimension') return dimensionBounds(el, measure);
  if (el.kind === 'line') return lineBounds(el);
  if (el.rotation === 0) return { x: el.x, y: el.y, w: el.w, h: el.h };
  const r = rad(el.rotation);
  const w = el.w * Math.abs(Math.cos(r)) + el.h * Math.abs(Math.sin(r));
  const h = el.w * Math.abs(Math.sin(r)) + el.h * Math.abs(Math.cos(r));
  return { x: el.x + el.w / 2 - w / 2, y: el.y + el.h / 2 - h / 2, w, h };
}

export const strokeMargin = (el: CanvasElement): number => {
  const sw = 'strokeWidth' in el ? el.strokeWidth : 0;
  return sw > 0 ? sw / 2 : 0;
};

export const grow = (r: Rect, d: number): Rect => ({ x: r.x - d, y: r.y - d, w: r.w + 2 * d, h: r.h + 2 * d });

/** A box in an element's own frame (centre at the origin, before turning). */
export interface LocalBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** The canvas's default miter limit, which the drawing keeps. */
const MITER_LIMIT = 10;

/** Where a stroke of half-width `m` with miter joins reaches past a sharp polygon's corners (within the miter limit). */
function miterTips(pts: readonly Point[], m: number): Point[] {
  const out: Point[] = [];
  const n = pts.length;
  for (let i = 0; i < n; i++) {
    const p = pts[i]!;
    const a = pts[(i + n - 1) % n]!;
    const b = pts[(i + 1) % n]!;
    const la = Math.hypot(a.x - p.x, a.y - p.y);
    const lb = Math.hypot(b.x - p.x, b.y - p.y);
    if (la === 0 || lb === 0) continue;
    const ua = { x: (a.x - p.x) / la, y: (a.y - p.y) / la };
    const ub = { x: (b.x - p.x) / lb, y: (b.y - p.y) / lb };
    const half = Math.sqrt(Math.max(0, (1 - (ua.x * ub.x + ua.y * ub.y)) / 2));
    const bl = Math.hypot(ua.x + ub.x, ua.y + ub.y);
    if (half <= 0 || 1 / half > MITER_LIMIT || bl === 0) continue;
    out.push({ x: p.x - ((ua.x + ub.x) / bl) * (m / half), y: p.y - ((ua.y + ub.y) / bl) * (m / half) });
  }
  return out;
}

/**
 * The board box of a boxed element (picture, text, shape) drawn with its
 * stroke, half of which lies outside: worked out in the element's own frame,
 * then turned (growing the turned box instead falls short by up to √2 on a
 * diagonal). `more` widens the frame's box (text running past it). A
 * triangle's sharp corners add their miter tips; a rounded corner too sharp
 * for any arc is joined as a miter too.
 */
export function strokedBounds(el: CanvasElement, more?: LocalBox): Rect {
  const m = strokeMargin(el);
  let { x0, y0, x1, y1 } = { x0: -el.w / 2 - m, y0: -el.h / 2 - m, x1: el.w / 2 + m, y1: el.h / 2 + m };
  if (more) {
    x0 = Math.min(x0, more.x0);
    y0 = Math.min(y0, more.y0);
    x1 = Math.max(x1, more.x1);
    y1 = Math.max(y1, more.y1);
  }
  const pts: Point[] = [{ x: x0, y: y0 }, { x: x1, y: y0 }, { x: x1, y: y1 }, { x: x0, y: y1 }];
  if (el.kind === 'shape' && el.shapeKind === 'triangle' && m > 0)
    pts.push(
      ...miterTips(
        [
          { x: 0, y: -el.h / 2 },
          { x: el.w / 2, y: el.h / 2 },
          { x: -el.w / 2, y: el.h / 2 },
        ],
        m,
      ),
    );
  const r = rad(el.rotation || 0);
  const c = Math.cos(r);
  const sn = Math.sin(r);
  const cx = el.x + el.w / 2;
  const cy = el.y + el.h / 2;
  return rectOfPoints(pts.map((p) => ({ x: cx + p.x * c - p.y * sn, y: cy + p.x * sn + p.y * c })));
}

export function elementsUnion(elements: readonly CanvasElement[], measure: TextMeasure): Rect | null {
  let out: Rect | null = null;
  for (const el of elements) {
    const b = rotatedBounds(el, measure);
    out = out ? unionRect(out, b) : b;
  }
  return out;
}

export const EMPTY_BOARD_RECT: Rect = Object.freeze({ x: 0, y: 0, w: 1080, h: 1080 });

export function viewBoundsPadded(elements: readonly CanvasElement[], measure: TextMeasure): Rect {
  const u = elementsUnion(elements, measure);
  return u ? grow(u, 48) : { ...EMPTY_BOARD_RECT };
}

// Text measurement -------------------------------------------------------

export function measureTextBlock(
  text: string,
  fontSize: number,
  family: string,
  bold: boolean,
  maxWidth: number,
  italic: boolean | undefined,
  measure: TextMeasure,
): { lines: string[]; height: number } {
  const limit = Math.max(1, maxWidth);
  const font = cssFont(fontSize, family, bold, italic ?? false);
  const lines: string[] = [];
  for (const para of text.split('\n')) {
    let line = '';
    for (const ch of para) {
      if (line !== '' && measure(line + ch, font) > limit) {
        lines.push(line);
        line = ch;
      } else {
        line += ch;
      }
    }
    lines.push(line);
  }
  return { lines, height: lines.length * fontSize * 1.3 };
}

export function measureVerticalText(
  text: string,
  fontSize: number,
  maxHeight: number,
): { columns: string[]; width: number; height: number } {
  const step = 1.3 * fontSize;
  const n = Math.max(1, Math.floor(Math.max(1, maxHeight) / step));
  const columns: string[] = [];
  for (const para of text.split('\n')) {
    const chars = [...para];
    if (chars.length === 0) columns.push('');
    for (let i = 0; i < chars.length; i += n) columns.push(chars.slice(i, i + n).join(''));
  }
  if (columns.length === 0) columns.push('');
  const longest = Math.max(1, ...columns.map((c) => [...c].length));
  return { columns, width: columns.length * step, height: longest * step };
}

// Frames ---------------------------------------------------------------------

export type Corner = 'tl' | 'tr' | 'bl' | 'br';

export function sideNormal(el: { rotation: number }, side: Side): Point {
  const base = { top: [0, -1], bottom: [0, 1], left: [-1, 0], right: [1, 0] }[side];
  const r = rad(el.rotation);
  return { x: base[0]! * Math.cos(r) - base[1]! * Math.sin(r), y: base[0]! * Math.sin(r) + base[1]! * Math.cos(r) };
}

export function cornerOf(el: { w: number; h: number }, lx: number, ly: number): Corner {
  const right = lx >= el.w / 2;
  const bottom = ly >= el.h / 2;
  return bottom ? (right ? 'br' : 'bl') : right ? 'tr' : 'tl';
}

export const cornerSides: Record<Corner, [Side, Side]> = { tl: ['top', 'left'], tr: ['top', 'right'], bl: ['bottom', 'left'], br: ['bottom', 'right'] };

export function effectiveStrokeColor(el: CanvasElement): string | null {
  const sw = 'strokeWidth' in el ? el.strokeWidth : 0;
  if (!(sw > 0)) return null;
  const color = el.strokeColor ?? 'transparent';
  const boxed = el.kind === 'image' || el.kind === 'text' || el.kind === 'shape';
  return boxed && color === 'transparent' ? '#ff0000' : color;
}

// Dimension ticks ----------------------------------------------------------------

export function tickSegment(p: Point, theta: number, tickAngleDeg: number, size: number): [Point, Point] {
  const phi = theta + Math.PI / 2 + rad(tickAngleDeg);
  const dx = (size / 2) * Math.cos(phi);
  const dy = (size / 2) * Math.sin(phi);
  return [
    { x: p.x - dx, y: p.y - dy },
    { x: p.x + dx, y: p.y + dy },
  ];
}

export function dimensionTicks(el: DimensionElement): [[Point, Point], [Point, Point]] {
  const { p0, p1 } = lineEndpoints(el);
  const theta = Math.atan2(p1.y - p0.y, p1.x - p0.x);
  const tau = el.tickAngle;
  const [a0, a1] = el.tickMode === 'mirrorOut' ? [-tau, tau] : el.tickMode === 'mirrorIn' ? [tau, -tau] : [tau, tau];
  return [tickSegment(p0, theta, a0, el.tickSize), tickSegment(p1, theta, a1, el.tickSize)];
}

// View -------------------------------------------------------------------------

export interface View {
  ox: number;
  oy: number;
  zoom: number;
}

export const clampZoom = (z: number): number => Math.max(0.05, Math.min(8, z));

export const screenToBoard = (v: View, px: number, py: number): Point => ({ x: v.ox + px / v.zoom, y: v.oy + py / v.zoom });

export const boardToScreen = (v: View, bx: number, by: number): Point => ({ x: (bx - v.ox) * v.zoom, y: (by - v.oy) * v.zoom });

export function zoomAt(v: View, px: number, py: number, z: number): View {
  const zoom = clampZoom(z);
  const b = screenToBoard(v, px, py);
  return { ox: b.x - px / zoom, oy: b.y - py / zoom, zoom };
}

export function fitView(rect: Rect, vw: number, vh: number): View {
  const zoom = clampZoom(Math.min(vw / rect.w, vh / rect.h, 2));
  return { ox: rect.x + rect.w / 2 - vw / (2 * zoom), oy: rect.y + rect.h / 2 - vh / (2 * zoom), zoom };
}

export interface ExportGeometry {
  x: number;
  y: number;
  w: number;
  h: number;
  scale: number;
}

/**
 * The exported area and its output size. A padded side counts as at least 1
 * unit so that zero-size content (a lone 0-wide shape) still gives finite numbers.
 */
export function exportGeometry(bounds: Rect, marginPercent: number, width?: number | null, height?: number | null): ExportGeometry {
  const m = Math.max(0, Number.isFinite(marginPercent) ? marginPercent : 0) / 100;
  const a = bounds.w * m;
  const b = bounds.h * m;
  const W = Math.max(1, bounds.w + 2 * a);
  const H = Math.max(1, bounds.h + 2 * b);
  let w = W;
  let h = H;
  if (typeof width === 'number' && Number.isFinite(width) && width > 0) {
    w = width;
    h = (H * width) / W;
  } else if (typeof height === 'number' && Number.isFinite(height) && height > 0) {
    h = height;
    w = (W * height) / H;
  }
  return { x: bounds.x - a, y: bounds.y - b, w, h, scale: w / W };
}

// Drag maths ---------------------------------------------------------------------

export function rotationFromDrag(startRotation: number, startAngle: number, currentAngle: number, snap: boolean): number {
  let d = currentAngle - startAngle;
  while (d > Math.PI) d -= 2 * Math.PI;
  while (d < -Math.PI) d += 2 * Math.PI;
  const a = startRotation + (d * 180) / Math.PI;
  if (snap) {
    const s = 15 * Math.round(a / 15);
    if (Math.abs(s - a) < 1.2) return s;
  }
  return a;
}

export function constrainAxis(start: Point, p: Point, on: boolean): Point {
  if (!on) return p;
  const dx = p.x - start.x;
  const dy = p.y - start.y;
  if (Math.abs(dx) < 0.000001 && Math.abs(dy) < 0.000001) return p;
  return Math.abs(dx) >= Math.abs(dy) ? { x: p.x, y: start.y } : { x: start.x, y: p.y };
}

/** New size from the resize handle; the board top-left corner of the element stays put. */
export function resizeFromHandle(el: CanvasElement, p: Point): Rect {
  if (el.kind === 'line' || el.kind === 'dimension') return { x: el.x, y: el.y, w: el.w, h: el.h };
  const l = boardToLocal(el, p.x, p.y);
  let w: number;
  let h: number;
  if (el.kind === 'image') {
    const rho = el.h / el.w;
    if (!(rho > 0) || !Number.isFinite(rho)) {
      w = Math.max(20, el.w);
      h = Math.max(20, el.h);
    } else {
      w = Math.max(l.x, l.y / rho);
      h = w * rho;
      if (w < 20) {
        w = 20;
        h = 20 * rho;
      }
    }
  } else {
    w = Math.max(20, l.x);
    h = Math.max(20, l.y);
  }
  if (el.rotation === 0) return { x: el.x, y: el.y, w, h };
  const corner = localToBoard(el, 0, 0);
  const r = rad(el.rotation);
  const cx = corner.x + (w / 2) * Math.cos(r) - (h / 2) * Math.sin(r);
  const cy = corner.y + (w / 2) * Math.sin(r) + (h / 2) * Math.cos(r);
  return { x: cx - w / 2, y: cy - h / 2, w, h };
}
