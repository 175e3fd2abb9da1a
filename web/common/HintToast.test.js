import { jsx as _jsx } from "react/jsx-runtime";
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { clampToastCentre, HintToast } from './HintToast';
describe('clampToastCentre', () => {
    it.each([
        ['centred toast stays put', 500, 200, 1000, 500],
        ['near the left edge: left edge lands 8 px inside', 5, 200, 1000, 108],
        ['near the right edge: right edge lands 8 px inside', 990, 200, 1000, 892],
        ['exactly at the lower bound', 108, 200, 1000, 108],
        ['wider than the window: window centre', 5, 990, 1000, 500],
    ])('%s', (_name, centre, width, win, expected) => {
        expect(clampToastCentre(centre, width, win)).toBe(expected);
    });
});
describe('HintToast', () => {
    afterEach(cleanup);
    it('draws nothing without a hint', () => {
        render(_jsx(HintToast, { hint: null }));
        expect(document.querySelector('.hint-toast')).toBeNull();
    });
    it('clamps a toast asked for at left 5 after measuring it', () => {
        const spy = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 120, height: 30 });
        try {
            render(_jsx(HintToast, { hint: { id: 1, text: '已复制' }, left: 5, top: 40 }));
            const toast = document.body.querySelector('.hint-toast');
            expect(toast.getAttribute('role')).toBe('status');
            expect(toast.getAttribute('aria-live')).toBe('polite');
            expect(toast.style.left).toBe('68px');
            expect(toast.style.top).toBe('40px');
        }
        finally {
            spy.mockRestore();
        }
    });
    it('runs the action and restarts the toast for a new id', () => {
        const onClick = vi.fn();
        const { rerender } = render(_jsx(HintToast, { hint: { id: 1, text: '已删除', action: { label: '撤销', onClick } } }));
        const first = document.querySelector('.hint-toast');
        fireEvent.click(document.querySelector('.hint-toast-action'));
        expect(onClick).toHaveBeenCalledTimes(1);
        rerender(_jsx(HintToast, { hint: { id: 2, text: '已删除' } }));
        const second = document.querySelector('.hint-toast');
        expect(second).not.toBe(first);
        expect(document.querySelector('.hint-toast-action')).toBeNull();
    });
});
