// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { applyOp } from '../model/ops';
import { board, connector, fakeText, shape } from '../testing/fixtures';
import { repaintRects, withTouchingConnectors } from './invalidation';
import { tileKeysMeeting } from './tiles';

const text = fakeText();
const ctx = { text, live: false, followCurve: false };
const NONE = new Set<string>();

// A and B joined by c1 near the origin; C and D joined by c2 far away (tiles 5.. at scale 1).
const doc = board(
  [shape('a'), shape('b', { y: 1100 }), shape('c', { x: 3000, y: 3000 }), shape('d', { x: 3600, y: 3000 })],
  [{ ...connector('c1', 'a', 'b'), from: { type: 'element', elementId: 'a', side: 'bottom' }, to: { type: 'element', elementId: 'b', side: 'top' } }, connector('c2', 'c', 'd')],
);

const tiles = (rects: ReturnType<typeof repaintRects>) => (rects === 'all' ? 'all' : [...tileKeysMeeting(rects, 1)].sort());

describe('repaintRects', () => {
  it('a move repaints the old and new tiles and its connectors tiles, nothing of the far pair', () => {
    const moved = applyOp(doc, { type: 'updateElement', id: 'a', patch: { x: 1100 } });
    const keys = tiles(repaintRects({ doc, exclude: NONE }, { doc: moved, exclude: NONE }, ctx));
    expect(keys).toContain('0,0');
    expect(keys).toContain('2,0');
    // c1 now runs from (1150, 50) down to (50, 1100): its path crosses the middle tiles.
    expect(keys).toContain('1,1');
    expect((keys as string[]).filter((k) => Number(k.split(',')[0]) >= 5)).toEqual([]);
  });

  it('repaints nothing when nothing changed', () => {
    expect(repaintRects({ doc, exclude: NONE }, { doc, exclude: NONE }, ctx)).toEqual([]);
  });

  it('a gesture repaints once when its elements leave the tiles, then nothing while they move', () => {
    const moving = withTouchingConnectors(doc, new Set(['a']));
    expect(moving).toEqual(new Set(['a', 'c1']));
    const start = tiles(repaintRects({ doc, exclude: NONE }, { doc, exclude: moving }, ctx));
    expect(start).toContain('0,0');
    const moved = applyOp(doc, { type: 'updateElement', id: 'a', patch: { x: 1100 } });
    expect(repaintRects({ doc, exclude: moving }, { doc: moved, exclude: moving }, ctx)).toEqual([]);
  });

  it('a new connector repaints the connectors sharing its sides (their ends spread)', () => {
    const added = applyOp(doc, {
      type: 'createConnector',
      id: 'c3',
      from: { type: 'element', elementId: 'c', side: 'right' },
      to: { type: 'element', elementId: 'b', side: 'top' },
      style: doc.connectors[0]!,
      mergeOutput: false,
      mergeInput: false,
    });
    const keys = tiles(repaintRects({ doc, exclude: NONE }, { doc: added, exclude: NONE }, ctx)) as string[];
    // c1 ends on b's top side too: it moves from the middle to a quarter, so its tiles repaint.
    expect(keys).toContain('0,1');
  });

  it('a background change repaints everything', () => {
    expect(repaintRects({ doc, exclude: NONE }, { doc: { ...doc, bg: { kind: 'solid', color: '#ffffff' } }, exclude: NONE }, ctx)).toBe('all');
  });
});
