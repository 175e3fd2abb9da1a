// The one drawing of a board, for the stage, the export preview and the
// exported file. It needs nothing of the DOM, so it runs on an
// OffscreenCanvas in a worker as well as on the page.
import { isUsableColor } from '../../imaging/fills';
import {
  arrowHead,
  connectorBounds,
  connectorCurve,
  connectorLabelBox,
  connectorStyleOf,
  imageMarkSize,
} from '../model/connectors';
import {
  arrowLength,
  cssFont,
  dimensionBounds,
  dimensionLabelGeometry,
  dimensionTicks,
  effectiveStrokeColor,
  grow,
  lineBounds,
  lineEndpoints,
  strokedBounds,
  type LocalBox,
  type LabelBox,
  type Point,
  type Rect,
} from '../model/geometry';
import { findElement } from '../model/ops';
import type {
  CanvasElement,
  Connector,
  DimensionElement,
  FreeCanvasDoc,
  ImageElement,
  ImageMark,
  LineElement,
  ShapeElement,
  TextElement,
} from '../model/records';
import type { TextLayout } from './textLayout';

export type Ctx2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** A loaded picture, possibly reduced: drawn scaled from its own size, cropped in the element's natural units. */
export interface Picture {
  source: CanvasImageSource;
  width: number;
  height: number;
}

/** What a drawing needs of a picture: bitmap pixels per natural pixel, and the natural size. */
export interface PictureWant {
  scale: number;
  naturalW: number;
  naturalH: number;
}

/** Map picture address → loaded picture (a `Map` serves; the stage's cache also hears the size wanted). */
export interface PictureLookup {
  get(src: string, want?: PictureWant): Picture | undefined;
}

export interface RenderOptions {
  /** Device pixels per board unit. */
  scale: number;
  /** Board point at the canvas's top-left corner. */
  ox: number;
  oy: number;
  /** Canvas size in device pixels. */
  vpW: number;
  vpH: number;
  imgCache: PictureLookup;
  text: TextLayout;
  selectId?: string | null;
  selectIds?: readonly string[];
  uiDiv?: number;
  labelFollowCurve?: boolean;
  smartConnect?: boolean;
  editingId?: string | null;
  showGrid?: boolean;
  gridSize?: number;
  alignGuides?: { xs: readonly number[]; ys: readonly number[] } | null;
  /** Overrides the document's background (exports take the extra settings' one). */
  bg?: FreeCanvasDoc['bg'];
  /** Draw only what meets this board rectangle. */
  region?: Rect | null;
  /** Leave out these elements and connectors (drawn elsewhere, e.g. what a gesture moves). */
  exclude?: ReadonlySet<string> | null;
  /** Draw only these elements and connectors, without clearing or background. */
  only?: ReadonlySet<string> | null;
}

export const PLACEHOLDER_COLOR = '#dfe6ef';
export const SELECTION_COLOR = '#007bff';
export const GUIDE_COLOR = '#f0316e';
const LINE_HEIGHT = 1.3;

/** A stored colour the canvas cannot paint reads as transparent. */
export const paintable = (c: string | undefined | null): string | null => (c && c !== 'transparent' && isUsableColor(c) ? c : null);

const rad = (deg: number) => (deg * Math.PI) / 180;
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

const meets = (a: Rect, b: Rect): boolean => a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;

// Bounds are asked for every element by every tile: kept per (immutable) record.
const elementBoundsMemo = new WeakMap<CanvasElement, { text: TextLayout; generation: number; rect: Rect }>();
const connectorBoundsMemo = new WeakMap<FreeCanvasDoc, Map<Connector, { key: number; rect: Rect }>>();

/** The board area an element's drawing can cover (text spills out of its box, so it gets some room). */
export function elementPaintBounds(el: CanvasElement, text: TextLayout): Rect {
  const memo = elementBoundsMemo.get(el);
  if (memo && memo.text === text && memo.generation === text.generation) return memo.rect;
  const rect = computeElementBounds(el, text);
  elementBoundsMemo.set(el, { text, generation: text.generation, rect });
  return rect;
}

