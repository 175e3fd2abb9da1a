// The tile grid the stage caches the board in. A tile is TILE device pixels
// square at one scale; tile (i, j) shows the board from (i, j) × TILE / scale.
import type { Rect } from '../model/geometry';

export const TILE = 512;

export interface TileRange {
  i0: number;
  i1: number;
  j0: number;
  j1: number;
}

/** The tiles that meet a board rectangle at a scale (device pixels per board unit). */
export function tilesMeeting(rect: Rect, scale: number, size = TILE): TileRange {
  const u = size / scale;
  return {
    i0: Math.floor(rect.x / u),
    i1: Math.floor((rect.x + rect.w) / u),
    j0: Math.floor(rect.y / u),
    j1: Math.floor((rect.y + rect.h) / u),
  };
}

export const tileKey = (i: number, j: number): string => `${i},${j}`;

export function tileRect(i: number, j: number, scale: number, size = TILE): Rect {
  const u = size / scale;
  return { x: i * u, y: j * u, w: u, h: u };
}

export function* tilesOf(r: TileRange): Generator<[number, number]> {
  for (let j = r.j0; j <= r.j1; j++) for (let i = r.i0; i <= r.i1; i++) yield [i, j];
}

/** Keys of the tiles any of the rectangles meets, each once. */
export function tileKeysMeeting(rects: readonly Rect[], scale: number, size = TILE): Set<string> {
  const out = new Set<string>();
  for (const r of rects) for (const [i, j] of tilesOf(tilesMeeting(r, scale, size))) out.add(tileKey(i, j));
  return out;
}
