import {
  arrowLength,
  boardToLocal,
  cornerSides,
  cssFont,
  dimensionLabelGeometry,
  dimensionTicks,
  grow,
  labelBoxCorners,
  lineEndpoints,
  localToBoard,
  rectOfPoints,
  rotatedBounds,
  sideNormal,
  strokeMargin,
  strokedBounds,
  unionRect,
  EMPTY_BOARD_RECT,
  type Corner,
  type LabelBox,
  type Point,
  type Rect,
  type TextMeasure,
} from './geometry';
import { findElement } from './ops';
import { defaultConnectorStyle, hubKey, type CanvasElement, type Connector, type FreeCanvasDoc, type HubDir, type ImageElement, type ImageMark, type Side } from './records';

export const ANCHOR_OFFSET = 10;
export const ANCHORS_PER_SIDE = 3;

export interface Anchor {
  side: Side;
  lx: number;
  ly: number;
}

const centreOf = (el: CanvasElement): Point => ({ x: el.x + el.w / 2, y: el.y + el.h / 2 });
const clamp01 = (t: number) => Math.min(1, Math.max(0, t));
const dist = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

// Anchors ------------------------------------------------------------------------

export function elementAnchors(el: CanvasElement): Anchor[] {
  const { w, h } = el;
  const o = ANCHOR_OFFSET;
  if (el.kind === 'line' || el.kind === 'dimension') return [];
  if (el.kind === 'shape' && el.shapeKind === 'triangle')
    return [
      { side: 'left', lx: w / 4, ly: h / 2 },
      { side: 'right', lx: (3 * w) / 4, ly: h / 2 },
      { side: 'bottom', lx: w / 2, ly: h },
    ];
  if (el.kind !== 'image')
    return [
      { side: 'top', lx: w / 2, ly: -o },
      { side: 'bottom', lx: w / 2, ly: h + o },
      { side: 'left', lx: -o, ly: h / 2 },
      { side: 'right', lx: w + o, ly: h / 2 },
    ];
  const fs = [1 / 6, 1 / 2, 5 / 6];
  return [
    ...fs.flatMap((f): Anchor[] => [
      { side: 'top', lx: f * w, ly: -o },
      { side: 'bottom', lx: f * w, ly: h + o },
    ]),
    ...fs.flatMap((f): Anchor[] => [
      { side: 'left', lx: -o, ly: f * h },
      { side: 'right', lx: w + o, ly: f * h },
    ]),
  ];
}

const isTriangle = (el: CanvasElement) => el.kind === 'shape' && el.shapeKind === 'triangle';

export function anchorT(el: CanvasElement, a: Anchor): number {
  if (isTriangle(el)) return 0.5;
  return a.side === 'top' || a.side === 'bottom' ? a.lx / el.w : a.ly / el.h;
}

export interface PlacedAnchor {
  side: Side;
  t: number;
  point: Point;
}

export function cornerAnchors(el: CanvasElement, corner: Corner): PlacedAnchor[] {
  const all = elementAnchors(el);
  if (el.kind !== 'image') return all.map((a) => ({ side: a.side, t: 0.5, point: localToBoard(el, a.lx, a.ly) }));
  const [vertical, horizontal] = cornerSides[corner];
  const right = corner === 'tr' || corner === 'br';
  const bottom = corner === 'bl' || corner === 'br';
  return all
    .filter((a) => {
      if (a.side === vertical) return a.lx !== (right ? el.w / 6 : (5 * el.w) / 6);
      if (a.side === horizontal) return a.ly !== (bottom ? el.h / 6 : (5 * el.h) / 6);
      return false;
    })
    .map((a) => ({ side: a.side, t: anchorT(el, a), point: localToBoard(el, a.lx, a.ly) }));
}

export function nearestAnchorSide(
  el: CanvasElement,
  p: Point,
  radius: number,
  zoom: number,
  allowed?: readonly Side[],
): { side: Side; t: number } | null {
  const anchors = elementAnchors(el).filter((a) => isTriangle(el) || !allowed || allowed.includes(a.side));
  let best: Anchor | null = null;
  let bestD = Infinity;
  for (const a of anchors) {
    const d = dist(localToBoard(el, a.lx, a.ly), p);
    if (d < bestD) {
      best = a;
      bestD = d;
    }
  }
  if (!best || bestD > radius / Math.max(zoom, 0.0001)) return null;
  return { side: best.side, t: clamp01(anchorT(el, best)) };
}

