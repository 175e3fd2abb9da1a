// The tools' overlays over the board, drawn each frame in board units after
// the board, the selection outlines and the guides: anchor dots, the
// connection being dragged and its target, the selected connector and mark,
// tool previews, lock badges and the group frame.
import {

  connectorControlPoints,
  connectorCurve,
  connectorStyleOf,
  cornerAnchors,
  dimensionTicks,
  findElement,
  imageMarkSize,
  isLocked,
  localToBoard,
  markAnchorPoint,
  markAnchors,
  sideAnchorPoint,
  sideNormal,
  type CanvasElement,
  type CanvasSettings,
  type DimensionElement,
  type FreeCanvasDoc,
  type ImageElement,
  type Point,
  type TextMeasure,
} from '../model';
import { findMark, isWholeUnlockedGroup, selectionBounds } from '../tools/selection';
import type { StageState } from '../tools/state';
import { commonGroup } from '../model';

export type Ctx = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

const BLUE = '#007bff';

export interface OverlayInput {
  doc: FreeCanvasDoc;
  settings: CanvasSettings;
  stage: StageState;
  measure: TextMeasure;
  zoom: number;
  time: number;
  /** The stage's handle disc, shared with the selection outlines. */
  drawHandle: (ctx: Ctx, at: Point, kind: 'rotate' | 'resize', uiDiv: number) => void;
}

/** The rim that stands out against a dot colour: dark on light colours. */
export function rimColor(color: string): string {
  const m = /^#([0-9a-f]{6})$/i.exec(color);
  if (!m) return '#ffffff';
  const n = parseInt(m[1]!, 16);
  const luma = (0.299 * ((n >> 16) & 255) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255)) / 255;
  return luma > 0.6 ? '#1f2937' : '#ffffff';
}

function inFrame(ctx: Ctx, el: CanvasElement, draw: () => void): void {
  ctx.save();
  ctx.translate(el.x + el.w / 2, el.y + el.h / 2);
  ctx.rotate((el.rotation * Math.PI) / 180);
  draw();
  ctx.restore();
}

function dot(ctx: Ctx, p: Point, o: { color: string; zoom: number; pulse: number; emphasised: boolean; selected: boolean; pulsing: boolean }): void {
  const s = 5 / o.zoom;
  const rim = rimColor(o.color);
  ctx.save();
  ctx.setLineDash([]);
  if (o.pulsing && !o.selected) {
    ctx.globalAlpha = 0.5 * (1 - o.pulse);
    ctx.strokeStyle = o.color;
    ctx.lineWidth = 2 / o.zoom;
    ctx.beginPath();
    ctx.arc(p.x, p.y, s * (1.8 + 1.2 * o.pulse), 0, 2 * Math.PI);
    ctx.stroke();
    ctx.globalAlpha = 1;
  }
  if (o.selected) {
    if (o.pulsing) {
      ctx.globalAlpha = 0.5 * (1 - o.pulse);
      ctx.strokeStyle = o.color;
      ctx.lineWidth = 2 / o.zoom;
      ctx.beginPath();
      ctx.arc(p.x, p.y, s * (2.2 + 1.4 * o.pulse), 0, 2 * Math.PI);
      ctx.stroke();
    }
    ctx.globalAlpha = 0.45;
    ctx.strokeStyle = rim;
    ctx.lineWidth = 1.5 / o.zoom;
    ctx.beginPath();
    ctx.arc(p.x, p.y, 2.6 * s, 0, 2 * Math.PI);
    ctx.stroke();
    ctx.globalAlpha = 1;
  }
  ctx.beginPath();
  ctx.arc(p.x, p.y, o.emphasised ? 1.5 * s : s, 0, 2 * Math.PI);
  ctx.fillStyle = o.color;
  ctx.fill();
  ctx.strokeStyle = rim;
  ctx.lineWidth = (o.emphasised ? 2 : 1.5) / o.zoom;
  ctx.stroke();
  ctx.restore();
}