/** `connectorBounds`, remembered per document and connector. */
export function connectorPaintBounds(doc: FreeCanvasDoc, c: Connector, live: boolean, follow: boolean, text: TextLayout): Rect {
  let perDoc = connectorBoundsMemo.get(doc);
  if (!perDoc) connectorBoundsMemo.set(doc, (perDoc = new Map()));
  // A number, not a string: built for every connector of every pass.
  const key = (live ? 1 : 0) + (follow ? 2 : 0) + 4 * text.generation;
  const memo = perDoc.get(c);
  if (memo && memo.key === key) return memo.rect;
  const rect = connectorBounds(doc, c, live, follow, text.measure);
  perDoc.set(c, { key, rect });
  return rect;
}

/** How far glyph ink may reach beyond the text's pen box, in font sizes (accents, descenders, overhang of italics). */
const GLYPH_MARGIN = 0.35;

function computeElementBounds(el: CanvasElement, text: TextLayout): Rect {
  if (el.kind === 'line') return lineBounds(el);
  if (el.kind === 'dimension') return dimensionBounds(el, text.measure);
  let more: LocalBox | undefined;
  if (el.kind === 'text' && el.fontSize > 0) {
    // Lines or columns may run past the box (a glyph wider than it, more lines than fit).
    const layout = text.ofElement(el);
    const step = LINE_HEIGHT * el.fontSize;
    let x0 = -el.w / 2;
    let x1 = el.w / 2;
    let y1 = el.h / 2;
    if (layout.kind === 'horizontal') {
      for (const lw of layout.layout.widths) {
        const left = el.align === 'center' ? -lw / 2 : el.align === 'right' ? el.w / 2 - lw : -el.w / 2;
        x0 = Math.min(x0, left);
        x1 = Math.max(x1, left + lw);
      }
      y1 = Math.max(y1, -el.h / 2 + layout.layout.lines.length * step);
    } else {
      x1 = Math.max(x1, -el.w / 2 + layout.layout.columns.length * step);
      y1 = Math.max(y1, -el.h / 2 + layout.layout.height);
    }
    const g = GLYPH_MARGIN * el.fontSize;
    more = { x0: x0 - g, y0: -el.h / 2 - g, x1: x1 + g, y1: y1 + g };
  }
  // A unit of room for antialiasing at the edges.
  return grow(strokedBounds(el, more), 1);
}

/** The connectors an element's change moves: those that start at it, end at it, or start at one of its marks. */
export function connectorTouches(c: Connector, id: string): boolean {
  return c.to.elementId === id || (c.from.type === 'element' ? c.from.elementId === id : c.from.imageElementId === id);
}

function connectorDrawable(doc: FreeCanvasDoc, c: Connector): boolean {
  const fromId = c.from.type === 'element' ? c.from.elementId : c.from.imageElementId;
  return !!findElement(doc, c.to.elementId) && !!findElement(doc, fromId);
}

// Every tile of a frame draws the same list in the same order: sorted once per (immutable) list.
const orderMemo = new WeakMap<readonly CanvasElement[], readonly CanvasElement[]>();

/** Elements by z, equal z in board order. */
export function paintOrder(elements: readonly CanvasElement[]): readonly CanvasElement[] {
  let order = orderMemo.get(elements);
  if (!order) {
    order = elements.map((el, i) => ({ el, i })).sort((a, b) => a.el.z - b.el.z || a.i - b.i).map((e) => e.el);
    orderMemo.set(elements, order);
  }
  return order;
}

