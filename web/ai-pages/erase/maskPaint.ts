// The painted mask held as one alpha byte per pixel, never as a canvas: a
// canvas of a 24 MP photo costs four bytes a pixel and, five times over in
// the undo stack, passes what the web process gives canvases (they then
// restore blank). Strokes and rectangles are rasterised here with the edge
// coverage a canvas would give them, a count of marked pixels is kept as
// they are written (so the mask flag never needs a scan of the photo), and
// an undo step keeps only the box of pixels its gesture changed.
import { MARK_ALPHA, UNDO_LIMIT, type BrushSegment, type MaskPlane, type Point, type Rect } from './model';

/** Pixels x0 ≤ x < x1, y0 ≤ y < y1. */
export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** The plane being painted, with how many of its pixels count as marked (alpha above 127). */
export interface PaintedMask extends MaskPlane {
  marked: number;
}

export function emptyMask(width: number, height: number): PaintedMask {
  return { width, height, alpha: new Uint8Array(Math.max(0, width * height)), marked: 0 };
}

function clipBox(x0: number, y0: number, x1: number, y1: number, width: number, height: number): Box | null {
  const b = { x0: Math.max(0, Math.floor(x0)), y0: Math.max(0, Math.floor(y0)), x1: Math.min(width, Math.ceil(x1)), y1: Math.min(height, Math.ceil(y1)) };
  return b.x0 < b.x1 && b.y0 < b.y1 ? b : null;
}

/** A brush segment as one capsule: the steps of a line lie on one straight line, so their union is the capsule from its first point to its last. */
function capsuleOf(seg: BrushSegment): { a: Point; b: Point; r: number } {
  if (seg.kind === 'dot') return { a: seg.at, b: seg.at, r: seg.radius };
  return { a: seg.points[0], b: seg.points[seg.points.length - 1], r: seg.width / 2 };
}

/** The pixels a segment can change on a plane of width × height, or null when it misses the plane. */
export function segmentBox(seg: BrushSegment, width: number, height: number): Box | null {
  const { a, b, r } = capsuleOf(seg);
  const m = r + 1;
  return clipBox(Math.min(a.x, b.x) - m, Math.min(a.y, b.y) - m, Math.max(a.x, b.x) + m, Math.max(a.y, b.y) + m, width, height);
}

/** The pixels a rectangle can change, or null when it misses the plane. */
export function rectBox(r: Rect, width: number, height: number): Box | null {
  return clipBox(r.x, r.y, r.x + r.w, r.y + r.h, width, height);
}

/** Opaque paint over what is there (source-over with the mask colour), keeping the marked count. */
function put(mask: PaintedMask, i: number, coverage: number): void {
  if (coverage <= 0) return;
  const before = mask.alpha[i];
  const paint = Math.round(255 * Math.min(1, coverage));
  const after = before + paint - Math.round((before * paint) / 255);
  if (after === before) return;
  mask.alpha[i] = after;
  if (before <= MARK_ALPHA && after > MARK_ALPHA) mask.marked++;
}

/** Paints a brush segment (round ends, the width of the brush); the box it may have changed. */
export function paintSegment(mask: PaintedMask, seg: BrushSegment): Box | null {
  const box = segmentBox(seg, mask.width, mask.height);
  if (!box) return null;
  const { a, b, r } = capsuleOf(seg);
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  for (let y = box.y0; y < box.y1; y++) {
    const py = y + 0.5 - a.y;
    const row = y * mask.width;
    for (let x = box.x0; x < box.x1; x++) {
      const px = x + 0.5 - a.x;
      const t = len2 > 0 ? Math.min(1, Math.max(0, (px * dx + py * dy) / len2)) : 0;
      const d = Math.hypot(px - t * dx, py - t * dy);
      // The share of the pixel inside the edge, as an antialiased canvas draws it.
      put(mask, row + x, r + 0.5 - d);
    }
  }
  return box;
}

