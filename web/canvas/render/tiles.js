/** Side of the fixed square grid's tiles, and the longest side of a view grid's tiles. */
export const TILE = 512;
const MAX_VIEW_TILE = 768;
/** The fixed grid: TILE-pixel squares from the board's origin. */
export const squareGrid = (scale, size = TILE) => ({ scale, ax: 0, ay: 0, tw: size, th: size });
/**
 * A grid whose tiles split a view of `vpW` × `vpH` device pixels, with its
 * top-left corner at board (ox, oy), into whole tiles of at most 768 pixels a side.
 */
export function viewGrid(scale, ox, oy, vpW, vpH) {
    const split = (n) => Math.max(1, Math.ceil(Math.max(1, n) / Math.ceil(Math.max(1, n) / MAX_VIEW_TILE)));
    return { scale, ax: ox, ay: oy, tw: split(vpW), th: split(vpH) };
}
/** The tiles that meet a board rectangle, its edges included (what an edit there may have drawn). */
export function tilesMeeting(rect, g) {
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
export function tilesShowing(view, g) {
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
export const tileKey = (i, j) => `${i},${j}`;
export function tileRect(i, j, g) {
    const u = g.tw / g.scale;
    const v = g.th / g.scale;
    return { x: g.ax + i * u, y: g.ay + j * v, w: u, h: v };
}
export function* tilesOf(r) {
    for (let j = r.j0; j <= r.j1; j++)
        for (let i = r.i0; i <= r.i1; i++)
            yield [i, j];
}
/** Keys of the tiles any of the rectangles meets, each once. */
export function tileKeysMeeting(rects, g) {
    const out = new Set();
    for (const r of rects)
        for (const [i, j] of tilesOf(tilesMeeting(r, g)))
            out.add(tileKey(i, j));
    return out;
}
