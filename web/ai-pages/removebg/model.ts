// The background-removal page without React: limits that follow the
// picture, the hint marks and their commit rules, the crop the model sees,
// the one undo stack for marks and fix-ups, the lasso's closing rules, the
// trim of a cut-out and the texts it derives.
import type { ExportSettings } from '../../library/model';
import { opaqueBounds, type Point, type Rect } from '../../imaging/geometry';

export type { Point, Rect };
export { opaqueBounds };

export const HINT_COLOR = '#34a853';
export const LASSO_COLORS = { erase: '#d93025', restore: '#1a73e8' } as const;
export const CUTOUT_SUFFIX = '_抠图';
export const TRIM_KEY = 'removebg_trim';
export const DEFAULT_SLIDERS = Object.freeze({ sharpness: 1, shrink: 0, feather: 0 });

export function brushMax(size: { width: number; height: number } | null): number {
  if (!size) return 100;
  return Math.max(40, Math.floor(Math.min(size.width, size.height) / 2.5));
}

export function lassoMax(size: { width: number; height: number } | null): number {
  if (!size) return 5;
  return Math.max(5, Math.min(40, Math.round(0.01 * Math.min(size.width, size.height))));
}

// ---- hint marks -------------------------------------------------------------

export interface Stroke {
  pts: Point[];
  size: number;
}

/** A pending rectangle is committed when both sides reach max(4, 1 % of the shorter image side); it is then cut at the image. */
export function commitRect(r: Rect, width: number, height: number): Rect | null {
  const min = Math.max(4, 0.01 * Math.min(width, height));
  if (r.w < min || r.h < min) return null;
  const x = Math.min(Math.max(0, r.x), width - 1);
  const y = Math.min(Math.max(0, r.y), height - 1);
  return { x, y, w: Math.min(r.w, width - x), h: Math.min(r.h, height - y) };
}

/** A stroke is kept when its points span at least 4 px in x or y. */
export function strokeCounts(pts: readonly Point[]): boolean {
  if (pts.length === 0) return false;
  const xs = pts.map((p) => p.x);
  const ys = pts.map((p) => p.y);
  return Math.max(...xs) - Math.min(...xs) >= 4 || Math.max(...ys) - Math.min(...ys) >= 4;
}