export function renderFreeCanvas(ctx: Ctx2D, doc: FreeCanvasDoc, o: RenderOptions): void {
  const uiDiv = o.uiDiv && o.uiDiv > 0 ? o.uiDiv : 1;
  const only = o.only ?? null;
  const exclude = o.exclude ?? null;
  const wanted = (id: string) => (only ? only.has(id) : true) && !(exclude?.has(id) ?? false);
  const region = o.region ?? null;
  const live = !!o.smartConnect;
  const follow = !!o.labelFollowCurve;

  // 1. Clear and background.
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  if (!only) {
    ctx.clearRect(0, 0, o.vpW, o.vpH);
    const bg = o.bg ?? doc.bg;
    const bgColor = bg.kind === 'solid' ? paintable(bg.color) : null;
    if (bgColor) {
      ctx.fillStyle = bgColor;
      ctx.fillRect(0, 0, o.vpW, o.vpH);
    }
  }
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
  // 2. The view.
  ctx.setTransform(o.scale, 0, 0, o.scale, -o.ox * o.scale, -o.oy * o.scale);
  const visible: Rect = { x: o.ox, y: o.oy, w: o.vpW / o.scale, h: o.vpH / o.scale };

  // 3. Grid.
  const g = o.gridSize ?? 20;
  if (o.showGrid && g > 0 && !only) {
    ctx.save();
    ctx.strokeStyle = 'rgba(0,0,0,0.12)';
    ctx.lineWidth = 1 / uiDiv;
    ctx.beginPath();
    for (let x = Math.floor(o.ox / g) * g; x <= o.ox + visible.w; x += g) {
      ctx.moveTo(x, visible.y);
      ctx.lineTo(x, visible.y + visible.h);
    }
    for (let y = Math.floor(o.oy / g) * g; y <= o.oy + visible.h; y += g) {
      ctx.moveTo(visible.x, y);
      ctx.lineTo(visible.x + visible.w, y);
    }
    ctx.stroke();
    ctx.restore();
  }

  const connectorWanted = (c: Connector) =>
    wanted(c.id) && connectorDrawable(doc, c) && (!region || meets(region, connectorPaintBounds(doc, c, live, follow, o.text)));

  // 4. Connectors from elements lie under the elements.
  for (const c of doc.connectors) if (c.from.type === 'element' && connectorWanted(c)) drawConnector(ctx, doc, c, follow, live, o.text);

  // 5. Elements by z, equal z in board order (a gesture's few elements without sorting the whole board).
  for (const el of only ? paintOrder(doc.elements.filter((e) => only.has(e.id))) : paintOrder(doc.elements)) {
    if (el.id === o.editingId || !wanted(el.id)) continue;
    if (region && !meets(region, elementPaintBounds(el, o.text))) continue;
    drawCanvasElement(ctx, el, o.imgCache, uiDiv, o.text, o.scale);
  }

  // 6. Connectors from marks lie over the elements.
  for (const c of doc.connectors) if (c.from.type === 'annotation' && connectorWanted(c)) drawConnector(ctx, doc, c, follow, live, o.text);

  drawSelectionLayer(ctx, doc, o);
}

/** Steps 7 and 8: selection outlines with their handles, and alignment guides (the stage draws them over its cached board). */
export function drawSelectionLayer(ctx: Ctx2D, doc: FreeCanvasDoc, o: RenderOptions): void {
  const uiDiv = o.uiDiv && o.uiDiv > 0 ? o.uiDiv : 1;
  const only = o.only ?? null;
  const visible: Rect = { x: o.ox, y: o.oy, w: o.vpW / o.scale, h: o.vpH / o.scale };
  ctx.setTransform(o.scale, 0, 0, o.scale, -o.ox * o.scale, -o.oy * o.scale);
  // 7. Selection outlines and handles.
  const selected = [...(o.selectIds ?? [])];
  if (o.selectId && !selected.includes(o.selectId)) selected.push(o.selectId);
  for (const id of selected) {
    const el = findElement(doc, id);
    if (!el || (only && !only.has(id))) continue;
    drawSelection(ctx, el, uiDiv, id === o.selectId, o.text);
  }

  // 8. Alignment guides.
  const guides = o.alignGuides;
  if (guides && (guides.xs.length > 0 || guides.ys.length > 0)) {
    ctx.save();
    ctx.strokeStyle = GUIDE_COLOR;
    ctx.lineWidth = 1.5 / uiDiv;
    ctx.beginPath();
    for (const x of guides.xs) {
      ctx.moveTo(x, visible.y);
      ctx.lineTo(x, visible.y + visible.h);
    }
    for (const y of guides.ys) {
      ctx.moveTo(visible.x, y);
      ctx.lineTo(visible.x + visible.w, y);
    }
    ctx.stroke();
    ctx.restore();
  }
}