/** Fills a rectangle, edge pixels by the share of them it covers; the box it may have changed. */
export function paintRect(mask: PaintedMask, r: Rect): Box | null {
  const box = rectBox(r, mask.width, mask.height);
  if (!box) return null;
  const share = (p: number, lo: number, hi: number) => Math.max(0, Math.min(p + 1, hi) - Math.max(p, lo));
  for (let y = box.y0; y < box.y1; y++) {
    const sy = share(y, r.y, r.y + r.h);
    const row = y * mask.width;
    for (let x = box.x0; x < box.x1; x++) put(mask, row + x, sy * share(x, r.x, r.x + r.w));
  }
  return box;
}

/** What one gesture changed: the pixels of its box as they were, the marked count and the overlay's shape count before it. */
export interface UndoStep {
  box: Box;
  before: Uint8Array;
  marked: number;
  shapes: number;
}

function copyBox(plane: MaskPlane, box: Box, into: Uint8Array, intoBox: Box): void {
  const w = box.x1 - box.x0;
  const iw = intoBox.x1 - intoBox.x0;
  for (let y = box.y0; y < box.y1; y++) {
    const from = y * plane.width + box.x0;
    into.set(plane.alpha.subarray(from, from + w), (y - intoBox.y0) * iw + (box.x0 - intoBox.x0));
  }
}

/**
 * Keeps the pixels a gesture is about to change. Call `touch` before each
 * write: pixels outside the kept box are still as the gesture found them,
 * so a growing box copies them from the plane. The box grows by half again
 * each time, so a long stroke copies a few times its area, not once per move.
 */
export class StepRecorder {
  private box: Box | null = null;
  private before = new Uint8Array(0);
  private readonly marked: number;

  constructor(
    private readonly mask: PaintedMask,
    private readonly shapes: number,
  ) {
    this.marked = mask.marked;
  }

  touch(box: Box | null): void {
    if (!box) return;
    const k = this.box;
    if (k && box.x0 >= k.x0 && box.y0 >= k.y0 && box.x1 <= k.x1 && box.y1 <= k.y1) return;
    const { width, height } = this.mask;
    let next = k ? { x0: Math.min(k.x0, box.x0), y0: Math.min(k.y0, box.y0), x1: Math.max(k.x1, box.x1), y1: Math.max(k.y1, box.y1) } : box;
    if (k) {
      const gx = Math.ceil((next.x1 - next.x0) / 2);
      const gy = Math.ceil((next.y1 - next.y0) / 2);
      next = { x0: Math.max(0, next.x0 - gx), y0: Math.max(0, next.y0 - gy), x1: Math.min(width, next.x1 + gx), y1: Math.min(height, next.y1 + gy) };
    }
    const grown = new Uint8Array((next.x1 - next.x0) * (next.y1 - next.y0));
    copyBox(this.mask, next, grown, next);
    if (k) {
      // The kept pixels may have been painted over since: theirs are the old values.
      const kw = k.x1 - k.x0;
      const nw = next.x1 - next.x0;
      for (let y = k.y0; y < k.y1; y++) grown.set(this.before.subarray((y - k.y0) * kw, (y - k.y0 + 1) * kw), (y - next.y0) * nw + (k.x0 - next.x0));
    }
    this.box = next;
    this.before = grown;
  }

  /** The step to undo the gesture, or null when it changed nothing. */
  finish(): UndoStep | null {
    return this.box ? { box: this.box, before: this.before, marked: this.marked, shapes: this.shapes } : null;
  }
}

/** Puts a step's pixels back; the plane is then as it was before the gesture. */
export function undoStep(mask: PaintedMask, step: UndoStep): void {
  const { box, before } = step;
  const w = box.x1 - box.x0;
  for (let y = box.y0; y < box.y1; y++) mask.alpha.set(before.subarray((y - box.y0) * w, (y - box.y0 + 1) * w), y * mask.width + box.x0);
  mask.marked = step.marked;
}

/** Keeps the newest five steps: the oldest goes first. */
export function pushUndo<T>(stack: readonly T[], step: T): T[] {
  const next = [...stack, step];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}
