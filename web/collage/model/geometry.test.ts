// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  cellGapInsets,
  cellSourceRect,
  computeCells,
  computeGridCells,
  coverFitRect,
  equalRatios,
  gapGrowthCounts,
  locateInTrack,
  maxCellRadius,
  type CollageCell,
} from './geometry';
import { cellRatiosFor } from './records';
import { collageTemplates, isSplitTemplate, splitTileCount, templateButtonLabel } from './templates';

const CANVAS = { width: 900, height: 900 };

function cellsOf(templateId: string, gap: number, outerGap: boolean, canvas = CANVAS): CollageCell[] {
  const rows = templateId === 'split-2x3' ? 2 : 3;
  const cols = 3;
  return computeCells({ templateId, canvasSize: canvas, gap, outerGap, rows, cols, ratios: { rowRatios: equalRatios(rows), colRatios: equalRatios(cols) } });
}

const overlap = (a: CollageCell, b: CollageCell) =>
  Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x) > 1e-6 && Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) > 1e-6;

const area = (cells: CollageCell[]) => cells.reduce((s, c) => s + c.width * c.height, 0);

describe('the template table', () => {
  it('holds 54 templates with unique ids in menu order', () => {
    expect(collageTemplates).toHaveLength(54);
    expect(new Set(collageTemplates.map((t) => t.id)).size).toBe(54);
    expect(collageTemplates.map((t) => t.id).slice(-5)).toEqual(['free', 'split-3x3', 'split-2x3', 'split-2x2', 'split-free']);
  });

  it.each(collageTemplates.filter((t) => t.layout).map((t) => [t.id, t] as const))('%s has parts that tile the unit square', (id, t) => {
    const parts = t.layout!.parts;
    expect(parts).toHaveLength(Number(id.split('-')[1]));
    expect(parts.reduce((s, p) => s + p.width * p.height, 0)).toBeCloseTo(1, 9);
  });

  it('labels the menu button by layout number or name', () => {
    expect(templateButtonLabel('puzzle-7-3')).toBe('7图模式：布局3');
    expect(templateButtonLabel('split-free')).toBe('自由分图');
    expect(templateButtonLabel(null)).toBe('---请选择模板---');
  });

  it.each([
    ['split-2x3', 5, 5, 6],
    ['split-free', 3, 4, 12],
    ['puzzle-3-2', 3, 3, 1],
    ['nope', 3, 3, 1],
  ] as const)('splitTileCount(%s, %i, %i) = %i', (id, r, c, n) => expect(splitTileCount(id, r, c)).toBe(n));
});