// Paths ------------------------------------------------------------------------

export function roundedRectPath(ctx: Ctx2D, x: number, y: number, w: number, h: number, r: number): void {
  const rr = Math.min(Math.max(0, r), Math.abs(w) / 2, Math.abs(h) / 2);
  ctx.beginPath();
  if (rr <= 0) {
    ctx.rect(x, y, w, h);
    return;
  }
  ctx.moveTo(x + rr, y);
  ctx.arcTo(x + w, y, x + w, y + h, rr);
  ctx.arcTo(x + w, y + h, x, y + h, rr);
  ctx.arcTo(x, y + h, x, y, rr);
  ctx.arcTo(x, y, x + w, y, rr);
  ctx.closePath();
}

/** A polygon whose corners are joined by tangent arcs, each touching its two edges within their halves. */
export function roundedPolygonPath(ctx: Ctx2D, pts: readonly Point[], r: number): void {
  ctx.beginPath();
  const n = pts.length;
  if (r <= 0) {
    pts.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
    ctx.closePath();
    return;
  }
  const at = (i: number) => pts[((i % n) + n) % n]!;
  const len = (a: Point, b: Point) => Math.hypot(b.x - a.x, b.y - a.y);
  const first = at(0);
  const last = at(n - 1);
  ctx.moveTo((first.x + last.x) / 2, (first.y + last.y) / 2);
  for (let i = 0; i < n; i++) {
    const p = at(i);
    const next = at(i + 1);
    const prev = at(i - 1);
    // The arc's tangent points lie r / tan(θ/2) from the corner: kept within half of each edge, or a sharp
    // corner's arc would start beyond its edges and draw outside the polygon.
    const a = Math.atan2(prev.y - p.y, prev.x - p.x) - Math.atan2(next.y - p.y, next.x - p.x);
    const half = Math.abs(Math.atan2(Math.sin(a), Math.cos(a))) / 2;
    const ri = Math.min(r, (Math.tan(half) * Math.min(len(prev, p), len(p, next))) / 2);
    ctx.arcTo(p.x, p.y, next.x, next.y, Number.isFinite(ri) && ri > 0 ? ri : 0);
  }
  ctx.closePath();
}

function boxPath(ctx: Ctx2D, w: number, h: number, r: number): void {
  if (r > 0) roundedPolygonPath(ctx, [{ x: -w / 2, y: -h / 2 }, { x: w / 2, y: -h / 2 }, { x: w / 2, y: h / 2 }, { x: -w / 2, y: h / 2 }], r);
  else {
    ctx.beginPath();
    ctx.rect(-w / 2, -h / 2, w, h);
  }
}

function enterFrame(ctx: Ctx2D, el: CanvasElement): void {
  ctx.translate(el.x + el.w / 2, el.y + el.h / 2);
  if (el.rotation) ctx.rotate(rad(el.rotation));
}

// Elements ------------------------------------------------------------------------

/** `scale`: device pixels per board unit, which decides how fine a picture the cache is asked for. */
export function drawCanvasElement(ctx: Ctx2D, el: CanvasElement, imgCache: PictureLookup, uiDiv: number, text: TextLayout, scale = 1): void {
  ctx.save();
  ctx.globalAlpha = clamp(Number.isFinite(el.opacity) ? el.opacity : 1, 0, 1);
  switch (el.kind) {
    case 'dimension':
      drawDimension(ctx, el, text);
      break;
    case 'line':
      drawLine(ctx, el);
      break;
    case 'image':
      enterFrame(ctx, el);
      drawImage(ctx, el, imgCache, uiDiv, scale);
      break;
    case 'text':
      enterFrame(ctx, el);
      drawText(ctx, el, text);
      break;
    case 'shape':
      enterFrame(ctx, el);
      drawShape(ctx, el);
      break;
  }
  ctx.restore();
}

function strokeSegment(ctx: Ctx2D, a: Point, b: Point): void {
  ctx.beginPath();
  ctx.moveTo(a.x, a.y);
  ctx.lineTo(b.x, b.y);
  ctx.stroke();
}