function anchorDots(ctx: Ctx, i: OverlayInput): void {
  const { doc, settings, stage, zoom } = i;
  const color = settings.connectorStyle.strokeColor;
  const pulse = (Math.sin(i.time / 320) + 1) / 2;
  const g = stage.gesture?.mode === 'connect' ? stage.gesture : null;
  const start = g?.from.type === 'element' ? g.from : null;
  const target = stage.hover.target;
  for (const img of doc.elements) {
    if (img.kind !== 'image') continue;
    for (const m of img.annotations) for (const a of markAnchors(img, m)) dot(ctx, a.point, { color, zoom, pulse, emphasised: false, selected: false, pulsing: true });
  }
  for (const el of doc.elements) {
    const corner = stage.hover.corners[el.id];
    if (!corner) continue;
    for (const a of cornerAnchors(el, corner)) {
      const isStart = !!start && start.elementId === el.id && start.side === a.side && Math.abs((start.t ?? 0.5) - a.t) < 1e-9;
      const isTarget = !!target && target.elementId === el.id && target.side === a.side && Math.abs(target.t - a.t) < 1e-9;
      dot(ctx, a.point, { color, zoom, pulse, emphasised: isStart || isTarget, selected: isStart, pulsing: true });
    }
  }
}

function dashedRect(ctx: Ctx, x: number, y: number, w: number, h: number, zoom: number, dash: [number, number]): void {
  ctx.save();
  ctx.strokeStyle = BLUE;
  ctx.lineWidth = 2 / zoom;
  ctx.setLineDash([dash[0] / zoom, dash[1] / zoom]);
  ctx.strokeRect(x, y, w, h);
  ctx.restore();
}

function connectionPreview(ctx: Ctx, i: OverlayInput): void {
  const { doc, stage, settings, zoom } = i;
  const preview = stage.preview;
  if (!preview) return;
  const style = settings.connectorStyle;
  let from: Point = preview.p;
  const f = preview.from;
  if (f.type === 'annotation') {
    const img = findElement(doc, f.imageElementId);
    const m = img?.kind === 'image' ? img.annotations.find((k) => k.id === f.annotationId) : undefined;
    if (img?.kind === 'image' && m) from = markAnchorPoint(img, m, f.side ?? null);
  } else {
    const el = findElement(doc, f.elementId);
    if (el) {
      const a = sideAnchorPoint(el, f.side, f.t ?? 0.5);
      const n = sideNormal(el, f.side);
      from = { x: a.x - (n.x * style.strokeWidth) / 2, y: a.y - (n.y * style.strokeWidth) / 2 };
    }
  }
  const [c1, c2] = connectorControlPoints(from, preview.p, style.curveTension);
  const w = style.strokeWidth;
  ctx.save();
  ctx.strokeStyle = style.strokeColor;
  ctx.lineWidth = w / zoom;
  ctx.setLineDash(style.strokeDash === 'dashed' ? [Math.max(6, 3 * w) / zoom, Math.max(4, 2 * w) / zoom] : [6 / zoom, 4 / zoom]);
  ctx.beginPath();
  ctx.moveTo(from.x, from.y);
  ctx.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, preview.p.x, preview.p.y);
  ctx.stroke();
  ctx.restore();
}

function targetFrame(ctx: Ctx, i: OverlayInput): void {
  const target = i.stage.preview && i.stage.hover.target ? findElement(i.doc, i.stage.hover.target.elementId) : undefined;
  if (target) dashedRect(ctx, target.x, target.y, target.w, target.h, i.zoom, [5, 4]);
}

function selectedConnector(ctx: Ctx, i: OverlayInput): void {
  const c = i.stage.connectorId ? i.doc.connectors.find((k) => k.id === i.stage.connectorId) : undefined;
  if (!c) return;
  const g = connectorCurve(i.doc, c, i.settings.smartConnect);
  ctx.save();
  ctx.setLineDash([]);
  ctx.strokeStyle = '#85B7EB';
  ctx.lineWidth = (connectorStyleOf(c).strokeWidth + 2) / i.zoom;
  ctx.beginPath();
  ctx.moveTo(g.p0.x, g.p0.y);
  ctx.bezierCurveTo(g.c1.x, g.c1.y, g.c2.x, g.c2.y, g.p1.x, g.p1.y);
  ctx.stroke();
  ctx.restore();
}

