// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyOp, isLocked } from '../model';
import { decidePress } from './press';
import { HINT_MARKS_ON_IMAGES } from './state';
import { at, ctxOf, testBoard } from './testBoard';
const board = testBoard();
const rows = [
    { name: 'presses are ignored while a text is edited', stage: { editing: { id: 'txt', value: 'x', before: 'hello' } }, x: 50, y: 30, mode: null },
    { name: 'space held pans even over an element', space: true, x: 50, y: 30, mode: 'pan' },
    { name: 'hand mode pans', stage: { handMode: true }, x: 5000, y: 5000, mode: 'pan' },
    {
        name: 'the selected box mark resizes from its handle',
        stage: { mark: { imageId: 'img', markId: 'm1' } },
        x: 120 + 0.75,
        y: 260 + 0.75,
        mode: 'resizeAnn',
    },
    { name: 'a mark is selected and moved; element and multi cleared', settings: { selectedId: 'img' }, stage: { multi: ['img'] }, x: 100, y: 250, mode: 'moveAnn', selectedId: null, multi: [], mark: { imageId: 'img', markId: 'm1' } },
    { name: 'the selected dimension drags its end', settings: { selectedId: 'dim' }, x: 498, y: 701, mode: 'dimEnd' },
    { name: 'the selected dimension drags its label', settings: { selectedId: 'dim' }, x: 400, y: 700, mode: 'dragDimLabel' },
    { name: 'the selected line drags its end', settings: { selectedId: 'ln' }, x: 2, y: 702, mode: 'lineEnd' },
    { name: 'a whole group rotates from its frame corner', stage: { multi: ['g1', 'g2'] }, x: 601, y: 1, mode: 'groupRotate' },
    { name: 'a whole group scales from its far corner', stage: { multi: ['g1', 'g2'] }, x: 749, y: 59, mode: 'groupScale' },
    { name: 'the shape tool draws even over an element', settings: { tool: 'shape' }, x: 50, y: 30, mode: 'drawShape' },
    { name: 'the dimension tool draws', settings: { tool: 'dimension' }, x: 2000, y: 2000, mode: 'drawDim' },
    { name: 'the rotate handle of the selected element', settings: { selectedId: 'r1' }, x: 3, y: 3, mode: 'rotate' },
    { name: 'the resize handle of the selected element', settings: { selectedId: 'r1' }, x: 98, y: 58, mode: 'resize' },
    { name: 'a locked element shows no handles: a press on its corner moves nothing', settings: { selectedId: 'lk' }, stage: { multi: ['lk'] }, x: 926, y: 1, mode: null },
    { name: 'a connector label is selected and dragged', settings: { selectedId: 'r1' }, x: 200, y: 25, mode: 'dragLabel', selectedId: null, connectorId: 'c1' },
    { name: 'near a connector selects it without a drag', x: 150, y: 30, mode: null, selectedId: null, connectorId: 'c1' },
    { name: 'the annotation tool adds a point mark on an image', settings: { tool: 'annotation' }, x: 150, y: 275, mode: null, ops: ['addAnnotation'], mark: { imageId: 'img', markId: 'ann_new1' } },
    { name: 'the annotation tool draws a box on an image', settings: { tool: 'annotation', annotationKind: 'box' }, x: 150, y: 275, mode: 'drawAnn' },
    { name: 'the annotation tool refuses other elements', settings: { tool: 'annotation' }, x: 50, y: 30, mode: null, hint: HINT_MARKS_ON_IMAGES },
    { name: 'the annotation tool refuses the empty board', settings: { tool: 'annotation' }, x: 3000, y: 3000, mode: null, hint: HINT_MARKS_ON_IMAGES },
    { name: 'the text tool edits an unlocked text', settings: { tool: 'text' }, x: 100, y: 520, mode: null },
    { name: 'the text tool draws over another element', settings: { tool: 'text' }, x: 50, y: 30, mode: 'drawText' },
    { name: 'the text tool draws on the empty board', settings: { tool: 'text' }, x: 3000, y: 3000, mode: 'drawText' },
    { name: 'a click selects and moves one element', x: 50, y: 30, mode: 'move', selectedId: 'r1', multi: ['r1'] },
    { name: 'a grouped element selects its whole group', settings: { selectedId: 'r1' }, x: 630, y: 20, mode: 'moveMulti', selectedId: null, multi: ['g1', 'g2'] },
    { name: 'a locked element is selected but not moved', x: 950, y: 25, mode: null, selectedId: 'lk', multi: ['lk'] },
    { name: 'a press inside the multi-selection moves all of it', stage: { multi: ['r1', 'r2'] }, x: 340, y: 20, mode: 'moveMulti', multi: ['r1', 'r2'] },
    { name: 'the empty board starts a marquee and clears the selection', settings: { selectedId: 'r1' }, stage: { connectorId: 'c1' }, x: 3000, y: 3000, mode: 'marquee', selectedId: null, connectorId: null },
    { name: 'the connect tool does nothing on bare board', settings: { tool: 'connect' }, x: 3000, y: 3000, mode: null },
];
describe('decidePress', () => {
    it.each(rows)('$name', (row) => {
        const ctx = ctxOf(board, row.settings, row.stage);
        const out = decidePress(ctx, at(row.x, row.y, { shift: row.shift ?? false, spaceHeld: row.space ?? false }));
        expect(out.stage.gesture?.mode ?? null).toBe(row.mode);
        expect(out.capture ?? false).toBe(row.mode !== null);
        if ('selectedId' in row)
            expect(out.selectedId).toBe(row.selectedId);
        if (row.multi)
            expect(out.stage.multi).toEqual(row.multi);
        if ('connectorId' in row)
            expect(out.stage.connectorId).toBe(row.connectorId);
        if (row.mark)
            expect(out.stage.mark).toEqual(row.mark);
        expect(out.ops.map((o) => o.type)).toEqual(row.ops ?? []);
        expect(out.hint).toBe(row.hint);
    });
    it('a missing mark size counts as twice the radius when the mark has one', () => {
        const doc = applyOp(board, { type: 'updateAnnotation', elementId: 'img', id: 'm1', patch: { kind: 'circle', w: undefined, h: undefined, r: 0.15 } });
        // A radius of 0.15 of the image's shorter side (100) draws a 30 × 30 circle.
        const handle = decidePress(ctxOf(doc, {}, { mark: { imageId: 'img', markId: 'm1' } }), at(100 + 15.75, 250 + 15.75));
        expect(handle.stage.gesture).toMatchObject({ mode: 'resizeAnn', w: 0.3, h: 0.3 });
    });
    it('the connect tool starts from the nearest anchor of the hovered corner', () => {
        // r1's right anchor sits 10 outside its right edge, at mid height.
        const out = decidePress(ctxOf(board, { tool: 'connect' }), at(110, 30));
        expect(out.stage.gesture).toMatchObject({ mode: 'connect', from: { type: 'element', elementId: 'r1', side: 'right' } });
        expect(out.selectedId).toBe('r1');
    });
    it('a mark anchor wins over an element anchor only when strictly nearer', () => {
        const out = decidePress(ctxOf(board, { tool: 'connect' }), at(20, 220));
        expect(out.stage.gesture).toMatchObject({ mode: 'connect', from: { type: 'annotation', imageElementId: 'img', annotationId: 'm2' } });
    });
    it('no press ever starts a move of a locked element', () => {
        const doc = board;
        fc.assert(fc.property(fc.double({ min: -50, max: 1100, noNaN: true }), fc.double({ min: -50, max: 800, noNaN: true }), fc.boolean(), (x, y, grouped) => {
            const out = decidePress(ctxOf(doc, {}, grouped ? { multi: ['g1', 'g2'] } : {}), at(x, y));
            const g = out.stage.gesture;
            if (g && (g.mode === 'move' || g.mode === 'moveMulti'))
                expect(g.items.some((e) => isLocked(doc, e.id))).toBe(false);
        }));
    });
});