function fillArrow(ctx: Ctx2D, tip: Point, angle: number, A: number): void {
  ctx.beginPath();
  ctx.moveTo(tip.x, tip.y);
  ctx.lineTo(tip.x - A * Math.cos(angle - Math.PI / 7), tip.y - A * Math.sin(angle - Math.PI / 7));
  ctx.lineTo(tip.x - A * Math.cos(angle + Math.PI / 7), tip.y - A * Math.sin(angle + Math.PI / 7));
  ctx.closePath();
  ctx.fill();
}

function drawLine(ctx: Ctx2D, el: LineElement): void {
  const w = el.strokeWidth;
  const color = paintable(el.strokeColor);
  if (!(w > 0) || !color) return;
  const { p0, p1 } = lineEndpoints(el);
  ctx.strokeStyle = color;
  ctx.lineWidth = w;
  ctx.lineCap = 'butt';
  if (el.strokeDash === 'dashed') ctx.setLineDash([3 * w, 2 * w]);
  else if (el.strokeDash === 'dotted') {
    ctx.setLineDash([0.1, 2 * w]);
    ctx.lineCap = 'round';
  }
  strokeSegment(ctx, p0, p1);
  ctx.setLineDash([]);
  const A = arrowLength(w);
  const angle = Math.atan2(p1.y - p0.y, p1.x - p0.x);
  ctx.fillStyle = color;
  if (el.arrowEnd) fillArrow(ctx, p1, angle, A);
  if (el.arrowStart) fillArrow(ctx, p0, angle + Math.PI, A);
}

function drawLabelBox(ctx: Ctx2D, box: LabelBox, fill: string | null, rim: { color: string; width: number } | null, label: string, color: string | null, font: string, dy: number): void {
  ctx.save();
  ctx.translate(box.cx, box.cy);
  if (box.rotation) ctx.rotate(box.rotation);
  roundedRectPath(ctx, -box.w / 2, -box.h / 2, box.w, box.h, box.radius);
  if (fill) {
    ctx.fillStyle = fill;
    ctx.fill();
  }
  if (rim) {
    ctx.strokeStyle = rim.color;
    ctx.lineWidth = rim.width;
    ctx.stroke();
  }
  if (color) {
    ctx.fillStyle = color;
    ctx.font = font;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(label, 0, dy);
  }
  ctx.restore();
}

function drawDimension(ctx: Ctx2D, el: DimensionElement, text: TextLayout): void {
  const color = paintable(el.strokeColor);
  if (color && el.strokeWidth > 0) {
    const { p0, p1 } = lineEndpoints(el);
    ctx.strokeStyle = color;
    ctx.lineWidth = el.strokeWidth;
    ctx.lineCap = 'butt';
    ctx.beginPath();
    ctx.moveTo(p0.x, p0.y);
    ctx.lineTo(p1.x, p1.y);
    for (const [a, b] of dimensionTicks(el)) {
      ctx.moveTo(a.x, a.y);
      ctx.lineTo(b.x, b.y);
    }
    ctx.stroke();
  }
  const box = dimensionLabelGeometry(el, text.measure);
  if (box) drawLabelBox(ctx, box, paintable(el.labelFill), null, el.labelText, paintable(el.labelColor), dimensionFont(el), 0.05 * el.fontSize);
}

