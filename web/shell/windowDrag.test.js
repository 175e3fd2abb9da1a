import { afterEach, describe, expect, it, vi } from 'vitest';
import { pressStartsDrag, trackTitleDrag } from './windowDrag';
const move = (x, y) => Object.assign(new Event('pointermove'), { clientX: x, clientY: y });
describe('trackTitleDrag', () => {
    it.each([
        ['4 px right and 4 px down', [[104, 54]], false],
        ['5 px right', [[105, 50]], true],
        ['5 px up', [[100, 45]], true],
        ['5 px left', [[95, 50]], true],
        ['creeping up to 4 px, then 5', [[101, 51], [103, 53], [104, 54], [104, 55]], true],
    ])('%s', (_name, moves, drags) => {
        const target = new EventTarget();
        const start = vi.fn();
        trackTitleDrag({ x: 100, y: 50 }, target, start);
        for (const [x, y] of moves)
            target.dispatchEvent(move(x, y));
        expect(start).toHaveBeenCalledTimes(drags ? 1 : 0);
    });
    it('starts the drag only once however far the pointer goes', () => {
        const target = new EventTarget();
        const start = vi.fn();
        trackTitleDrag({ x: 0, y: 0 }, target, start);
        target.dispatchEvent(move(10, 0));
        target.dispatchEvent(move(40, 30));
        expect(start).toHaveBeenCalledTimes(1);
    });
    it.each(['pointerup', 'pointercancel'])('%s ends the press without dragging', (type) => {
        const target = new EventTarget();
        const start = vi.fn();
        trackTitleDrag({ x: 0, y: 0 }, target, start);
        target.dispatchEvent(new Event(type));
        target.dispatchEvent(move(50, 50));
        expect(start).not.toHaveBeenCalled();
    });
});
describe('pressStartsDrag', () => {
    afterEach(() => {
        document.body.innerHTML = '';
    });
    it.each([
        ['the title text', '.tb-app-title', 0, true],
        ['the empty spacer', '.tb-spacer', 0, true],
        ['a menu trigger label', '.tb-dd-trigger span', 0, false],
        ['an open menu panel', '.tb-dd-panel button', 0, false],
        ['the right button', '.tb-app-title', 2, false],
    ])('a press on %s', (_name, selector, button, expected) => {
        document.body.innerHTML = `
      <div class="tb-left-section">
        <span class="tb-app-title">Velmora</span>
        <button class="tb-dd-trigger"><span>关于</span></button>
        <div class="tb-dd-panel"><button>x</button></div>
        <div class="tb-spacer"></div>
      </div>`;
        const section = document.querySelector('.tb-left-section');
        expect(pressStartsDrag({ button, target: document.querySelector(selector) }, section)).toBe(expected);
    });
    it('ignores presses that only bubbled through the section (a portal outside it)', () => {
        document.body.innerHTML = '<div class="tb-left-section"></div><div id="elsewhere"></div>';
        const section = document.querySelector('.tb-left-section');
        expect(pressStartsDrag({ button: 0, target: document.getElementById('elsewhere') }, section)).toBe(false);
    });
});
