// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Point, Rect } from './geometry';
import { routeLeaderLines, type LeaderItem, type LeaderPath, type RoutePosition } from './routing';

const img: Rect = { x: 0, y: 0, w: 1000, h: 1000 };
const rightList: Rect = { x: 1100, y: 0, w: 300, h: 1000 };
const leftList: Rect = { x: 0, y: 0, w: 300, h: 1000 };
const leftImg: Rect = { x: 400, y: 0, w: 1000, h: 1000 };
const bottomList: Rect = { x: 0, y: 1100, w: 1000, h: 300 };

interface Seg {
  a: Point;
  b: Point;
}

function segments(path: LeaderPath): Seg[] {
  return path.points.slice(1).map((b, i) => ({ a: path.points[i], b }));
}

/** The part of an axis-aligned segment inside the band (x range for beside, y range for below), or null. */
function clip(seg: Seg, position: RoutePosition, lo: number, hi: number): Seg | null {
  const axis = position === 'bottom' ? 'y' : 'x';
  const s0 = Math.max(lo, Math.min(seg.a[axis], seg.b[axis]));
  const s1 = Math.min(hi, Math.max(seg.a[axis], seg.b[axis]));
  if (s0 > s1) return null;
  if (seg.a[axis] === seg.b[axis]) return seg;
  const fix = (v: number) => (axis === 'x' ? { x: v, y: seg.a.y } : { x: seg.a.x, y: v });
  return { a: fix(s0), b: fix(s1) };
}

/** Proper crossings of a horizontal and a vertical segment (touching ends do not count). */
function crosses(p: Seg, q: Seg): boolean {
  const horiz = (s: Seg) => s.a.y === s.b.y && s.a.x !== s.b.x;
  const vert = (s: Seg) => s.a.x === s.b.x && s.a.y !== s.b.y;
  const [h, v] = horiz(p) && vert(q) ? [p, q] : horiz(q) && vert(p) ? [q, p] : [null, null];
  if (!h || !v) return false;
  const inOpen = (t: number, a: number, b: number) => t > Math.min(a, b) && t < Math.max(a, b);
  return inOpen(v.a.x, h.a.x, h.b.x) && inOpen(h.a.y, v.a.y, v.b.y);
}

function bandCrossings(paths: LeaderPath[], position: RoutePosition, lo: number, hi: number): number {
  const segs = paths.map((p) => segments(p).map((s) => clip(s, position, lo, hi)).filter((s): s is Seg => s !== null));
  let n = 0;
  for (let i = 0; i < segs.length; i++) for (let j = i + 1; j < segs.length; j++) for (const s of segs[i]) for (const t of segs[j]) if (crosses(s, t)) n++;
  return n;
}

interface Setup {
  position: RoutePosition;
  imgBox: Rect;
  listBox: Rect;
  band: [number, number];
  items: (imgAlong: number[], listAlong: number[]) => LeaderItem[];
}

const setups: Setup[] = [
  {
    position: 'right',
    imgBox: img,
    listBox: rightList,
    band: [1000, 1100],
    items: (a, b) => a.map((y, i) => ({ id: `m${i}`, imgAnchor: { x: 700, y }, listAnchor: { x: 1112, y: b[i] } })),
  },
  {
    position: 'left',
    imgBox: leftImg,
    listBox: leftList,
    band: [300, 400],
    items: (a, b) => a.map((y, i) => ({ id: `m${i}`, imgAnchor: { x: 600, y }, listAnchor: { x: 288, y: b[i] } })),
  },
  {
    position: 'bottom',
    imgBox: img,
    listBox: bottomList,
    band: [1000, 1100],
    // Legend anchors on badge tops in rows; sx = anchor x − 20 stays inside the legend.
    items: (a, b) => a.map((x, i) => ({ id: `m${i}`, imgAnchor: { x, y: 900 }, listAnchor: { x: b[i], y: 1120 } })),
  },
];

const distinct = (n: number, lo: number, hi: number) => fc.uniqueArray(fc.integer({ min: lo, max: hi }), { minLength: n, maxLength: n });

describe('leader routing', () => {
  it('gives two marks at one height the lanes at the image edge + 6 and the legend edge − 6, one mark the middle', () => {
    const two = setups[0].items([500, 500], [100, 200]);
    const paths = routeLeaderLines('right', img, rightList, two, 6);
    expect(paths.map((p) => p.points[1].x).sort()).toEqual([1006, 1094]);
    expect(routeLeaderLines('right', img, rightList, two.slice(0, 1), 6)[0].points[1].x).toBe(1050);
    expect(routeLeaderLines('right', img, rightList, [], 6)).toEqual([]);
  });

  it('gives two downward lines the lanes that do not cross (legend order would cross twice)', () => {
    const items = setups[0].items([50, 80], [100, 200]);
    expect(bandCrossings(routeLeaderLines('right', img, rightList, items, 6, 'legend'), 'right', 1000, 1100)).toBe(2);
    const paths = routeLeaderLines('right', img, rightList, items, 6);
    expect(bandCrossings(paths, 'right', 1000, 1100)).toBe(0);
    expect(paths[1].points[1].x).toBe(1006);
  });

  it.each(setups)('$position: every line starts at its mark and ends at its legend entry through its lane', ({ position, imgBox, listBox, items }) => {
    fc.assert(
      fc.property(fc.integer({ min: 1, max: 8 }).chain((n) => fc.tuple(distinct(n, 20, 980), distinct(n, 40, 960))), ([a, b]) => {
        const list = items(a, b);
        const paths = routeLeaderLines(position, imgBox, listBox, list, 6);
        expect(paths.map((p) => p.id)).toEqual(list.map((i) => i.id));
        paths.forEach((p, i) => {
          expect(p.points[0]).toEqual(list[i].imgAnchor);
          expect(p.points[p.points.length - 1]).toEqual(list[i].listAnchor);
        });
        const lanes = paths.map((p) => (position === 'bottom' ? p.points[1].y : p.points[1].x));
        expect(new Set(lanes).size).toBe(list.length);
      }),
    );
  });

  it.each(setups)('$position: no crossing in the lane band when marks and entries come in the same order', ({ position, imgBox, listBox, band, items }) => {
    fc.assert(
      fc.property(fc.integer({ min: 2, max: 9 }).chain((n) => fc.tuple(distinct(n, 20, 980), distinct(n, 40, 960))), ([a, b]) => {
        a.sort((p, q) => p - q);
        b.sort((p, q) => p - q);
        const paths = routeLeaderLines(position, imgBox, listBox, items(a, b), 6);
        expect(bandCrossings(paths, position, band[0], band[1])).toBe(0);
      }),
    );
  });

  it.each(setups)('$position: never more crossings than legend order', ({ position, imgBox, listBox, band, items }) => {
    fc.assert(
      fc.property(fc.integer({ min: 2, max: 9 }).chain((n) => fc.tuple(distinct(n, 20, 980), distinct(n, 40, 960))), ([a, b]) => {
        const list = items(a, b);
        const ours = bandCrossings(routeLeaderLines(position, imgBox, listBox, list, 6), position, band[0], band[1]);
        const legend = bandCrossings(routeLeaderLines(position, imgBox, listBox, list, 6, 'legend'), position, band[0], band[1]);
        expect(ours).toBeLessThanOrEqual(legend);
      }),
    );
  });
});