function drawImage(ctx: Ctx2D, el: ImageElement, imgCache: PictureLookup, uiDiv: number, scale: number): void {
  const { w, h } = el;
  const r = el.borderRadius > 0 ? el.borderRadius : 0;
  ctx.save();
  if (r > 0) {
    roundedRectPath(ctx, -w / 2, -h / 2, w, h, r);
    ctx.clip();
  }
  const fitScale = el.naturalW > 0 && el.naturalH > 0 ? (el.fit === 'contain' ? Math.min : Math.max)(w / el.naturalW, h / el.naturalH) : 1;
  const pic = imgCache.get(el.src, { scale: fitScale * scale, naturalW: el.naturalW, naturalH: el.naturalH });
  if (pic && pic.width > 0 && pic.height > 0) {
    const nw = el.naturalW > 0 ? el.naturalW : pic.width;
    const nh = el.naturalH > 0 ? el.naturalH : pic.height;
    // A reduced picture keeps the proportions of the natural one.
    const kx = pic.width / nw;
    const ky = pic.height / nh;
    if (el.fit === 'contain') {
      const s = Math.min(w / nw, h / nh);
      ctx.drawImage(pic.source, 0, 0, pic.width, pic.height, (-nw * s) / 2, (-nh * s) / 2, nw * s, nh * s);
    } else {
      const s = Math.max(w / nw, h / nh);
      const cw = w / s;
      const ch = h / s;
      ctx.drawImage(pic.source, ((nw - cw) / 2) * kx, ((nh - ch) / 2) * ky, cw * kx, ch * ky, -w / 2, -h / 2, w, h);
    }
  } else {
    ctx.fillStyle = PLACEHOLDER_COLOR;
    ctx.fillRect(-w / 2, -h / 2, w, h);
  }
  const stroke = paintable(effectiveStrokeColor(el));
  if (stroke) {
    roundedRectPath(ctx, -w / 2, -h / 2, w, h, r);
    ctx.strokeStyle = stroke;
    ctx.lineWidth = el.strokeWidth;
    ctx.stroke();
  }
  ctx.restore();
  if (el.annotations.length > 0) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(-w / 2, -h / 2, w, h);
    ctx.clip();
    for (const m of el.annotations) drawMark(ctx, el, m, uiDiv);
    ctx.restore();
  }
}

export function drawMark(ctx: Ctx2D, img: ImageElement, m: ImageMark, uiDiv: number): void {
  const cx = -img.w / 2 + m.x * img.w;
  const cy = -img.h / 2 + m.y * img.h;
  const color = paintable(m.strokeColor ?? SELECTION_COLOR) ?? SELECTION_COLOR;
  ctx.strokeStyle = color;
  ctx.fillStyle = color;
  ctx.lineWidth = (m.strokeWidth ?? 2) / uiDiv;
  ctx.setLineDash(m.strokeDash === 'dashed' ? [6 / uiDiv, 4 / uiDiv] : []);
  if (m.kind === 'point') {
    ctx.beginPath();
    ctx.arc(cx, cy, (m.pointSize ?? 6) / uiDiv, 0, 2 * Math.PI);
    ctx.fill();
  } else {
    const { bw, bh } = imageMarkSize(img, m);
    if (m.kind === 'box') roundedRectPath(ctx, cx - bw / 2, cy - bh / 2, bw, bh, (m.borderRadius ?? 0) / uiDiv);
    else {
      ctx.beginPath();
      ctx.ellipse(cx, cy, Math.abs(bw) / 2, Math.abs(bh) / 2, 0, 0, 2 * Math.PI);
    }
    ctx.stroke();
  }
  ctx.setLineDash([]);
}

// The same string for the same record on every pass: a string built anew is copied and hashed again each
// time it reaches the context and the glyph lookup.
const fontMemo = new WeakMap<TextElement | DimensionElement, string>();

function textFont(el: TextElement): string {
  let font = fontMemo.get(el);
  if (font === undefined) fontMemo.set(el, (font = cssFont(el.fontSize, el.fontFamily, el.bold, el.italic ?? false)));
  return font;
}

function dimensionFont(el: DimensionElement): string {
  let font = fontMemo.get(el);
  if (font === undefined) fontMemo.set(el, (font = cssFont(el.fontSize, 'sans-serif', true)));
  return font;
}

