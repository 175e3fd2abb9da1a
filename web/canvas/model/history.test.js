// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { libraryCleanup, emptyCleanupMemory } from './cleanup';
import { History } from './history';
function clocked() {
    let t = 0;
    const history = new History({ now: () => t });
    return { history, at: (ms) => (t = ms) };
}
const move = (x) => ({ type: 'updateElement', id: 's', patch: { x } });
const addShape = { type: 'addShape', id: 's', shapeKind: 'rect', cx: 0, cy: 0, w: 10, h: 10 };
const undoAll = (h) => {
    let n = 0;
    while (h.canUndo) {
        h.undo();
        n++;
    }
    return n;
};
describe('History', () => {
    it('folds commits within 600 ms of a burst’s first commit into one step', () => {
        const { history, at } = clocked();
        at(-10_000);
        history.apply(addShape);
        const start = history.doc;
        for (let i = 0; i < 10; i++) {
            at(i * 100);
            history.apply(move(i + 1));
        }
        history.undo();
        expect(history.doc.elements[0]).toMatchObject({ x: 7 });
        history.undo();
        expect(history.doc).toBe(start);
    });
    it('keeps the last 50 documents', () => {
        const { history, at } = clocked();
        history.apply(addShape);
        for (let i = 1; i <= 60; i++) {
            at(i * 700);
            history.apply(move(i));
        }
        expect(undoAll(history)).toBe(50);
        expect(history.doc.elements[0]).toMatchObject({ x: 10 });
    });
    it('ends the burst on undo and redo, so the next commit is its own step', () => {
        const { history, at } = clocked();
        history.apply(addShape);
        at(100);
        history.apply(move(1));
        history.undo();
        expect(history.doc.elements).toEqual([]);
        history.redo();
        at(150);
        history.apply(move(2));
        history.undo();
        expect(history.doc.elements[0]).toMatchObject({ x: 1 });
    });
    it('adds no step for an edit that changes nothing', () => {
        const { history, at } = clocked();
        history.apply(addShape);
        at(5000);
        expect(history.apply(move(-5))).toBe(false);
        expect(history.apply({ type: 'deleteElements', ids: ['ghost'] })).toBe(false);
        expect(undoAll(history)).toBe(1);
    });
    it('clears the selection on undo, redo and clearing, and runs every listener despite a throwing one', () => {
        const logError = vi.fn();
        let t = 0;
        const history = new History({ now: () => t, logError });
        const calls = [];
        history.onDocReplaced(() => calls.push('first'));
        history.onDocReplaced(() => {
            throw new Error('boom');
        });
        const off = history.onDocReplaced(() => calls.push('third'));
        history.apply(addShape);
        history.setSelectedId('s');
        t = 1000;
        history.clearCanvas();
        expect(history.doc.elements).toEqual([]);
        expect(history.selectedId).toBeNull();
        history.undo();
        expect(history.doc.elements.map((e) => e.id)).toEqual(['s']);
        history.setSelectedId('s');
        history.redo();
        expect(history.selectedId).toBeNull();
        off();
        history.undo();
        expect(calls).toEqual(['first', 'third', 'first', 'third', 'first', 'third', 'first']);
        expect(logError).toHaveBeenCalledTimes(4);
        expect(logError.mock.calls[0][0]).toBe('[FreeCanvas] 文档替换回调出错:');
    });
    it('drops the selection when its element is deleted', () => {
        const history = new History({ now: () => 0 });
        history.apply(addShape);
        history.setSelectedId('s');
        history.apply({ type: 'deleteElements', ids: ['s'] });
        expect(history.selectedId).toBeNull();
    });
    it('keeps unchanged records identical across history entries', () => {
        let t = 0;
        const history = new History({ now: () => t });
        history.apply(addShape);
        history.apply({ ...addShape, id: 'other' });
        t = 1000;
        history.apply(move(40));
        const [before] = history.snapshot.past.slice(-1);
        expect(history.doc.elements[1]).toBe(before.elements[1]);
        expect(history.doc.elements[0]).not.toBe(before.elements[0]);
    });
});
describe('library clean-up', () => {
    const picture = (imageId) => ({ src: `blob:${imageId}`, imageId, naturalW: 10, naturalH: 10 });
    function board() {
        let t = 0;
        const history = new History({ now: () => (t += 1000) });
        let memory = emptyCleanupMemory();
        const run = (library) => {
            const out = libraryCleanup(history.doc, library, memory);
            memory = out.memory;
            if (out.remove.length)
                history.apply({ type: 'deleteElements', ids: out.remove });
        };
        return { history, run, ids: () => history.doc.elements.map((e) => e.id) };
    }
    it('removes copies of a removed photo but keeps the last one removed, even after another import', () => {
        const { history, run, ids } = board();
        history.apply({ type: 'addImage', id: 'e1', picture: picture('p1') });
        history.apply({ type: 'addImage', id: 'e2', picture: picture('p2') });
        history.apply({ type: 'addImage', id: 'pasted', picture: picture('') });
        run(['p1', 'p2']);
        expect(ids()).toEqual(['e1', 'e2', 'pasted']);
        run(['p2']);
        expect(ids()).toEqual(['e2', 'pasted']);
        run([]);
        expect(ids()).toEqual(['e2', 'pasted']);
        run(['p3']);
        expect(ids()).toEqual(['e2', 'pasted']);
        history.apply({ type: 'addImage', id: 'e3', picture: picture('p3') });
        run(['p3']);
        expect(ids()).toEqual(['e2', 'pasted', 'e3']);
    });
    it('lets an undo bring a removed copy back until the next change', () => {
        const { history, run, ids } = board();
        history.apply({ type: 'addImage', id: 'e1', picture: picture('p1') });
        history.apply({ type: 'addImage', id: 'e2', picture: picture('p2') });
        run(['p2']);
        expect(ids()).toEqual(['e2']);
        history.undo();
        run(['p2']);
        expect(ids()).toEqual(['e1', 'e2']);
        history.apply({ type: 'addShape', id: 's', shapeKind: 'rect', cx: 0, cy: 0, w: 10, h: 10 });
        run(['p2']);
        expect(ids()).toEqual(['e2', 's']);
    });
});