function selectedMark(ctx: Ctx, i: OverlayInput): void {
  const found = findMark(i.doc, i.stage.mark);
  if (!found) return;
  const { img, mark } = found;
  const a = 1.5 / i.zoom;
  inFrame(ctx, img, () => {
    ctx.beginPath();
    ctx.rect(-img.w / 2 - 15, -img.h / 2 - 15, img.w + 30, img.h + 30);
    ctx.clip();
    const cx = -img.w / 2 + mark.x * img.w;
    const cy = -img.h / 2 + mark.y * img.h;
    ctx.strokeStyle = BLUE;
    ctx.lineWidth = a;
    ctx.setLineDash([]);
    ctx.beginPath();
    if (mark.kind === 'point') {
      ctx.arc(cx, cy, ((mark.pointSize ?? 6) + 2) / i.zoom, 0, 2 * Math.PI);
      ctx.stroke();
      return;
    }
    const { bw, bh } = imageMarkSize(img, mark);
    ctx.rect(cx - bw / 2 - a / 2, cy - bh / 2 - a / 2, bw + a, bh + a);
    ctx.stroke();
    i.drawHandle(ctx, { x: cx + bw / 2 + a / 2, y: cy + bh / 2 + a / 2 }, 'resize', i.zoom);
  });
}

function toolPreview(ctx: Ctx, i: OverlayInput): void {
  const g = i.stage.gesture;
  if (!g) return;
  const z = i.zoom;
  ctx.save();
  ctx.strokeStyle = BLUE;
  ctx.lineWidth = 2 / z;
  ctx.setLineDash([6 / z, 4 / z]);
  if (g.mode === 'drawAnn') {
    const img = findElement(i.doc, g.imageId);
    if (img?.kind === 'image') drawMarkPreview(ctx, img, g.kind, g.start, g.end);
  } else if (g.mode === 'drawText') {
    ctx.strokeRect(Math.min(g.start.x, g.end.x), Math.min(g.start.y, g.end.y), Math.abs(g.end.x - g.start.x), Math.abs(g.end.y - g.start.y));
  } else if (g.mode === 'drawShape' && g.end) {
    const { start: s, end: e } = g;
    const x = Math.min(s.x, e.x);
    const y = Math.min(s.y, e.y);
    const w = Math.abs(e.x - s.x);
    const h = Math.abs(e.y - s.y);
    ctx.beginPath();
    if (g.kind === 'line') {
      const len = Math.hypot(e.x - s.x, e.y - s.y);
      if (len >= 0.000001) {
        ctx.moveTo(s.x, s.y);
        ctx.lineTo(e.x, e.y);
        ctx.stroke();
        const A = Math.min(24, Math.max(6, 10 / z));
        const a = Math.atan2(e.y - s.y, e.x - s.x);
        ctx.setLineDash([]);
        ctx.fillStyle = BLUE;
        ctx.beginPath();
        ctx.moveTo(e.x, e.y);
        ctx.lineTo(e.x - A * Math.cos(a - Math.PI / 7), e.y - A * Math.sin(a - Math.PI / 7));
        ctx.lineTo(e.x - A * Math.cos(a + Math.PI / 7), e.y - A * Math.sin(a + Math.PI / 7));
        ctx.closePath();
        ctx.fill();
      }
    } else if (g.kind === 'circle') {
      ctx.ellipse(x + w / 2, y + h / 2, Math.max(w / 2, 0.0001), Math.max(h / 2, 0.0001), 0, 0, 2 * Math.PI);
      ctx.stroke();
    } else if (g.kind === 'triangle') {
      ctx.moveTo(x + w / 2, y);
      ctx.lineTo(x + w, y + h);
      ctx.lineTo(x, y + h);
      ctx.closePath();
      ctx.stroke();
    } else {
      ctx.rect(x, y, w, h);
      ctx.stroke();
    }
  } else if (g.mode === 'drawDim') {
    const { start: a, end: b } = g;
    const len = Math.hypot(b.x - a.x, b.y - a.y);
    const stand: DimensionElement = {
      id: '',
      kind: 'dimension',
      x: (a.x + b.x) / 2 - len / 2,
      y: (a.y + b.y) / 2,
      w: len,
      h: 0,
      baseW: len,
      baseH: 0,
      rotation: (Math.atan2(b.y - a.y, b.x - a.x) * 180) / Math.PI,
      opacity: 1,
      z: 0,
      labelText: '',
      tickAngle: 0,
      tickMode: 'parallel',
      tickSize: 15 / z,
      labelOffset: 0,
      strokeColor: '#e24b4a',
      strokeWidth: 1.5 / z,
      fontSize: 10,
      labelFill: '#e24b4a',
      labelColor: '#ffffff',
    };
    ctx.strokeStyle = '#e24b4a';
    ctx.lineWidth = 1.5 / z;
    ctx.beginPath();
    ctx.moveTo(a.x, a.y);
    ctx.lineTo(b.x, b.y);
    for (const [p, q] of dimensionTicks(stand)) {
      ctx.moveTo(p.x, p.y);
      ctx.lineTo(q.x, q.y);
    }
    ctx.stroke();
  }
  ctx.restore();
}