function drawText(ctx: Ctx2D, el: TextElement, text: TextLayout): void {
  const { w, h, fontSize } = el;
  const bg = paintable(el.bgColor);
  const r = el.borderRadius > 0 ? el.borderRadius : 0;
  if (bg) {
    roundedRectPath(ctx, -w / 2, -h / 2, w, h, r);
    ctx.fillStyle = bg;
    ctx.fill();
  }
  const stroke = paintable(effectiveStrokeColor(el));
  if (stroke) {
    roundedRectPath(ctx, -w / 2, -h / 2, w, h, r);
    ctx.strokeStyle = stroke;
    ctx.lineWidth = el.strokeWidth;
    ctx.stroke();
  }
  const color = paintable(el.color);
  if (!color || !(fontSize > 0)) return;
  const font = textFont(el);
  const g = text.glyph(fontSize, font);
  const step = LINE_HEIGHT * fontSize;
  const v = (step - (g.inkAscent + g.inkDescent)) / 2;
  ctx.font = font;
  ctx.fillStyle = color;
  ctx.textBaseline = 'alphabetic';
  const layout = text.ofElement(el);
  if (layout.kind === 'vertical') {
    ctx.textAlign = 'center';
    layout.layout.columns.forEach((col, i) => {
      const x = (i + 0.5) * step - w / 2;
      [...col].forEach((ch, k) => ctx.fillText(ch, x, k * step - h / 2 + v + g.inkAscent));
    });
    return;
  }
  const ax = el.align === 'center' ? 0 : el.align === 'right' ? w / 2 : -w / 2;
  ctx.textAlign = el.align;
  const decorate = el.underline || el.strikethrough;
  layout.layout.lines.forEach((line, i) => {
    const y = i * step - h / 2 + v + g.inkAscent;
    ctx.fillText(line, ax, y);
    const lw = layout.layout.widths[i] ?? 0;
    if (!decorate || !(lw > 0)) return;
    const x0 = el.align === 'center' ? -lw / 2 : el.align === 'right' ? w / 2 - lw : -w / 2;
    ctx.strokeStyle = color;
    ctx.lineWidth = Math.max(1, 0.06 * fontSize);
    if (el.underline) strokeSegment(ctx, { x: x0, y: y + 0.12 * fontSize }, { x: x0 + lw, y: y + 0.12 * fontSize });
    if (el.strikethrough) strokeSegment(ctx, { x: x0, y: y - 0.35 * fontSize }, { x: x0 + lw, y: y - 0.35 * fontSize });
  });
}

function drawShape(ctx: Ctx2D, el: ShapeElement): void {
  const { w, h } = el;
  const r = el.borderRadius ?? 0;
  if (el.shapeKind === 'circle') {
    ctx.beginPath();
    ctx.ellipse(0, 0, Math.abs(w) / 2, Math.abs(h) / 2, 0, 0, 2 * Math.PI);
  } else if (el.shapeKind === 'triangle') {
    roundedPolygonPath(ctx, [{ x: 0, y: -h / 2 }, { x: w / 2, y: h / 2 }, { x: -w / 2, y: h / 2 }], r);
  } else boxPath(ctx, w, h, r);
  const fill = paintable(el.fillColor);
  if (fill) {
    ctx.fillStyle = fill;
    ctx.fill();
  }
  const stroke = paintable(effectiveStrokeColor(el));
  if (stroke) {
    ctx.strokeStyle = stroke;
    ctx.lineWidth = el.strokeWidth;
    ctx.stroke();
  }
}

// Connectors ---------------------------------------------------------------------------

/** The colour a connector is drawn in: its source's stroke when it follows it, else its own. */
export function connectorColor(doc: FreeCanvasDoc, c: Connector): string {
  const own = connectorStyleOf(c).strokeColor;
  const follows = c.followSourceStroke ?? doc.followSourceStroke ?? true;
  if (follows) {
    const src = findElement(doc, c.from.type === 'element' ? c.from.elementId : c.from.imageElementId);
    if (src && (src.kind === 'image' || src.kind === 'text' || src.kind === 'shape')) {
      const stroke = paintable(effectiveStrokeColor(src));
      if (stroke) return stroke;
    }
  }
  return paintable(own) ?? 'rgba(0,0,0,0)';
}

