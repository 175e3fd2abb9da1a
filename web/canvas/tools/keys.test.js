// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { editKey, toolKey } from './keys';
import { applyAll, ctxOf, el, testBoard } from './testBoard';
const board = testBoard();
const key = (k, mods = {}) => ({ key: k, ctrl: false, meta: false, alt: false, shift: false, ...mods });
describe('tool keys', () => {
    it.each([
        { name: 'V selects', s: { tool: 'text' }, k: 'v', patch: { tool: 'select' } },
        { name: 'capital letters work too', s: {}, k: 'T', patch: { tool: 'text' } },
        { name: 'U chooses the annotation tool', s: {}, k: 'u', patch: { tool: 'annotation' } },
        { name: 'U again cycles point → box', s: { tool: 'annotation' }, k: 'u', patch: { annotationKind: 'box' } },
        { name: 'U cycles circle → point', s: { tool: 'annotation', annotationKind: 'circle' }, k: 'u', patch: { annotationKind: 'point' } },
        { name: 'M again cycles the shape', s: { tool: 'shape', shapeKind: 'triangle' }, k: 'm', patch: { shapeKind: 'line' } },
        { name: 'M cycles line → rect', s: { tool: 'shape', shapeKind: 'line' }, k: 'm', patch: { shapeKind: 'rect' } },
        { name: 'P connects', s: {}, k: 'p', patch: { tool: 'connect' } },
        { name: 'D dimensions', s: {}, k: 'd', patch: { tool: 'dimension' } },
    ])('$name', ({ s, k, patch }) => {
        expect(toolKey(ctxOf(board, s), key(k))).toMatchObject({ kind: 'tool', settings: patch });
    });
    it('modifiers leave tool keys alone', () => {
        expect(toolKey(ctxOf(board), key('v', { ctrl: true }))).toBeNull();
        expect(toolKey(ctxOf(board), key('m', { alt: true }))).toBeNull();
    });
    it('Escape clears every selection', () => {
        const out = toolKey(ctxOf(board, { selectedId: 'r1' }, { multi: ['r1'], connectorId: 'c1', mark: { imageId: 'img', markId: 'm1' } }), key('Escape'));
        expect(out).toMatchObject({ effect: { selectedId: null, stage: { multi: [], connectorId: null, mark: null } } });
    });
});
describe('edit keys', () => {
    it.each([
        { name: 'Ctrl+Z undoes', k: key('z', { ctrl: true }), kind: 'undo' },
        { name: 'Cmd+Shift+Z redoes', k: key('Z', { meta: true, shift: true }), kind: 'redo' },
        { name: 'Ctrl+Y redoes', k: key('y', { ctrl: true }), kind: 'redo' },
    ])('$name', ({ k, kind }) => {
        expect(editKey(ctxOf(board, { tool: 'text' }), k)).toEqual({ kind });
    });
    it('other Ctrl combinations are left alone', () => {
        expect(editKey(ctxOf(board), key('c', { ctrl: true }))).toBeNull();
    });
    it.each([
        { name: 'the multi-selection’s unlocked elements first', sel: { settings: { selectedId: 'txt' }, stage: { multi: ['r1', 'lk'], connectorId: 'c1' } }, ops: [{ type: 'deleteElements', ids: ['r1'] }] },
        { name: 'then the unlocked single selection', sel: { settings: { selectedId: 'txt' }, stage: { mark: { imageId: 'img', markId: 'm1' } } }, ops: [{ type: 'deleteElements', ids: ['txt'] }] },
        { name: 'then the mark', sel: { settings: { selectedId: 'lk' }, stage: { mark: { imageId: 'img', markId: 'm1' }, connectorId: 'c1' } }, ops: [{ type: 'deleteAnnotation', elementId: 'img', id: 'm1' }] },
        { name: 'then the connector', sel: { stage: { connectorId: 'c1' } }, ops: [{ type: 'deleteConnector', id: 'c1' }] },
        { name: 'a locked group survives', sel: { stage: { multi: ['lk'] } }, ops: null },
    ])('Delete takes $name', ({ sel, ops }) => {
        const out = editKey(ctxOf(board, sel.settings, sel.stage), key('Delete'));
        if (ops === null)
            expect(out).toBeNull();
        else
            expect(out).toMatchObject({ kind: 'edit', effect: { ops } });
    });
    it('Delete with another tool does nothing', () => {
        expect(editKey(ctxOf(board, { tool: 'text' }, { connectorId: 'c1' }), key('Delete'))).toBeNull();
    });
    it('arrow keys move by one screen pixel: 0.5 board units at zoom 2, ten with Shift', () => {
        const ctx = ctxOf(board, { selectedId: 'r1' }, { view: { ox: 0, oy: 0, zoom: 2 } });
        const one = editKey(ctx, key('ArrowRight'));
        const ten = editKey(ctx, key('ArrowUp', { shift: true }));
        expect(one).toMatchObject({ effect: { ops: [{ type: 'updateElement', id: 'r1', patch: { x: 0.5, y: 0 } }] } });
        expect(ten).toMatchObject({ effect: { ops: [{ type: 'updateElement', id: 'r1', patch: { x: 0, y: -5 } }] } });
    });
    it('arrow keys leave a locked single selection where it is', () => {
        expect(editKey(ctxOf(board, { selectedId: 'lk' }), key('ArrowLeft'))).toBeNull();
    });
    it('arrow keys keep a mark on its image, as the mouse does', () => {
        const turned = applyAll(board, [{ type: 'updateElement', id: 'img', patch: { rotation: 30 } }]);
        const arrows = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
        fc.assert(fc.property(fc.array(fc.tuple(fc.constantFrom(...arrows), fc.boolean()), { minLength: 1, maxLength: 60 }), (presses) => {
            let doc = turned;
            for (const [k, shift] of presses) {
                const out = editKey(ctxOf(doc, {}, { mark: { imageId: 'img', markId: 'm2' } }), key(k, { shift }));
                if (out?.kind === 'edit')
                    doc = applyAll(doc, out.effect.ops);
            }
            const m = el(doc, 'img').annotations[1];
            expect(m.x).toBeGreaterThanOrEqual(0);
            expect(m.x).toBeLessThanOrEqual(1);
            expect(m.y).toBeGreaterThanOrEqual(0);
            expect(m.y).toBeLessThanOrEqual(1);
        }), { numRuns: 80 });
    });
});