export function sideAnchorPoint(el: CanvasElement, side: Side, t?: number): Point {
  if (isTriangle(el)) {
    const f = clamp01(t ?? 0.5);
    const apex = { x: el.w / 2, y: 0 };
    const [a, b] = side === 'left' ? [apex, { x: 0, y: el.h }] : side === 'right' ? [apex, { x: el.w, y: el.h }] : [{ x: 0, y: el.h }, { x: el.w, y: el.h }];
    return localToBoard(el, a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
  }
  const f = clamp01(t ?? 0.5);
  const local = { top: [el.w * f, 0], bottom: [el.w * f, el.h], left: [0, el.h * f], right: [el.w, el.h * f] }[side];
  return localToBoard(el, local[0]!, local[1]!);
}

// Image marks ----------------------------------------------------------------------

export const markPoint = (img: ImageElement, m: ImageMark): Point => localToBoard(img, m.x * img.w, m.y * img.h);

export function imageMarkSize(img: ImageElement, m: ImageMark): { bw: number; bh: number } {
  if (m.kind === 'box') return { bw: (m.w ?? 0.1) * img.w, bh: (m.h ?? 0.05) * img.h };
  if (m.w !== undefined && m.h !== undefined) return { bw: m.w * img.w, bh: m.h * img.h };
  if (m.r !== undefined) {
    const s = 2 * m.r * Math.min(img.w, img.h);
    return { bw: s, bh: s };
  }
  return { bw: 28, bh: 28 };
}

export function markAnchors(img: ImageElement, m: ImageMark): { side: Side | null; point: Point }[] {
  if (m.kind === 'point') return [{ side: null, point: markPoint(img, m) }];
  const { bw, bh } = imageMarkSize(img, m);
  const cx = m.x * img.w;
  const cy = m.y * img.h;
  const offsets: [Side, number, number][] = [
    ['top', 0, -bh / 2],
    ['right', bw / 2, 0],
    ['bottom', 0, bh / 2],
    ['left', -bw / 2, 0],
  ];
  return offsets.map(([side, dx, dy]) => ({ side, point: localToBoard(img, cx + dx, cy + dy) }));
}

export function markAnchorPoint(img: ImageElement, m: ImageMark, side?: Side | null): Point {
  if (!side || m.kind === 'point') return markPoint(img, m);
  return markAnchors(img, m).find((a) => a.side === side)!.point;
}

function findMark(doc: FreeCanvasDoc, imageId: string, markId: string): { img: ImageElement; mark: ImageMark } | null {
  const img = findElement(doc, imageId);
  if (img?.kind !== 'image') return null;
  const mark = img.annotations.find((m) => m.id === markId);
  return mark ? { img, mark } : null;
}

// Connector ends -------------------------------------------------------------------

// Every connector's curve asks for its ends' hubs and its neighbours on a side: indexed once per
// list (lists are immutable and shared between documents), not scanned for each connector.
const hubIndex = new WeakMap<FreeCanvasDoc['hubs'], Map<string, number>>();
const sideIndex = new WeakMap<FreeCanvasDoc['connectors'], Map<string, string[]>>();

export function hubT(doc: FreeCanvasDoc, dir: HubDir, elementId: string, side: Side): number | null {
  let index = hubIndex.get(doc.hubs);
  if (!index) {
    index = new Map();
    // The first hub of a key wins, as a search from the start would find it.
    for (const h of doc.hubs) {
      const k = hubKey(h.dir, h.elementId, h.side);
      if (!index.has(k)) index.set(k, h.t);
    }
    hubIndex.set(doc.hubs, index);
  }
  return index.get(hubKey(dir, elementId, side)) ?? null;
}

export function spreadT(doc: FreeCanvasDoc, dir: HubDir, elementId: string, side: Side, connectorId: string): number {
  let index = sideIndex.get(doc.connectors);
  if (!index) {
    index = new Map();
    const add = (k: string, id: string) => {
      const list = index!.get(k);
      if (list) list.push(id);
      else index!.set(k, [id]);
    };
    for (const c of doc.connectors) {
      if (c.from.type === 'element') add(hubKey('out', c.from.elementId, c.from.side), c.id);
      add(hubKey('in', c.to.elementId, c.to.side), c.id);
    }
    sideIndex.set(doc.connectors, index);
  }
  const sharing = index.get(hubKey(dir, elementId, side)) ?? [];
  const n = Math.max(1, sharing.length);
  const found = sharing.indexOf(connectorId);
  const i = found < 0 ? n - 1 : found;
  return (i + 1) / (n + 1);
}

export interface ConnectorEnds {
  from: Point;
  to: Point;
  fromSide: Side | null;
  toSide: Side;
}

export function resolveConnectorEnds(doc: FreeCanvasDoc, c: Connector, live: boolean): ConnectorEnds {
  const T = findElement(doc, c.to.elementId);
  if (!T) return { from: { x: 0, y: 0 }, to: { x: 0, y: 0 }, fromSide: null, toSide: 'top' };
  const centre = centreOf(T);
  if (!live) {
    let from = centre;
    let fromSide: Side | null = c.from.side ?? null;
    if (c.from.type === 'annotation') {
      const found = findMark(doc, c.from.imageElementId, c.from.annotationId);
      if (found) from = markAnchorPoint(found.img, found.mark, c.from.side);
    } else {
      const S = findElement(doc, c.from.elementId);
      fromSide = c.from.side;
      if (S) from = sideAnchorPoint(S, c.from.side, hubT(doc, 'out', S.id, c.from.side) ?? spreadT(doc, 'out', S.id, c.from.side, c.id));
    }
    const toT = hubT(doc, 'in', T.id, c.to.side) ?? spreadT(doc, 'in', T.id, c.to.side, c.id);
    return { from, to: sideAnchorPoint(T, c.to.side, toT), fromSide, toSide: c.to.side };
  }
  let from = centre;
  let fromSide: Side | null = null;
  let reference = centre;
  if (c.from.type === 'annotation') {
    const found = findMark(doc, c.from.imageElementId, c.from.annotationId);
    if (found) {
      let best: { side: Side | null; point: Point } | null = null;
      for (const a of markAnchors(found.img, found.mark)) if (!best || dist(a.point, centre) < dist(best.point, centre)) best = a;
      fromSide = best!.side;
      from = markAnchorPoint(found.img, found.mark, fromSide);
      reference = markPoint(found.img, found.mark);
    }
  } else {
    const S = findElement(doc, c.from.elementId);
    if (S) {
      const a = nearestAnchorSide(S, centre, 1e9, 1);
      fromSide = a?.side ?? null;
      from = sideAnchorPoint(S, fromSide ?? 'top', a?.t ?? 0.5);
      reference = centreOf(S);
    }
  }
  const u = nearestAnchorSide(T, reference, 1e9, 1);
  const toSide = u?.side ?? c.to.side;
  return { from, to: sideAnchorPoint(T, toSide, u?.t ?? 0.5), fromSide, toSide };
}

export function insetConnectorEnds(doc: FreeCanvasDoc, c: Connector, from: Point, to: Point, d: number, fromSide: Side | null, toSide: Side): { from: Point; to: Point } {
  const inset = (p: Point, el: CanvasElement | undefined, side: Side | null): Point => {
    if (!el || !side) return p;
    const n = sideNormal(el, side);
    return { x: p.x - d * n.x, y: p.y - d * n.y };
  };
  const S = c.from.type === 'element' ? findElement(doc, c.from.elementId) : undefined;
  return { from: inset(from, S, fromSide ?? (c.from.type === 'element' ? c.from.side : null)), to: inset(to, findElement(doc, c.to.elementId), toSide) };
}

// Curves ---------------------------------------------------------------------------

export function connectorControlPoints(a: Point, b: Point, tension = 1): [Point, Point] {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const L = Math.hypot(dx, dy);
  if (L < 1) return [a, b];
  const k = Math.max(0.15 * L, 15) * Math.min(3, Math.max(-3, tension));
  const n = { x: -dy / L, y: dx / L };
  return [
    { x: a.x + 0.3 * dx + k * n.x, y: a.y + 0.3 * dy + k * n.y },
    { x: b.x - 0.3 * dx, y: b.y - 0.3 * dy },
  ];
}

export function bezierPoint(p0: Point, c1: Point, c2: Point, p1: Point, t: number): Point {
  const u = 1 - t;
  const a = u * u * u;
  const b = 3 * u * u * t;
  const c = 3 * u * t * t;
  const d = t * t * t;
  return { x: a * p0.x + b * c1.x + c * c2.x + d * p1.x, y: a * p0.y + b * c1.y + c * c2.y + d * p1.y };
}

export interface ConnectorGeometry {
  p0: Point;
  c1: Point;
  c2: Point;
  p1: Point;
  headAngle: number;
  toRaw: Point;
  arrow: number;
}

export const connectorStyleOf = (c: Connector) => ({
  strokeDash: c.strokeDash ?? defaultConnectorStyle.strokeDash,
  strokeWidth: c.strokeWidth ?? defaultConnectorStyle.strokeWidth,
  strokeColor: c.strokeColor ?? defaultConnectorStyle.strokeColor,
  curveTension: c.curveTension ?? defaultConnectorStyle.curveTension,
});

// Spreading ends along a side looks at every connector, and the curve is asked for by the drawing,
// the label and the bounds of each tile: kept per (immutable) document and connector record.
const curveMemo = new WeakMap<FreeCanvasDoc, Map<Connector, { live?: ConnectorGeometry; stored?: ConnectorGeometry }>>();

/** The connector's curve; the same (frozen) object for the same document, record and mode. */
export function connectorCurve(doc: FreeCanvasDoc, c: Connector, live: boolean): ConnectorGeometry {
  let perDoc = curveMemo.get(doc);
  if (!perDoc) curveMemo.set(doc, (perDoc = new Map()));
  let entry = perDoc.get(c);
  if (!entry) perDoc.set(c, (entry = {}));
  const known = live ? entry.live : entry.stored;
  if (known) return known;
  const g = Object.freeze(computeConnectorCurve(doc, c, live));
  if (live) entry.live = g;
  else entry.stored = g;
  return g;
}

function computeConnectorCurve(doc: FreeCanvasDoc, c: Connector, live: boolean): ConnectorGeometry {
  const ends = resolveConnectorEnds(doc, c, live);
  const style = connectorStyleOf(c);
  const { from: p0, to: d } = insetConnectorEnds(doc, c, ends.from, ends.to, style.strokeWidth / 2, ends.fromSide, ends.toSide);
  const A = Math.min(24, Math.max(6, 5 * style.strokeWidth));
  const f = A * Math.cos(Math.PI / 7);
  const [, m] = connectorControlPoints(p0, d, style.curveTension);
  const g = Math.atan2(d.y - m.y, d.x - m.x);
  const p1 = { x: d.x - f * Math.cos(g), y: d.y - f * Math.sin(g) };
  const [c1, c2] = connectorControlPoints(p0, p1, style.curveTension);
  return { p0, c1, c2, p1, headAngle: g, toRaw: ends.to, arrow: A };
}

/** The arrow head's three corners: the tip and the two barbs. */
export function arrowHead(g: ConnectorGeometry): [Point, Point, Point] {
  const barb = (s: number) => ({ x: g.toRaw.x - g.arrow * Math.cos(g.headAngle + s * (Math.PI / 7)), y: g.toRaw.y - g.arrow * Math.sin(g.headAngle + s * (Math.PI / 7)) });
  return [g.toRaw, barb(1), barb(-1)];
}

export interface ConnectorLabelBox extends LabelBox {
  fontSize: number;
  borderWidth: number;
}

export function connectorLabelBox(doc: FreeCanvasDoc, c: Connector, live: boolean, followCurve: boolean, measure: TextMeasure): ConnectorLabelBox | null {
  const text = c.labelOverride ?? '';
  if (text === '') return null;
  const k = Math.min(2.5, Math.max(0.8, connectorStyleOf(c).strokeWidth / 2));
  const fontSize = 12 * k;
  const g = connectorCurve(doc, c, live);
  const t = c.labelT ?? 0.5;
  const centre = bezierPoint(g.p0, g.c1, g.c2, g.p1, t);
  let rotation = 0;
  if (followCurve) {
    const u = 1 - t;
    const dx = 3 * u * u * (g.c1.x - g.p0.x) + 6 * u * t * (g.c2.x - g.c1.x) + 3 * t * t * (g.p1.x - g.c2.x);
    const dy = 3 * u * u * (g.c1.y - g.p0.y) + 6 * u * t * (g.c2.y - g.c1.y) + 3 * t * t * (g.p1.y - g.c2.y);
    rotation = Math.atan2(dy, dx);
    if (rotation > Math.PI / 2) rotation -= Math.PI;
    else if (rotation < -Math.PI / 2) rotation += Math.PI;
  }
  return {
    cx: centre.x,
    cy: centre.y,
    w: measure(text, cssFont(fontSize, 'sans-serif')) + Math.max(6, 12 * k),
    h: Math.max(12, 18 * k),
    rotation,
    radius: Math.max(4, 9 * k),
    fontSize,
    borderWidth: Math.max(1, 1.5 * k),
  };
}

export function nearestCurveParam(doc: FreeCanvasDoc, c: Connector, live: boolean, p: Point): number {
  const g = connectorCurve(doc, c, live);
  const d2 = (t: number) => {
    const q = bezierPoint(g.p0, g.c1, g.c2, g.p1, t);
    return (q.x - p.x) ** 2 + (q.y - p.y) ** 2;
  };
  let best = 0;
  let bestD = d2(0);
  for (let i = 1; i <= 40; i++) {
    const d = d2(i / 40);
    if (d < bestD) [best, bestD] = [i / 40, d];
  }
  for (let round = 0; round < 6; round++) {
    const lo = Math.max(0, best - 1 / 40);
    const hi = Math.min(1, best + 1 / 40);
    let next = best;
    for (let j = 0; j <= 12; j++) {
      const t = lo + ((hi - lo) * j) / 12;
      const d = d2(t);
      if (d < bestD) [next, bestD] = [t, d];
    }
    best = next;
  }
  return best;
}

// Bounds ---------------------------------------------------------------------------

/** Box of a cubic curve from its extrema, so a bulging connector is never cut. */
export function bezierBounds(p0: Point, c1: Point, c2: Point, p1: Point): Rect {
  const ts = [0, 1];
  for (const axis of ['x', 'y'] as const) {
    const a = -p0[axis] + 3 * c1[axis] - 3 * c2[axis] + p1[axis];
    const b = 2 * (p0[axis] - 2 * c1[axis] + c2[axis]);
    const c = c1[axis] - p0[axis];
    if (Math.abs(a) < 1e-12) {
      if (Math.abs(b) > 1e-12) ts.push(-c / b);
    } else {
      const disc = b * b - 4 * a * c;
      if (disc >= 0) {
        const s = Math.sqrt(disc);
        ts.push((-b + s) / (2 * a), (-b - s) / (2 * a));
      }
    }
  }
  return rectOfPoints(ts.filter((t) => t >= 0 && t <= 1).map((t) => bezierPoint(p0, c1, c2, p1, t)));
}

/** Everything a connector draws: its curve (grown by half its stroke), its head and its label. */
export function connectorBounds(doc: FreeCanvasDoc, c: Connector, live: boolean, followCurve: boolean, measure: TextMeasure): Rect {
  const g = connectorCurve(doc, c, live);
  const sw = connectorStyleOf(c).strokeWidth;
  let box = grow(bezierBounds(g.p0, g.c1, g.c2, g.p1), Math.max(0, sw / 2));
  box = unionRect(box, grow(rectOfPoints(arrowHead(g)), Math.max(0, sw / 2)));
  const label = connectorLabelBox(doc, c, live, followCurve, measure);
  if (label) box = unionRect(box, grow(rectOfPoints(labelBoxCorners(label)), label.borderWidth / 2));
  return box;
}

export interface DrawOptions {
  live: boolean;
  followCurve: boolean;
  measure: TextMeasure;
}

/** The area an export must show: elements with their strokes, and every connector's curve, head and label. */
export function contentBounds(doc: FreeCanvasDoc, opts: DrawOptions): Rect {
  if (doc.elements.length === 0) return { ...EMPTY_BOARD_RECT };
  let box: Rect | null = null;
  for (const el of doc.elements) {
    const b = el.kind === 'line' || el.kind === 'dimension' ? grow(rotatedBounds(el, opts.measure), strokeMargin(el)) : strokedBounds(el);
    box = box ? unionRect(box, b) : b;
  }
  for (const c of doc.connectors) {
    if (!findElement(doc, c.to.elementId)) continue;
    box = unionRect(box!, connectorBounds(doc, c, opts.live, opts.followCurve, opts.measure));
  }
  return box!;
}

// Hit tests ------------------------------------------------------------------------

export function distToSegment(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2);
  return Math.hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

export function insideLabelBox(p: Point, b: LabelBox, growBy: number): boolean {
  const c = Math.cos(b.rotation);
  const s = Math.sin(b.rotation);
  const dx = p.x - b.cx;
  const dy = p.y - b.cy;
  const u = dx * c + dy * s;
  const v = -dx * s + dy * c;
  return Math.abs(u) <= b.w / 2 + growBy && Math.abs(v) <= b.h / 2 + growBy;
}

/** Boxed elements are hit inside their turned box, tested in the element's own frame. */
export function hitTestElement(p: Point, el: CanvasElement, measure: TextMeasure): boolean {
  if (el.kind === 'line' || el.kind === 'dimension') {
    const n = Math.max(4, el.strokeWidth);
    const { p0, p1 } = lineEndpoints(el);
    if (distToSegment(p, p0, p1) <= n) return true;
    if (el.kind === 'line') return false;
    const label = dimensionLabelGeometry(el, measure);
    if (label && insideLabelBox(p, label, n)) return true;
    return dimensionTicks(el).some(([a, b]) => distToSegment(p, a, b) <= n);
  }
  const l = boardToLocal(el, p.x, p.y);
  return l.x >= 0 && l.x <= el.w && l.y >= 0 && l.y <= el.h;
}

export function lineEndHit(p: Point, el: CanvasElement, r: number): 'p0' | 'p1' | null {
  if (el.kind !== 'line' && el.kind !== 'dimension') return null;
  const { p0, p1 } = lineEndpoints(el);
  const d0 = dist(p, p0);
  const d1 = dist(p, p1);
  if (d0 <= r && d0 <= d1) return 'p0';
  return d1 <= r ? 'p1' : null;
}

export function hitTestConnectorLabel(doc: FreeCanvasDoc, p: Point, zoom: number, live: boolean, followCurve: boolean, measure: TextMeasure): string | null {
  let hit: string | null = null;
  for (const c of doc.connectors) {
    const box = connectorLabelBox(doc, c, live, followCurve, measure);
    if (box && insideLabelBox(p, box, 4 / zoom)) hit = c.id;
  }
  return hit;
}

export function hitTestConnector(doc: FreeCanvasDoc, p: Point, zoom: number, live: boolean): string | null {
  let hit: string | null = null;
  let bestD = Infinity;
  for (const c of doc.connectors) {
    const ends = resolveConnectorEnds(doc, c, live);
    const style = connectorStyleOf(c);
    const { from, to } = insetConnectorEnds(doc, c, ends.from, ends.to, style.strokeWidth / 2, ends.fromSide, ends.toSide);
    const [c1, c2] = connectorControlPoints(from, to, style.curveTension);
    for (let i = 0; i <= 50; i++) {
      const d = dist(bezierPoint(from, c1, c2, to, i / 50), p);
      if (d <= 14 / zoom && d <= bestD) {
        bestD = d;
        hit = c.id;
      }
    }
  }
  return hit;
}

export function hitTestMark(doc: FreeCanvasDoc, p: Point, zoom: number): { imageId: string; markId: string } | null {
  const images = doc.elements.filter((e): e is ImageElement => e.kind === 'image').sort((a, b) => b.z - a.z);
  const pad = 4 / zoom;
  for (const img of images) {
    for (const m of img.annotations) {
      const l = boardToLocal(img, p.x, p.y);
      const dx = l.x - m.x * img.w;
      const dy = l.y - m.y * img.h;
      let hit: boolean;
      if (m.kind === 'point') hit = Math.hypot(dx, dy) <= ((m.pointSize ?? 6) + 4) / zoom;
      else {
        const { bw, bh } = imageMarkSize(img, m);
        hit =
          m.kind === 'box'
            ? Math.abs(dx) <= bw / 2 + pad && Math.abs(dy) <= bh / 2 + pad
            : (dx / (bw / 2 + pad)) ** 2 + (dy / (bh / 2 + pad)) ** 2 <= 1;
      }
      if (hit) return { imageId: img.id, markId: m.id };
    }
  }
  return null;
}

export function hitTestMarkHandle(img: ImageElement, m: ImageMark, p: Point, zoom: number): boolean {
  const { bw, bh } = imageMarkSize(img, m);
  const s = 1.5 / zoom;
  const l = boardToLocal(img, p.x, p.y);
  return Math.hypot(l.x - (m.x * img.w + bw / 2 + s / 2), l.y - (m.y * img.h + bh / 2 + s / 2)) <= 10 / zoom;
}

export function handleAt(p: Point, el: CanvasElement, r = 10): 'se' | 'rotate' | null {
  const dRotate = dist(p, localToBoard(el, 0, 0));
  const dSe = dist(p, localToBoard(el, el.w, el.h));
  if (dRotate <= r && dRotate <= dSe) return 'rotate';
  return dSe <= r ? 'se' : null;
}

export function groupHandleAt(p: Point, box: Rect, r: number): 'rotate' | 'scale' | null {
  if (dist(p, { x: box.x, y: box.y }) <= r) return 'rotate';
  return dist(p, { x: box.x + box.w, y: box.y + box.h }) <= r ? 'scale' : null;
}

export const handleCursor = { rotate: 'grab', se: 'nwse-resize' } as const;

export { arrowLength };
