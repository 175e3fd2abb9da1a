// The tile grids the stage caches the board in. A grid has one scale
// (device pixels per board unit), an anchor (the board point at tile
// (0, 0)'s top-left corner) and a tile size in device pixels; tile (i, j)
// shows the board from anchor + (i × tw, j × th) / scale.
//
// The stage anchors each new grid at the view it is made for and sizes its
// tiles to divide that view exactly, so the first show paints the view's
// own pixels and no more (a fixed grid paints up to a tile's width of
// board beyond every edge, and draws what crosses its lines twice).
import type { Rect } from '../model/geometry';

/** Side of the fixed square grid's tiles, and the longest side of a view grid's tiles. */
export const TILE = 512;
const MAX_VIEW_TILE = 768;

export interface TileGrid {
  scale: number;
  ax: number;
  ay: number;
  tw: number;
  th: number;
}

export interface TileRange {
  i0: number;
  i1: number;
  j0: number;
  j1: number;
}

/** The fixed grid: TILE-pixel squares from the board's origin. */
export const squareGrid = (scale: number, size = TILE): TileGrid => ({ scale, ax: 0, ay: 0, tw: size, th: size });

/**
 * A grid whose tiles split a view of `vpW` × `vpH` device pixels, with its
 * top-left corner at board (ox, oy), into whole tiles of at most 768 pixels a side.
 */
export function viewGrid(scale: number, ox: number, oy: number, vpW: number, vpH: number): TileGrid {
  const split = (n: number) => Math.max(1, Math.ceil(Math.max(1, n) / Math.ceil(Math.max(1, n) / MAX_VIEW_TILE)));
  return { scale, ax: ox, ay: oy, tw: split(vpW), th: split(vpH) };
}

/** The tiles that meet a board rectangle, its edges included (what an edit there may have drawn). */
export function tilesMeeting(rect: Rect, g: TileGrid): TileRange {
  const u = g.tw / g.scale;
  const v = g.th / g.scale;
  return {
    i0: Math.floor((rect.x - g.ax) / u),
    i1: Math.floor((rect.x + rect.w - g.ax) / u),
    j0: Math.floor((rect.y - g.ay) / v),
    j1: Math.floor((rect.y + rect.h - g.ay) / v),
  };
}

// Below a millionth of a tile, an edge counts as on the grid line (rounding of the view's offset).
const EPS = 1e-6;

/** The tiles a view shows: its far edges are exclusive, so a view on the grid lines needs no further row or column. */
export function tilesShowing(view: Rect, g: TileGrid): TileRange {
  const u = g.tw / g.scale;
  const v = g.th / g.scale;
  const i0 = Math.floor((view.x - g.ax) / u + EPS);
  const j0 = Math.floor((view.y - g.ay) / v + EPS);
  return {
    i0,
    i1: Math.max(i0, Math.ceil((view.x + view.w - g.ax) / u - EPS) - 1),
    j0,
    j1: Math.max(j0, Math.ceil((view.y + view.h - g.ay) / v - EPS) - 1),
  };
}

export const tileKey = (i: number, j: number): string => `${i},${j}`;

export function tileRect(i: number, j: number, g: TileGrid): Rect {
  const u = g.tw / g.scale;
  const v = g.th / g.scale;
  return { x: g.ax + i * u, y: g.ay + j * v, w: u, h: v };
}

export function* tilesOf(r: TileRange): Generator<[number, number]> {
  for (let j = r.j0; j <= r.j1; j++) for (let i = r.i0; i <= r.i1; i++) yield [i, j];
}

/** Keys of the tiles any of the rectangles meets, each once. */
export function tileKeysMeeting(rects: readonly Rect[], g: TileGrid): Set<string> {
  const out = new Set<string>();
  for (const r of rects) for (const [i, j] of tilesOf(tilesMeeting(r, g))) out.add(tileKey(i, j));
  return out;
}
