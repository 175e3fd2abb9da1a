import {
  boardToLocal,
  commonGroup,
  cornerAnchors,
  cornerOf,
  elementsUnion,
  findElement,
  groupOfElement,
  hitTestElement,
  imageMarkSize,
  isLocked,
  markAnchors,
  type CanvasElement,
  type Corner,
  type FreeCanvasDoc,
  type ImageElement,
  type ImageMark,
  type Point,
  type Rect,
  type Side,
  type TextMeasure,
} from '../model';
import type { MarkRef } from './state';

/** Elements in decreasing z; equal z keeps the later board entry on top, as drawn. */
export function topDown(doc: FreeCanvasDoc): CanvasElement[] {
  return doc.elements.map((e, i) => ({ e, i })).sort((a, b) => b.e.z - a.e.z || b.i - a.i).map(({ e }) => e);
}

export function topmostAt(doc: FreeCanvasDoc, p: Point, measure: TextMeasure): CanvasElement | null {
  return topDown(doc).find((e) => hitTestElement(p, e, measure)) ?? null;
}

/** Every group with a member in the set brings all its members, in board order. */
export function expandToGroups(doc: FreeCanvasDoc, ids: readonly string[]): string[] {
  const out = new Set<string>();
  for (const id of ids) {
    if (!findElement(doc, id)) continue;
    out.add(id);
    const g = groupOfElement(doc, id);
    if (g) for (const m of g.memberIds) if (findElement(doc, m)) out.add(m);
  }
  return doc.elements.filter((e) => out.has(e.id)).map((e) => e.id);
}

export const unlockedOf = (doc: FreeCanvasDoc, ids: readonly string[]): string[] => ids.filter((id) => findElement(doc, id) && !isLocked(doc, id));

export function selectionBounds(doc: FreeCanvasDoc, ids: readonly string[], measure: TextMeasure): Rect | null {
  const set = new Set(ids);
  return elementsUnion(
    doc.elements.filter((e) => set.has(e.id)),
    measure,
  );
}

/** A multi-selection the group frame and its handles apply to: one whole group, none of it locked. */
export function isWholeUnlockedGroup(doc: FreeCanvasDoc, ids: readonly string[]): boolean {
  return ids.length > 1 && commonGroup(doc, ids) !== null && ids.every((id) => !isLocked(doc, id));
}

export function findMark(doc: FreeCanvasDoc, ref: MarkRef | null): { img: ImageElement; mark: ImageMark } | null {
  if (!ref) return null;
  const img = findElement(doc, ref.imageId);
  if (img?.kind !== 'image') return null;
  const mark = img.annotations.find((m) => m.id === ref.markId);
  return mark ? { img, mark } : null;
}

/** The corner of p in every element's own frame (the connect tool's hover map). */
export function cornersAt(doc: FreeCanvasDoc, p: Point): Record<string, Corner> {
  const out: Record<string, Corner> = {};
  for (const e of doc.elements) {
    const l = boardToLocal(e, p.x, p.y);
    out[e.id] = cornerOf(e, l.x, l.y);
  }
  return out;
}

export type AnchorTarget =
  | { type: 'element'; elementId: string; side: Side; t: number; point: Point; corner: Corner }
  | { type: 'annotation'; imageElementId: string; annotationId: string; side: Side | null; point: Point };

const dist = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y);

/**
 * The connect tool's anchor under the pointer: the nearest element anchor of
 * each element's hover corner and the nearest mark anchor; the mark wins only
 * when strictly nearer.
 */
export function anchorTarget(doc: FreeCanvasDoc, p: Point, zoom: number, corners: Readonly<Record<string, Corner>>): AnchorTarget | null {
  let best: AnchorTarget | null = null;
  let bestD = Infinity;
  for (const el of topDown(doc)) {
    const corner = corners[el.id];
    if (!corner) continue;
    const reach = Math.max(2, Math.min(12, 9, Math.min(el.w, el.h) / 3 - 0.5)) / zoom;
    for (const a of cornerAnchors(el, corner)) {
      const d = dist(a.point, p);
      if (d <= reach && d < bestD) {
        best = { type: 'element', elementId: el.id, side: a.side, t: a.t, point: a.point, corner };
        bestD = d;
      }
    }
  }
  let mark: AnchorTarget | null = null;
  let markD = Infinity;
  for (const img of doc.elements) {
    if (img.kind !== 'image') continue;
    for (const m of img.annotations) {
      let reach = 16 / zoom;
      if (m.kind !== 'point') {
        const { bw, bh } = imageMarkSize(img, m);
        reach = Math.max(2 / zoom, Math.min(16 / zoom, Math.hypot(bw, bh) / 2 / 2 - 0.5));
      }
      for (const a of markAnchors(img, m)) {
        const d = dist(a.point, p);
        if (d <= reach && d < markD) {
          mark = { type: 'annotation', imageElementId: img.id, annotationId: m.id, side: a.side, point: a.point };
          markD = d;
        }
      }
    }
  }
  if (mark && markD < bestD) return mark;
  return best;
}