export function drawConnector(ctx: Ctx2D, doc: FreeCanvasDoc, c: Connector, labelFollowCurve: boolean, smartConnect: boolean, text: TextLayout): void {
  const style = connectorStyleOf(c);
  const g = connectorCurve(doc, c, smartConnect);
  const color = connectorColor(doc, c);
  const w = style.strokeWidth;
  ctx.save();
  ctx.strokeStyle = color;
  ctx.fillStyle = color;
  if (w > 0) {
    ctx.lineWidth = w;
    ctx.setLineDash(style.strokeDash === 'dashed' ? [Math.max(6, 3 * w), Math.max(4, 2 * w)] : []);
    ctx.beginPath();
    ctx.moveTo(g.p0.x, g.p0.y);
    ctx.bezierCurveTo(g.c1.x, g.c1.y, g.c2.x, g.c2.y, g.p1.x, g.p1.y);
    ctx.stroke();
    ctx.setLineDash([]);
  }
  const [tip, b1, b2] = arrowHead(g);
  ctx.beginPath();
  ctx.moveTo(tip.x, tip.y);
  ctx.lineTo(b1.x, b1.y);
  ctx.lineTo(b2.x, b2.y);
  ctx.closePath();
  ctx.fill();
  const box = connectorLabelBox(doc, c, smartConnect, labelFollowCurve, text.measure);
  if (box) drawLabelBox(ctx, box, '#ffffff', { color, width: box.borderWidth }, c.labelOverride ?? '', color, cssFont(box.fontSize, 'sans-serif'), 0.5);
  ctx.restore();
}

// Selection --------------------------------------------------------------------------

function drawSelection(ctx: Ctx2D, el: CanvasElement, uiDiv: number, single: boolean, text: TextLayout): void {
  ctx.save();
  ctx.strokeStyle = SELECTION_COLOR;
  const lw = 1.5 / uiDiv;
  ctx.lineWidth = lw;
  if (el.kind === 'line' || el.kind === 'dimension') {
    const b = el.kind === 'line' ? lineBounds(el) : dimensionBounds(el, text.measure);
    ctx.setLineDash([4 / uiDiv, 3 / uiDiv]);
    ctx.strokeRect(b.x, b.y, b.w, b.h);
    ctx.restore();
    return;
  }
  enterFrame(ctx, el);
  ctx.strokeRect(-el.w / 2 - lw / 2, -el.h / 2 - lw / 2, el.w + lw, el.h + lw);
  if (single) {
    drawHandle(ctx, { x: -el.w / 2, y: -el.h / 2 }, 'rotate', uiDiv);
    drawHandle(ctx, { x: el.w / 2, y: el.h / 2 }, 'resize', uiDiv);
  }
  ctx.restore();
}

/** A handle disc with its icon, a constant size on screen. */
export function drawHandle(ctx: Ctx2D, at: Point, kind: 'rotate' | 'resize', uiDiv: number): void {
  const d = 20 / uiDiv;
  ctx.save();
  ctx.setLineDash([]);
  ctx.beginPath();
  ctx.arc(at.x, at.y, d / 2, 0, 2 * Math.PI);
  ctx.fillStyle = 'rgba(255, 255, 255, 0.6)';
  ctx.fill();
  ctx.strokeStyle = SELECTION_COLOR;
  ctx.lineWidth = 1.5 / uiDiv;
  ctx.stroke();
  const s = (0.55 * d) / 2;
  ctx.lineWidth = 2.4 / uiDiv;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.beginPath();
  if (kind === 'rotate') {
    ctx.arc(at.x, at.y, s, -0.3 * Math.PI, 1.3 * Math.PI);
    const ex = at.x + s * Math.cos(-0.3 * Math.PI);
    const ey = at.y + s * Math.sin(-0.3 * Math.PI);
    ctx.moveTo(ex - 0.5 * s, ey - 0.2 * s);
    ctx.lineTo(ex, ey);
    ctx.lineTo(ex + 0.1 * s, ey - 0.55 * s);
  } else {
    ctx.moveTo(at.x - s, at.y - s);
    ctx.lineTo(at.x + s, at.y + s);
    ctx.moveTo(at.x - s, at.y - s + 0.6 * s);
    ctx.lineTo(at.x - s, at.y - s);
    ctx.lineTo(at.x - s + 0.6 * s, at.y - s);
    ctx.moveTo(at.x + s, at.y + s - 0.6 * s);
    ctx.lineTo(at.x + s, at.y + s);
    ctx.lineTo(at.x + s - 0.6 * s, at.y + s);
  }
  ctx.stroke();
  ctx.restore();
}