function drawMarkPreview(ctx: Ctx, img: ImageElement, kind: string, a: Point, b: Point): void {
  inFrame(ctx, img, () => {
    const x0 = -img.w / 2 + Math.min(a.x, b.x) * img.w;
    const y0 = -img.h / 2 + Math.min(a.y, b.y) * img.h;
    const w = Math.abs(b.x - a.x) * img.w;
    const h = Math.abs(b.y - a.y) * img.h;
    ctx.beginPath();
    if (kind === 'circle') ctx.ellipse(x0 + w / 2, y0 + h / 2, Math.max(1, w / 2), Math.max(1, h / 2), 0, 0, 2 * Math.PI);
    else ctx.rect(x0, y0, w, h);
    ctx.stroke();
  });
}

function lockBadges(ctx: Ctx, i: OverlayInput): void {
  const ids = new Set(i.stage.multi);
  if (i.settings.selectedId) ids.add(i.settings.selectedId);
  const z = i.zoom;
  for (const id of ids) {
    const el = findElement(i.doc, id);
    if (!el || !isLocked(i.doc, id)) continue;
    const p = el.kind === 'line' || el.kind === 'dimension' ? { x: el.x, y: el.y } : localToBoard(el, 0, 0);
    const r = 9 / z;
    ctx.save();
    ctx.setLineDash([]);
    ctx.beginPath();
    ctx.arc(p.x, p.y, r, 0, 2 * Math.PI);
    ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
    ctx.fill();
    ctx.strokeStyle = BLUE;
    ctx.lineWidth = 1.5 / z;
    ctx.stroke();
    ctx.fillStyle = BLUE;
    ctx.fillRect(p.x - 3.5 / z, p.y - 0.5 / z, 7 / z, 5 / z);
    ctx.beginPath();
    ctx.arc(p.x, p.y - 1 / z, 2.4 / z, Math.PI, 0);
    ctx.stroke();
    ctx.restore();
  }
}

function groupFrame(ctx: Ctx, i: OverlayInput): void {
  const ids = i.stage.multi;
  if (ids.length < 2 || commonGroup(i.doc, ids) === null) return;
  const box = selectionBounds(i.doc, ids, i.measure);
  if (!box) return;
  const z = i.zoom;
  const d = 2 / z;
  const r = { x: box.x - d, y: box.y - d, w: box.w + 2 * d, h: box.h + 2 * d };
  dashedRect(ctx, r.x, r.y, r.w, r.h, z, [8, 5]);
  if (isWholeUnlockedGroup(i.doc, ids)) {
    i.drawHandle(ctx, { x: r.x, y: r.y }, 'rotate', z);
    i.drawHandle(ctx, { x: r.x + r.w, y: r.y + r.h }, 'resize', z);
  }
}

export function drawStageOverlays(ctx: Ctx, i: OverlayInput): void {
  const select = i.settings.tool === 'select';
  if (i.settings.tool === 'connect') anchorDots(ctx, i);
  targetFrame(ctx, i);
  if (select) selectedConnector(ctx, i);
  if (select) selectedMark(ctx, i);
  connectionPreview(ctx, i);
  toolPreview(ctx, i);
  if (select) lockBadges(ctx, i);
  if (select) groupFrame(ctx, i);
}
