import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ViewStore } from '../stage/viewStore';
import { FreeCanvasStore } from '../store';
import { fakeText } from '../testing/fixtures';
import { StageInput } from './stageInput';
import { ToolStore } from './toolStore';
let frames = [];
beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (cb) => frames.push(cb));
    vi.stubGlobal('cancelAnimationFrame', (id) => {
        if (id > 0 && id <= frames.length)
            frames[id - 1] = () => { };
    });
});
afterEach(() => vi.unstubAllGlobals());
const runFrame = () => {
    const due = frames;
    frames = [];
    for (const cb of due)
        cb(0);
};
function setup() {
    let t = 0;
    const store = new FreeCanvasStore({ now: () => t, text: fakeText() });
    const view = new ViewStore();
    view.set({ ox: 0, oy: 0, zoom: 1 });
    const tools = new ToolStore();
    tools.update({ size: { w: 800, h: 600 } });
    let draws = 0;
    const input = new StageInput({ store, view, tools, canvas: () => null, requestDraw: () => draws++, spaceHeld: () => false });
    const commits = vi.spyOn(store.history, 'commit');
    const ev = (x, y, shift = false) => ({ clientX: x, clientY: y, shiftKey: shift, button: 0, pointerId: 1, currentTarget: { setPointerCapture: () => { } } });
    return { store, view, tools, input, commits, ev, later: (ms) => (t += ms), draws: () => draws };
}
describe('StageInput', () => {
    it('moves are coalesced per frame: one commit for the latest point', () => {
        const { store, input, commits, ev } = setup();
        const id = store.addShapeAt('rect', 100, 100, 100, 100);
        store.setSelectedId(null);
        commits.mockClear();
        input.pointerDown(ev(100, 100));
        input.pointerMove(ev(120, 100));
        input.pointerMove(ev(140, 130));
        input.pointerMove(ev(160, 150));
        expect(commits).not.toHaveBeenCalled();
        runFrame();
        expect(commits).toHaveBeenCalledTimes(1);
        expect(store.doc.elements.find((e) => e.id === id)).toMatchObject({ x: 110, y: 100 });
    });
    it('a release runs the move still waiting for its frame first', () => {
        const { store, input, ev } = setup();
        store.setTool('shape');
        input.pointerDown(ev(100, 100));
        input.pointerMove(ev(300, 200));
        input.pointerUp(ev(300, 200));
        expect(store.doc.elements).toHaveLength(1);
        expect(store.doc.elements[0]).toMatchObject({ x: 100, y: 100, w: 200, h: 100 });
        const before = store.doc;
        runFrame();
        expect(store.doc).toBe(before);
    });
    it('a drag of a group over many frames is one undo step', () => {
        const { store, input, ev, later } = setup();
        const a = store.addShapeAt('rect', 100, 100, 60, 60);
        const b = store.addShapeAt('rect', 300, 100, 60, 60);
        store.groupElements([a, b]);
        later(1000);
        input.pointerDown(ev(100, 100));
        for (let i = 1; i <= 10; i++) {
            later(40);
            input.pointerMove(ev(100 + 7 * i, 100 + 3 * i));
            runFrame();
        }
        input.pointerUp(ev(170, 130));
        expect(store.doc.elements.map((e) => [e.x, e.y])).toEqual([
            [140, 100],
            [340, 100],
        ]);
        store.undo();
        expect(store.doc.elements.map((e) => [e.x, e.y])).toEqual([
            [70, 70],
            [270, 70],
        ]);
    });
    it('a window mouse-up ends a drawing without adding it', () => {
        const { store, tools, input, ev } = setup();
        store.setTool('shape');
        input.pointerDown(ev(100, 100));
        input.pointerMove(ev(300, 200));
        runFrame();
        input.abandon();
        expect(tools.stage.gesture).toBeNull();
        input.pointerUp(ev(300, 200));
        expect(store.doc.elements).toHaveLength(0);
    });
    it('undo ends the gesture, the editing and every selection', () => {
        const { store, tools, input, ev } = setup();
        const unsubscribe = store.onDocReplaced(input.docReplaced);
        store.setTool('text');
        input.pointerDown(ev(100, 100));
        input.pointerUp(ev(100, 100));
        expect(tools.stage.editing?.value).toBe('');
        store.undo();
        expect(tools.stage).toMatchObject({ editing: null, gesture: null, multi: [], connectorId: null, mark: null });
        unsubscribe();
    });
    it('the first elements fit the view once, unless the user zoomed', () => {
        const { store, view, tools, input } = setup();
        const unsubscribe = store.subscribe(() => input.elementsChanged());
        store.addShapeAt('rect', 5000, 5000, 100, 100);
        const fitted = view.get();
        expect(fitted.ox + 800 / (2 * fitted.zoom)).toBeCloseTo(5000, 6);
        store.addShapeAt('rect', 0, 0, 100, 100);
        expect(view.get()).toEqual(fitted);
        store.clearCanvas();
        tools.setStage({ ...tools.stage, autoFit: { ...tools.stage.autoFit, adjusted: true } });
        view.set({ ox: 1, oy: 2, zoom: 3 });
        store.addShapeAt('rect', 100, 100, 100, 100);
        expect(view.get()).toEqual({ ox: 1, oy: 2, zoom: 3 });
        unsubscribe();
    });
    it('keys: tool keys are ignored while typing, arrows move the selection by a screen pixel', () => {
        const { store, input } = setup();
        const id = store.addShapeAt('rect', 100, 100, 100, 100);
        const key = (k, target = document.body) => {
            const e = new KeyboardEvent('keydown', { key: k, cancelable: true });
            Object.defineProperty(e, 'target', { value: target });
            input.keyDown(e);
            return e.defaultPrevented;
        };
        expect(key('t', document.createElement('input'))).toBe(false);
        expect(store.getSnapshot().tool).toBe('select');
        expect(key('ArrowRight')).toBe(true);
        expect(store.doc.elements.find((e) => e.id === id).x).toBe(51);
        expect(key('m')).toBe(true);
        expect(store.getSnapshot().tool).toBe('shape');
    });
});
