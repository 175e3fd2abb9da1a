// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyOp, isLocked, lineEndpoints, rotatedBounds, roughMeasure } from '../model';
import { abandonGesture, dragMove } from './drag';
import { decidePress } from './press';
import { dragRelease } from './release';
import { applyAll, at, ctxOf, el, testBoard } from './testBoard';
const board = testBoard();
/** Press, move through the points and release at the last, committing every move's edits as the stage does. */
function gesture(points, settings = {}, stage = {}, shift = false) {
    let ctx = ctxOf(board, settings, stage);
    const [first, ...rest] = points;
    const pressed = decidePress(ctx, at(first[0], first[1], { shift }));
    let doc = applyAll(ctx.doc, pressed.ops);
    let selectedId = 'selectedId' in pressed ? pressed.selectedId : ctx.settings.selectedId;
    ctx = { ...ctx, doc, stage: pressed.stage, settings: { ...ctx.settings, selectedId } };
    for (const [x, y] of rest) {
        const moved = dragMove(ctx, at(x, y, { shift }));
        doc = applyAll(ctx.doc, moved.ops);
        ctx = { ...ctx, doc, stage: moved.stage };
    }
    const last = points[points.length - 1];
    const released = dragRelease(ctx, at(last[0], last[1], { shift }));
    doc = applyAll(ctx.doc, released.ops);
    if ('selectedId' in released)
        selectedId = released.selectedId;
    return { doc, stage: released.stage, selectedId, released, beforeRelease: ctx.stage };
}
const added = (doc) => doc.elements.filter((e) => !board.elements.some((b) => b.id === e.id));
describe('drawing on release', () => {
    it.each([
        { name: 'a rectangle click adds nothing', settings: { tool: 'shape' }, pts: [[2000, 2000], [2000, 2000]], shift: false, box: null },
        { name: 'a rectangle drag adds that box', settings: { tool: 'shape' }, pts: [[2000, 2000], [2100, 2040]], shift: false, box: { x: 2000, y: 2000, w: 100, h: 40 } },
        { name: 'Shift draws a square of the smaller offset, keeping the signs', settings: { tool: 'shape' }, pts: [[2000, 2000], [1900, 2040]], shift: true, box: { x: 1960, y: 2000, w: 40, h: 40 } },
        { name: 'a text click gives a 200 × 40 box', settings: { tool: 'text' }, pts: [[2000, 2000], [2003, 2002]], shift: false, box: { x: 1900, y: 1980, w: 200, h: 40 } },
        { name: 'a text drag gives its rectangle', settings: { tool: 'text' }, pts: [[2000, 2000], [2300, 2100]], shift: false, box: { x: 2000, y: 2000, w: 300, h: 100 } },
        { name: 'a dimension click adds nothing', settings: { tool: 'dimension' }, pts: [[2000, 2000], [2005, 2005]], shift: false, box: null },
        { name: 'a short line adds nothing', settings: { tool: 'shape', shapeKind: 'line' }, pts: [[2000, 2000], [2006, 2007]], shift: false, box: null },
    ])('$name', ({ settings, pts, shift, box }) => {
        const out = gesture(pts, settings, {}, shift);
        const news = added(out.doc);
        if (!box) {
            expect(news).toEqual([]);
            return;
        }
        expect(news).toHaveLength(1);
        expect(news[0]).toMatchObject(box);
        expect(out.selectedId).toBe(news[0].id);
    });
    it('a new text box is edited with an empty value', () => {
        const out = gesture([[2000, 2000], [2000, 2000]], { tool: 'text' });
        expect(out.stage.editing).toEqual({ id: 'txt_new1', value: '', before: '' });
        expect(el(out.doc, 'txt_new1')).toMatchObject({ kind: 'text', content: '' });
    });
    it('Shift turns a line to the nearest 15°, keeping its length', () => {
        const out = gesture([[0, 1000], [100, 1020]], { tool: 'shape', shapeKind: 'line' }, {}, true);
        const line = added(out.doc)[0];
        expect(line.kind).toBe('line');
        expect(line.rotation).toBeCloseTo(15, 9);
        expect(line.w).toBeCloseTo(Math.hypot(100, 20), 9);
    });
    it('Shift keeps a dimension on its main axis', () => {
        const out = gesture([[0, 1000], [100, 1030]], { tool: 'dimension' }, {}, true);
        const dim = added(out.doc)[0];
        const { p0, p1 } = lineEndpoints(dim);
        expect([p0.y, p1.y]).toEqual([1000, 1000]);
        expect(dim.labelText).toBe('');
    });
    it('a mark span below 0.01 of the image adds nothing; a drag adds a box mark there', () => {
        const tiny = gesture([[50, 250], [51, 280]], { tool: 'annotation', annotationKind: 'box' });
        expect(el(tiny.doc, 'img').annotations).toHaveLength(2);
        const out = gesture([[20, 220], [60, 260]], { tool: 'annotation', annotationKind: 'box' });
        const mark = el(out.doc, 'img').annotations[2];
        expect(mark).toMatchObject({ kind: 'box', x: 0.2, y: 0.4 });
        expect(mark.w).toBeCloseTo(0.2, 9);
        expect(mark.h).toBeCloseTo(0.4, 9);
        expect(out.stage.mark).toEqual({ imageId: 'img', markId: mark.id });
    });
});
describe('moving', () => {
    it('a drag brings a left edge onto another element’s centre line and shows the guide', () => {
        // r2 starts at x 300; moving it by −246 puts its left edge at 54, 4 px from r1's centre line at 50.
        const ctxMoves = gesture([[340, 20], [200, 120], [94, 220]]);
        expect(el(ctxMoves.doc, 'r2').x).toBe(50);
        expect(ctxMoves.beforeRelease.guides.xs).toEqual([50]);
        expect(ctxMoves.stage.guides.xs).toEqual([]);
    });
    it('dragging a grouped element moves the group; a locked member stays', () => {
        const locked = applyOp(board, { type: 'updateElement', id: 'g2', patch: { locked: true } });
        const ctx = ctxOf(locked);
        const pressed = decidePress(ctx, at(630, 20));
        expect(pressed.stage.multi).toEqual(['g1', 'g2']);
        const moved = dragMove({ ...ctx, stage: pressed.stage }, at(630, 520));
        const doc = applyAll(locked, moved.ops);
        expect(el(doc, 'g1').y).toBe(500);
        expect(el(doc, 'g2')).toBe(el(locked, 'g2'));
    });
    it('a dimension end dragged past its other end gives length 20', () => {
        const out = gesture([[300, 700], [900, 700]], { selectedId: 'dim' });
        const dim = el(out.doc, 'dim');
        expect(dim.w).toBe(20);
        const { p0, p1 } = lineEndpoints(dim);
        expect(p1).toEqual({ x: 500, y: 700 });
        expect(p0.x).toBeCloseTo(480, 9);
    });
    it('a dimension label follows the pointer within 0.04..0.96 with its offset across', () => {
        const out = gesture([[400, 700], [1000, 730]], { selectedId: 'dim' });
        expect(el(out.doc, 'dim')).toMatchObject({ labelT: 0.96, labelOffset: 30 });
    });
    it('a mark dragged off its image stays on its edge', () => {
        const out = gesture([[100, 250], [900, -400]], {}, {});
        expect(el(out.doc, 'img').annotations[0]).toMatchObject({ x: 1, y: 0 });
    });
    it('resizing a box mark keeps its top-left corner', () => {
        const out = gesture([[120.75, 260.75], [140.75, 270.75]], {}, { mark: { imageId: 'img', markId: 'm1' } });
        const m = el(out.doc, 'img').annotations[0];
        expect(m.w).toBeCloseTo(0.3, 9);
        expect(m.h).toBeCloseTo(0.3, 9);
        expect((m.x - m.w / 2) * 200).toBeCloseTo(80, 9);
        expect((m.y - m.h / 2) * 100).toBeCloseTo(40, 9);
    });
    it('rotation is whole degrees and snaps near multiples of 15°', () => {
        // The rotate handle of r1 is its top-left corner; its centre is (50, 30).
        const angle = (deg) => {
            const a = Math.atan2(-30, -50) + (deg * Math.PI) / 180;
            const r = Math.hypot(50, 30);
            return [50 + r * Math.cos(a), 30 + r * Math.sin(a)];
        };
        expect(el(gesture([[0, 0], angle(31.3)], { selectedId: 'r1' }).doc, 'r1').rotation).toBe(31);
        expect(el(gesture([[0, 0], angle(44.1)], { selectedId: 'r1' }).doc, 'r1').rotation).toBe(45);
    });
    it('a group scaled from its frame corner grows about the frame’s top-left corner', () => {
        const out = gesture([[750, 60], [900, 120]], {}, { multi: ['g1', 'g2'] });
        // The frame runs from (600, 0) to (750, 60); the far corner moved from (750, 60) to (900, 120): factor 2.
        expect(el(out.doc, 'g1')).toMatchObject({ x: 600, y: 0, w: 120, h: 80 });
        expect(el(out.doc, 'g2').x).toBeCloseTo(600 + 110 * 2, 9);
    });
    it('panning moves the view by the pointer offset over the zoom and is not a user adjustment', () => {
        const out = gesture([[10, 10], [50, 30]], {}, { handMode: true, view: { ox: 0, oy: 0, zoom: 2 } });
        expect(out.stage.view).toEqual({ ox: -20, oy: -10, zoom: 2 });
        expect(out.stage.autoFit.adjusted).toBe(false);
    });
    it('a window mouse-up ends the gesture without its release effects', () => {
        const ctx = ctxOf(board, { tool: 'shape' });
        const pressed = decidePress(ctx, at(2000, 2000));
        const moved = dragMove({ ...ctx, stage: pressed.stage }, at(2200, 2200));
        const stage = abandonGesture(moved.stage);
        expect(stage.gesture).toBeNull();
        // Nothing was committed while drawing, and abandoning commits nothing either.
        expect(moved.ops).toEqual([]);
    });
});
describe('connecting', () => {
    it('a drag from an anchor to another element connects to its nearest side of the pointer’s corner', () => {
        const out = gesture([[110, 30], [250, 80], [290, 30]], { tool: 'connect' });
        const c = out.doc.connectors[out.doc.connectors.length - 1];
        expect(c).toMatchObject({ from: { elementId: 'r1', side: 'right' }, to: { elementId: 'r2', side: 'left' } });
        expect(out.stage.preview).toBeNull();
    });
    it('releasing on the start element connects nothing', () => {
        const out = gesture([[110, 30], [60, 30]], { tool: 'connect' });
        expect(out.doc.connectors).toHaveLength(1);
    });
});
describe('marquee', () => {
    it.each([
        { name: 'takes unlocked elements that strictly overlap, expanded to groups', from: [-10, -10], to: [660, 10], shift: false, prev: [], multi: ['r1', 'r2', 'g1', 'g2'], single: null },
        { name: 'a touching edge is not an overlap', from: [100, -10], to: [110, 100], shift: false, prev: [], multi: [], single: null },
        { name: 'one element becomes the single selection', from: [-10, -10], to: [10, 10], shift: false, prev: [], multi: ['r1'], single: 'r1' },
        { name: 'a locked element is never taken', from: [900, -10], to: [1000, 100], shift: false, prev: [], multi: [], single: null },
        { name: 'Shift adds the previous selection', from: [-10, -10], to: [10, 10], shift: true, prev: ['txt', 'lk'], multi: ['r1', 'txt'], single: null },
    ])('$name', ({ from, to, shift, prev, multi, single }) => {
        const out = gesture([from, to], {}, { multi: prev }, shift);
        expect(out.stage.multi).toEqual(multi);
        expect(out.selectedId).toBe(single);
    });
    it('a marquee under 4 px on both sides clears every selection', () => {
        const out = gesture([[3000, 3000], [3003, 3003]], { selectedId: 'r1' }, { multi: ['r1'], connectorId: 'c1' });
        expect(out.stage.multi).toEqual([]);
        expect(out.stage.connectorId).toBeNull();
        expect(out.selectedId).toBeNull();
    });
    it('whatever its corners, a marquee selects no locked element and only whole groups', () => {
        fc.assert(fc.property(fc.tuple(fc.integer({ min: -50, max: 1050 }), fc.integer({ min: -50, max: 800 }), fc.integer({ min: -50, max: 1050 }), fc.integer({ min: -50, max: 800 })), ([a, b, c, d]) => {
            const out = gesture([[a, b], [c, d]]);
            if (out.beforeRelease.gesture?.mode !== 'marquee')
                return;
            for (const id of out.stage.multi)
                expect(isLocked(out.doc, id)).toBe(false);
            expect(out.stage.multi.includes('g1')).toBe(out.stage.multi.includes('g2'));
            for (const id of out.stage.multi) {
                const r = rotatedBounds(el(out.doc, id), roughMeasure);
                if (id !== 'g1' && id !== 'g2')
                    expect(r.x < Math.max(a, c) && Math.min(a, c) < r.x + r.w).toBe(true);
            }
        }), { numRuns: 60 });
    });
});