/** The marked area: the rectangles' union when there are any, else the strokes grown by half their size. */
export function hintArea(rects: readonly Rect[], strokes: readonly Stroke[]): Rect | null {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  if (rects.length > 0) {
    for (const r of rects) {
      x0 = Math.min(x0, r.x);
      y0 = Math.min(y0, r.y);
      x1 = Math.max(x1, r.x + r.w);
      y1 = Math.max(y1, r.y + r.h);
    }
  } else {
    for (const s of strokes)
      for (const p of s.pts) {
        const h = s.size / 2;
        x0 = Math.min(x0, p.x - h);
        y0 = Math.min(y0, p.y - h);
        x1 = Math.max(x1, p.x + h);
        y1 = Math.max(y1, p.y + h);
      }
  }
  if (!Number.isFinite(x0)) return null;
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

export interface Crop {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** The crop the model sees: the area padded by 3 % of its longer side, in whole pixels inside the image. */
export function hintCrop(area: Rect, width: number, height: number): Crop {
  const pad = 0.03 * Math.max(area.w, area.h);
  return {
    x0: Math.max(0, Math.floor(area.x - pad)),
    y0: Math.max(0, Math.floor(area.y - pad)),
    x1: Math.min(width, Math.ceil(area.x + area.w + pad)),
    y1: Math.min(height, Math.ceil(area.y + area.h + pad)),
  };
}

// ---- undo and fix-ups -------------------------------------------------------------

export type FixKind = 'erase' | 'restore';
export type FixMode = 'off' | FixKind;

export interface Polygon {
  kind: FixKind;
  pts: Point[];
}

export type UndoEntry = { kind: 'stroke' } | { kind: 'rects'; prev: Rect[] } | { kind: 'fix'; prev: Polygon[] };

export interface Marks {
  strokes: Stroke[];
  rects: Rect[];
  polygons: Polygon[];
  undo: UndoEntry[];
}

export const EMPTY_MARKS: Marks = { strokes: [], rects: [], polygons: [], undo: [] };

export type MarksAction =
  | { type: 'addStroke'; stroke: Stroke }
  | { type: 'addRect'; rect: Rect }
  | { type: 'setPolygons'; polygons: Polygon[] }
  | { type: 'undo' }
  | { type: 'clear' }
  /** A new run: the fix-ups of the old cut-out go, the marks and their history stay. */
  | { type: 'dropFixes' };

/** Marks and fix-ups share one history, so undo steps back through both in the order they were made. */
export function marksReducer(s: Marks, a: MarksAction): Marks {
  switch (a.type) {
    case 'addStroke':
      return { ...s, strokes: [...s.strokes, a.stroke], undo: [...s.undo, { kind: 'stroke' }] };
    case 'addRect':
      return { ...s, rects: [...s.rects, a.rect], undo: [...s.undo, { kind: 'rects', prev: s.rects }] };
    case 'setPolygons':
      return { ...s, polygons: a.polygons, undo: [...s.undo, { kind: 'fix', prev: s.polygons }] };
    case 'undo': {
      const last = s.undo.at(-1);
      if (!last) return s;
      const undo = s.undo.slice(0, -1);
      if (last.kind === 'stroke') return { ...s, strokes: s.strokes.slice(0, -1), undo };
      if (last.kind === 'rects') return { ...s, rects: last.prev, undo };
      return { ...s, polygons: last.prev, undo };
    }
    case 'clear':
      return EMPTY_MARKS;
    case 'dropFixes':
      return s.polygons.length === 0 ? s : { ...s, polygons: [], undo: s.undo.filter((u) => u.kind !== 'fix') };
  }
}

/** A lasso click: a new point, a closed polygon, or nothing (too close to the last point). */
export type LassoStep = { kind: 'add'; pts: Point[] } | { kind: 'close'; pts: Point[] } | { kind: 'none' };

/**
 * `screenDistanceToFirst` is the click's distance to the first point on the
 * screen: within 10 px of it a lasso of three or more points closes.
 */
export function lassoClick(pts: readonly Point[], at: Point, screenDistanceToFirst: number, doubleClick = false): LassoStep {
  if (pts.length >= 3 && (doubleClick || screenDistanceToFirst <= 10)) return { kind: 'close', pts: [...pts] };
  const last = pts.at(-1);
  if (last && Math.hypot(at.x - last.x, at.y - last.y) <= 0.5) return { kind: 'none' };
  return { kind: 'add', pts: [...pts, at] };
}

// ---- the cut-out ----------------------------------------------------------------

/** Sizes as this page writes them. */
export function formatBytes(bytes: number): string {
  if (bytes <= 0) return '0 B';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

/** "已标记区域": the marked area's size and what it is made of. */
export function markedText(rects: readonly Rect[], strokes: readonly Stroke[]): string {
  const area = hintArea(rects, strokes);
  if (!area) return '未标记（整图）';
  const parts = [rects.length > 0 ? `${rects.length} 框` : '', strokes.length > 0 ? `${strokes.length} 笔` : ''].filter(Boolean).join(' + ');
  return `${Math.round(area.w)} × ${Math.round(area.h)} px （${parts}）`;
}

export function fixText(polygons: readonly Polygon[]): string {
  if (polygons.length === 0) return '—';
  const erase = polygons.filter((p) => p.kind === 'erase').length;
  return `${erase} 移除 / ${polygons.length - erase} 恢复`;
}

/**
 * Only PNG and WebP keep the cut-out's alpha, and a cut-out never replaces
 * its source: showing the page turns a stored JPEG into PNG and overwrite
 * naming into the default.
 */
export function cutoutExportSettings(s: ExportSettings): ExportSettings {
  if (s.format !== 'jpg' && s.naming !== 'overwrite') return s;
  return { ...s, format: s.format === 'jpg' ? 'png' : s.format, naming: s.naming === 'overwrite' ? 'default' : s.naming };
}

export type Backdrop = 'checker' | 'white' | 'black' | 'custom';

/** The CSS background a cut-out is shown on. */
export function backdropStyle(backdrop: Backdrop, custom: string): string {
  switch (backdrop) {
    case 'white':
      return '#ffffff';
    case 'black':
      return '#000000';
    case 'custom':
      return custom;
    default:
      return 'linear-gradient(45deg, #d6dbe1 25%, transparent 25%, transparent 75%, #d6dbe1 75%) 0 0 / 16px 16px, linear-gradient(45deg, #d6dbe1 25%, transparent 25%, transparent 75%, #d6dbe1 75%) 8px 8px / 16px 16px, #ffffff';
  }
}

/** The model's status text in the header's button. */
export type ModelState = 'checking' | 'ready' | 'needDownload' | 'downloading' | 'error';

export const NO_ENTRY_TEXT = '未找到抠图模型配置（modelManager 缺 removebg 条目）';
export const DOWNLOAD_FAILED_TEXT = '模型下载失败（可能是 size/sha256 配置不对）';

// ---- the part on screen -------------------------------------------------------

/** Columns x0..x1 − 1 and rows y0..y1 − 1 of a picture as shown. */
export interface ShownPart {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** Parts are whole blocks of this many shown pixels: a small pan mostly keeps the part it had. */
export const PART_BLOCK = 256;

/**
 * The part of a picture (its own size `size`, shown at `shown` pixels)
 * that an area of `area` pixels shows at `zoom` % and `pan`, the picture
 * centred: in shown pixels, grown to whole blocks; null when all of it
 * shows. A picture panned out of sight keeps one pixel.
 */
export function visiblePart(
  area: { width: number; height: number },
  size: { width: number; height: number },
  shown: { width: number; height: number },
  zoom: number,
  pan: { x: number; y: number },
  block = PART_BLOCK,
): ShownPart | null {
  const s = zoom / 100;
  const side = (areaSide: number, own: number, px: number, panned: number): [number, number] => {
    const k = px / own;
    const from = (own / 2 - (areaSide / 2 + panned) / s) * k;
    const to = (own / 2 + (areaSide / 2 - panned) / s) * k;
    let a = Math.max(0, Math.floor(from / block) * block);
    let b = Math.min(px, Math.ceil(to / block) * block);
    if (b <= a) {
      a = Math.min(px - 1, a);
      b = a + 1;
    }
    return [a, b];
  };
  const [x0, x1] = side(area.width, size.width, shown.width, pan.x);
  const [y0, y1] = side(area.height, size.height, shown.height, pan.y);
  if (x0 === 0 && y0 === 0 && x1 === shown.width && y1 === shown.height) return null;
  return { x0, y0, x1, y1 };
}