describe('cells of every template', () => {
  const all = collageTemplates.map((t) => t.id);

  it.each(all)('%s without a gap covers the canvas exactly, without overlap', (id) => {
    const cells = cellsOf(id, 0, false);
    expect(area(cells)).toBeCloseTo(900 * 900, 3);
    for (let i = 0; i < cells.length; i++) for (let j = i + 1; j < cells.length; j++) expect(overlap(cells[i], cells[j])).toBe(false);
  });

  it.each(all.filter((id) => !isSplitTemplate(id)))('%s with gap 20 and the outer gap on keeps 20 px between and around cells', (id) => {
    const cells = cellsOf(id, 20, true);
    for (const c of cells) {
      expect(c.x).toBeGreaterThanOrEqual(20 - 1e-6);
      expect(c.y).toBeGreaterThanOrEqual(20 - 1e-6);
      expect(c.x + c.width).toBeLessThanOrEqual(880 + 1e-6);
      expect(c.y + c.height).toBeLessThanOrEqual(880 + 1e-6);
    }
    for (let i = 0; i < cells.length; i++) {
      for (let j = i + 1; j < cells.length; j++) {
        const [a, b] = [cells[i], cells[j]];
        const dx = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width));
        const dy = Math.max(b.y - (a.y + a.height), a.y - (b.y + b.height));
        // Two cells are either apart by at least the gap along some axis.
        expect(Math.max(dx, dy)).toBeGreaterThanOrEqual(20 - 1e-6);
      }
    }
    // Cells fill the box but for the gap strips: an outer edge of cells touches each side of the box.
    expect(Math.min(...cells.map((c) => c.x))).toBeCloseTo(20, 6);
    expect(Math.max(...cells.map((c) => c.x + c.width))).toBeCloseTo(880, 6);
    expect(Math.max(...cells.map((c) => c.y + c.height))).toBeCloseTo(880, 6);
  });

  it('puzzle-9-5 (grid rule) with gap 10 has a first part of 445 × 596.67', () => {
    const [first] = cellsOf('puzzle-9-5', 10, false);
    expect(first.x).toBe(0);
    expect(first.width).toBeCloseTo(445, 6);
    expect(first.height).toBeCloseTo(596.667, 2);
  });

  it('puzzle-5-1 (column rule) with gap 10 gives 445 × 445 on the left and 445 × 293.33 on the right', () => {
    const cells = cellsOf('puzzle-5-1', 10, false);
    expect(cells.slice(0, 2).map((c) => [c.width, c.height])).toEqual([
      [445, 445],
      [445, 445],
    ]);
    for (const c of cells.slice(2)) expect([c.width, +c.height.toFixed(2)]).toEqual([445, 293.33]);
  });

  it('puzzle-7-3 has middle cells of 450 without a gap and columns 220, 440, 220 with gap 10', () => {
    expect(cellsOf('puzzle-7-3', 0, false)[2].width).toBe(450);
    const cells = cellsOf('puzzle-7-3', 10, false);
    expect([cells[0].width, cells[2].width, cells[5].width]).toEqual([220, 440, 220]);
  });

  it('puzzle-4-4 with gap 20 and the outer gap on: left column of three 420 × 273.33 cells, right cell 420 × 860 at x 460', () => {
    const cells = cellsOf('puzzle-4-4', 20, true);
    for (const c of cells.slice(0, 3)) expect([c.x, c.width, +c.height.toFixed(2)]).toEqual([20, 420, 273.33]);
    expect([cells[3].x, cells[3].y, cells[3].width, cells[3].height]).toEqual([460, 20, 420, 860]);
  });

  it('grid-3x3 first cell with a gap of 10 and the outer gap on starts at 10 and is (900 − 20 − 20) / 3 wide', () => {
    const [first, second] = cellsOf('grid-3x3', 10, true);
    expect([first.x, first.y]).toEqual([10, 10]);
    expect(first.width).toBeCloseTo(860 / 3, 9);
    expect(second.x).toBeCloseTo(10 + 860 / 3 + 10, 9);
  });

  it('split cells ignore the gap (it acts as an inset) and follow the stored ratios', () => {
    const cells = computeCells({ templateId: 'split-free', canvasSize: { width: 1000, height: 600 }, gap: 30, outerGap: true, rows: 1, cols: 2, ratios: { rowRatios: [1], colRatios: [0.3, 0.7] } });
    expect(cells.map((c) => [c.id, c.x, c.width])).toEqual([
      ['split-cell-0-0', 0, 300],
      ['split-cell-0-1', 300, 700],
    ]);
  });
});

describe('grid cells and source rectangles', () => {
  it('cellSourceRect is the same rectangle computeGridCells gives', () => {
    const rows = [0.2, 0.5, 0.3];
    const cols = [0.25, 0.75];
    const cells = computeGridCells(4000, 3000, rows, cols, 'g');
    cells.forEach((cell, i) => {
      const rect = cellSourceRect(4000, 3000, rows, cols, Math.floor(i / 2), i % 2);
      expect(rect).toEqual({ x: cell.x, y: cell.y, width: cell.width, height: cell.height });
    });
  });

  it('cellRatiosFor falls back to equal tracks when the stored list has another length', () => {
    const map = { 'free-3x4': { rowRatios: [0.5, 0.3, 0.2], colRatios: [0.5, 0.25, 0.25] } };
    expect(cellRatiosFor(map, 'free', 3, 4)).toEqual({ rowRatios: [1 / 3, 1 / 3, 1 / 3], colRatios: [0.25, 0.25, 0.25, 0.25] });
    const fits = { 'free-1x2': { rowRatios: [1], colRatios: [0.4, 0.6] } };
    expect(cellRatiosFor(fits, 'free', 1, 2).colRatios).toEqual([0.4, 0.6]);
  });
});

describe('locateInTrack', () => {
  it.each([
    [300, { index: 0, f1: 0.5, f2: 0 }],
    [315, { index: 1, f1: 0, f2: 0.5 }],
    [150, { index: 0, f1: 0.25, f2: 0.25 }],
    [0, { index: 0, f1: 0, f2: 0.5 }],
    [700, { index: 1, f1: 0.5, f2: 0 }],
  ])('position %d on two tracks of 300 with a 20 px gap', (pos, hit) => {
    const got = locateInTrack(pos, [0.5, 0.5], 20, false, 620)!;
    expect(got.index).toBe(hit.index);
    expect(got.f1).toBeCloseTo(hit.f1, 9);
    expect(got.f2).toBeCloseTo(hit.f2, 9);
  });

  it('counts the outer gap and gives null when the gaps leave no space', () => {
    expect(locateInTrack(20, [1], 20, true, 100)).toEqual({ index: 0, f1: 0, f2: 1 });
    expect(locateInTrack(50, [0.5, 0.5], 50, true, 150)).toBeNull();
  });
});

