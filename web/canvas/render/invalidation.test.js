// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyOp } from '../model/ops';
import { defaultConnectorStyle } from '../model/records';
import { board, connector, fakeText, recordingContext, shape } from '../testing/fixtures';
import { repaintRects, withTouchingConnectors } from './invalidation';
import { renderFreeCanvas } from './renderFreeCanvas';
import { squareGrid, TILE, tileKeysMeeting, tileRect } from './tiles';
const text = fakeText();
const ctx = { text, live: false, followCurve: false };
const NONE = new Set();
// A and B joined by c1 near the origin; C and D joined by c2 far away (tiles 5.. at scale 1).
const doc = board([shape('a'), shape('b', { y: 1100 }), shape('c', { x: 3000, y: 3000 }), shape('d', { x: 3600, y: 3000 })], [{ ...connector('c1', 'a', 'b'), from: { type: 'element', elementId: 'a', side: 'bottom' }, to: { type: 'element', elementId: 'b', side: 'top' } }, connector('c2', 'c', 'd')]);
const tiles = (rects) => (rects === 'all' ? 'all' : [...tileKeysMeeting(rects, squareGrid(1))].sort());
describe('repaintRects', () => {
    it('a move repaints the old and new tiles and its connectors tiles, nothing of the far pair', () => {
        const moved = applyOp(doc, { type: 'updateElement', id: 'a', patch: { x: 1100 } });
        const keys = tiles(repaintRects({ doc, exclude: NONE }, { doc: moved, exclude: NONE }, ctx));
        expect(keys).toContain('0,0');
        expect(keys).toContain('2,0');
        // c1 now runs from (1150, 50) down to (50, 1100): its path crosses the middle tiles.
        expect(keys).toContain('1,1');
        expect(keys.filter((k) => Number(k.split(',')[0]) >= 5)).toEqual([]);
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
            style: doc.connectors[0],
            mergeOutput: false,
            mergeInput: false,
        });
        const keys = tiles(repaintRects({ doc, exclude: NONE }, { doc: added, exclude: NONE }, ctx));
        // c1 ends on b's top side too: it moves from the middle to a quarter, so its tiles repaint.
        expect(keys).toContain('0,1');
    });
    it('a background change repaints everything', () => {
        expect(repaintRects({ doc, exclude: NONE }, { doc: { ...doc, bg: { kind: 'solid', color: '#ffffff' } }, exclude: NONE }, ctx)).toBe('all');
    });
});
describe('repaintRects against the drawing itself', () => {
    const measure = fakeText();
    const drawTile = (d, i, j) => {
        const { ctx, log } = recordingContext();
        const r = tileRect(i, j, squareGrid(1));
        renderFreeCanvas(ctx, d, { scale: 1, ox: r.x, oy: r.y, vpW: TILE, vpH: TILE, region: r, imgCache: new Map(), text: measure });
        return log.join('\n');
    };
    const arbBoard = fc
        .array(fc.record({ x: fc.integer({ min: 0, max: 1400 }), y: fc.integer({ min: 0, max: 1400 }), w: fc.integer({ min: 10, max: 300 }), h: fc.integer({ min: 10, max: 300 }), rotation: fc.constantFrom(0, 30) }), {
        minLength: 2,
        maxLength: 5,
    })
        .chain((boxes) => fc.record({
        boxes: fc.constant(boxes),
        links: fc.array(fc.tuple(fc.nat(boxes.length - 1), fc.nat(boxes.length - 1), fc.constantFrom('top', 'right', 'bottom', 'left'), fc.constantFrom('top', 'right', 'bottom', 'left')), { maxLength: 4 }),
        edit: fc.oneof(fc.record({ kind: fc.constant('move'), at: fc.nat(boxes.length - 1), dx: fc.integer({ min: -600, max: 600 }), dy: fc.integer({ min: -600, max: 600 }) }), fc.record({ kind: fc.constant('fill'), at: fc.nat(boxes.length - 1) }), fc.record({ kind: fc.constant('delete'), at: fc.nat(boxes.length - 1) }), fc.record({ kind: fc.constant('connect'), from: fc.nat(boxes.length - 1), to: fc.nat(boxes.length - 1) })),
    }));
    it('every tile whose drawing changes is repainted', () => {
        fc.assert(fc.property(arbBoard, ({ boxes, links, edit }) => {
            const ids = boxes.map((_, i) => `e${i}`);
            let before = board(boxes.map((b, i) => shape(ids[i], b)));
            links.forEach(([a, b, s1, s2], k) => {
                if (a !== b)
                    before = applyOp(before, { type: 'createConnector', id: `c${k}`, from: { type: 'element', elementId: ids[a], side: s1 }, to: { type: 'element', elementId: ids[b], side: s2 }, style: defaultConnectorStyle, mergeOutput: false, mergeInput: false });
            });
            const after = edit.kind === 'move'
                ? applyOp(before, { type: 'updateElement', id: ids[edit.at], patch: { x: boxes[edit.at].x + edit.dx, y: boxes[edit.at].y + edit.dy } })
                : edit.kind === 'fill'
                    ? applyOp(before, { type: 'updateElement', id: ids[edit.at], patch: { fillColor: '#ff00aa' } })
                    : edit.kind === 'delete'
                        ? applyOp(before, { type: 'deleteElements', ids: [ids[edit.at]] })
                        : applyOp(before, { type: 'createConnector', id: 'new', from: { type: 'element', elementId: ids[edit.from], side: 'bottom' }, to: { type: 'element', elementId: ids[edit.to], side: 'top' }, style: defaultConnectorStyle, mergeOutput: false, mergeInput: false });
            const rects = repaintRects({ doc: before, exclude: NONE }, { doc: after, exclude: NONE }, { text: measure, live: false, followCurve: false });
            if (rects === 'all')
                return;
            const keys = tileKeysMeeting(rects, squareGrid(1));
            for (let j = -1; j <= 4; j++)
                for (let i = -1; i <= 4; i++) {
                    if (drawTile(before, i, j) !== drawTile(after, i, j))
                        expect(keys.has(`${i},${j}`), `tile ${i},${j} changed but was not repainted`).toBe(true);
                }
        }), { numRuns: 150 });
    });
});
