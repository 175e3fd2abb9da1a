// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { withGap } from '../ui/CanvasSettingsPanel';
import { applyTemplateState, cellsOf, dropOnCell, initialCollageState, moveToCell, placeSplit, setGridCount, settle, updateImage, type CollageState } from './state';

const photo = (id: string, w = 4000, h = 3000) => ({ id, name: `${id}.jpg`, url: `blob:${id}`, originalWidth: w, originalHeight: h, isExternalUrl: true });
const edit = (s: CollageState, f: (s: CollageState) => CollageState) => settle(s, f(s));

function withTwo(): CollageState {
  let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'puzzle-2-2'));
  s = edit(s, (x) => dropOnCell(x, photo('a'), 'layout-cell-0', 'i1').state);
  return edit(s, (x) => dropOnCell(x, photo('b', 1000, 3000), 'layout-cell-1', 'i2').state);
}

describe('collage state', () => {
  it('switching within the group keeps size and gap but not the photos; another group resets both', () => {
    let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'puzzle-3-2'));
    s = edit(s, (x) => ({ ...x, canvasSize: { width: 1200, height: 1000 }, gap: 20 }));
    s = edit(s, (x) => dropOnCell(x, photo('a'), 'layout-cell-0', 'i1').state);
    s = edit(s, (x) => applyTemplateState(x, 'puzzle-6-4'));
    expect([s.canvasSize, s.gap, s.images]).toEqual([{ width: 1200, height: 1000 }, 20, []]);
    s = edit(s, (x) => applyTemplateState(x, 'split-3x3'));
    expect([s.canvasSize, s.gap]).toEqual([{ width: 900, height: 900 }, 0]);
  });

  it('a second photo dropped on a filled cell replaces the first; a placed photo dragged on a filled cell swaps', () => {
    let s = withTwo();
    const replaced = dropOnCell(s, photo('c'), 'layout-cell-0', 'i3');
    expect(replaced.removed.map((i) => i.id)).toEqual(['i1']);
    s = edit(s, (x) => moveToCell(x, 'i1', 'layout-cell-0', 'layout-cell-1').state);
    expect(s.images.map((i) => [i.id, i.cellId])).toEqual([
      ['i1', 'layout-cell-1'],
      ['i2', 'layout-cell-0'],
    ]);
    // Each re-fitted to its new cell (450 × 900): the tall photo now fills the width.
    expect(s.images[1]).toMatchObject({ x: 0, width: 450, height: 1350 });
  });

  it('a gap change re-fits every photo, dropping offsets set by hand', () => {
    let s = edit(withTwo(), (x) => updateImage(x, 'i1', { x: 37, y: 11 }));
    s = edit(s, (x) => withGap(x, 20));
    const cell = cellsOf(s)[0];
    expect(s.canvasSize).toEqual({ width: 920, height: 920 });
    expect(s.images[0]).toMatchObject({ y: 0, height: cell.height });
    expect(s.images[0].x).toBeCloseTo((cell.width - (cell.height * 4) / 3) / 2, 9);
  });

  it('the radius is lowered to the bound as soon as the cells shrink', () => {
    let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'puzzle-2-2'));
    s = edit(s, (x) => ({ ...x, canvasSize: { width: 1600, height: 1600 }, cellBorderRadius: 300 }));
    expect(s.cellBorderRadius).toBe(300);
    s = edit(s, (x) => ({ ...x, canvasSize: { width: 800, height: 800 } }));
    expect(s.cellBorderRadius).toBe(200);
  });

  it.each([
    [4000, 3000, { width: 4000, height: 3000 }],
    [12, 12, { width: 900, height: 900 }],
  ])('a %i × %i photo on split-3x3 sets the canvas to %o and fills it', (w, h, canvas) => {
    let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'split-3x3'));
    s = edit(s, (x) => placeSplit(x, photo('a', w, h), { width: w, height: h }, 'p'));
    expect(s.canvasSize).toEqual(canvas);
    expect(s.images).toHaveLength(1);
    expect(s.images[0]).toMatchObject({ x: 0, y: 0, ...canvas });
    expect(Math.floor(cellsOf(s)[0].width)).toBe(Math.floor(canvas.width / 3));
  });

  it('typing 7 rows on split-3x3 switches to split-free with 7 × 3, keeping the photo; 12 gives 10', () => {
    let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'split-3x3'));
    s = edit(s, (x) => placeSplit(x, photo('a'), { width: 4000, height: 3000 }, 'p'));
    s = edit(s, (x) => setGridCount(x, 'rows', 7));
    expect([s.currentTemplate, s.gridRows, s.gridCols, s.images.length]).toEqual(['split-free', 7, 3, 1]);
    expect(s.freeGridMap['split-free']).toEqual({ rows: 7, cols: 3 });
    expect(edit(s, (x) => setGridCount(x, 'rows', 12)).gridRows).toBe(10);
  });

  it.each([
    ['jpg', 10, false, 'png'],
    ['png', 0, false, 'jpg'],
    ['jpg', 0, true, 'png'],
    ['webp', 10, false, 'webp'],
    ['webp', 0, true, 'webp'],
    ['webp', 0, false, 'webp'],
  ] as const)('a split exporting %s with radius %d, circle %s exports %s', (format, radius, circle, expected) => {
    let s = edit(initialCollageState(), (x) => applyTemplateState(x, 'split-2x2'));
    s = edit(s, (x) => placeSplit(x, photo('a'), { width: 4000, height: 3000 }, 'p'));
    s = edit(s, (x) => ({ ...x, exportFormat: format }));
    expect(edit(s, (x) => ({ ...x, cellBorderRadius: radius, isCircleMode: circle })).exportFormat).toBe(expected);
  });
});