describe('insets and radius', () => {
  it.each([
    [false, { left: 0, top: 0, right: 10, bottom: 10 }],
    [true, { left: 20, top: 20, right: 10, bottom: 10 }],
  ])('top-left tile insets with gap 20, outer gap %s', (outer, insets) => {
    expect(cellGapInsets({ isLeft: true, isTop: true, isRight: false, isBottom: false, gap: 20, includeSurroundingGap: outer })).toEqual(insets);
  });

  it('caps the radius at half the shortest cell side, 1 for a 1 px cell', () => {
    expect(maxCellRadius([{ x: 0, y: 0, width: 1, height: 500 }], 0, false, CANVAS)).toBe(1);
    expect(maxCellRadius([{ x: 0, y: 0, width: 401, height: 900 }], 0, false, CANVAS)).toBe(200);
    expect(maxCellRadius([], 0, false, { width: 700, height: 500 })).toBe(250);
  });

  it('takes split insets off before bounding the radius', () => {
    const cells = computeGridCells(400, 400, [0.5, 0.5], [0.5, 0.5], 's');
    expect(maxCellRadius(cells, 20, false, { width: 400, height: 400 })).toBe(100);
    expect(maxCellRadius(cells, 20, true, { width: 400, height: 400 })).toBe(95);
    expect(maxCellRadius(cells, 20, true, { width: 400, height: 400 }, true)).toBe(85);
  });

  it('cover-fits a 4000 × 3000 photo into a 300 × 300 cell as 400 × 300 at x −50', () => {
    expect(coverFitRect({ originalWidth: 4000, originalHeight: 3000 }, { width: 300, height: 300 })).toEqual({ x: -50, y: 0, width: 400, height: 300 });
    expect(coverFitRect({ width: 300, height: 600 }, { width: 300, height: 300 })).toEqual({ x: 0, y: -150, width: 300, height: 600 });
  });
});

describe('gap growth counts', () => {
  it.each([
    ['puzzle-8-3', 2, 2],
    ['puzzle-3-2', 1, 1],
    // Each column holds two cells although the column edges differ: one gap, not two.
    ['puzzle-4-5', 1, 1],
    ['puzzle-9-5', 3, 2],
    ['puzzle-2-1', 0, 1],
    ['grid-3x3', 2, 2],
  ] as const)('%s grows by %i gaps across and %i down', (id, h, v) => {
    expect(gapGrowthCounts(id, 3, 3)).toEqual({ horizontal: h, vertical: v });
  });

  it('puzzle-8-3 grown by its counts keeps the cells of its fullest rows', () => {
    const before = cellsOf('puzzle-8-3', 0, false);
    const after = cellsOf('puzzle-8-3', 30, false, { width: 960, height: 960 });
    for (let i = 0; i < 6; i++) expect([after[i].width, after[i].height]).toEqual([before[i].width, before[i].height]);
  });

  // Counting every distinct inner edge instead (the other rule one could
  // read for layouts) grows 15 of the 48 layouts more, e.g. puzzle-7-1 to
  // 1000 instead of 960 wide for a gap of 20: cells then swell by up to 40 px.
  it('no layout keeps its cells worse than by counting every distinct inner edge', () => {
    const distinct = (vs: number[]) => new Set(vs.map((v) => Math.round(v * 1e6))).size;
    const worst = (id: string, h: number, v: number) => {
      const before = cellsOf(id, 0, false, { width: 900, height: 900 });
      const after = cellsOf(id, 20, false, { width: 900 + 20 * h, height: 900 + 20 * v });
      return Math.max(...after.map((c, i) => Math.max(Math.abs(c.width - before[i].width), Math.abs(c.height - before[i].height))));
    };
    const layouts = collageTemplates.filter((t) => t.layout);
    for (const t of layouts) {
      const parts = t.layout!.parts;
      const edges = { h: distinct(parts.flatMap((p) => [p.x, p.x + p.width])) - 2, v: distinct(parts.flatMap((p) => [p.y, p.y + p.height])) - 2 };
      const ours = gapGrowthCounts(t.id, 3, 3);
      expect(worst(t.id, ours.horizontal, ours.vertical), t.id).toBeLessThanOrEqual(worst(t.id, edges.h, edges.v) + 1e-9);
    }
  });
});
