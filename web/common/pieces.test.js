import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { SegToggle } from './SegToggle';
import { CanvasEmptyState } from './CanvasEmptyState';
import { HelpTooltip } from './HelpTooltip';
afterEach(cleanup);
describe('SegToggle', () => {
    it('marks the current option and reports clicks, the current one included', () => {
        const onChange = vi.fn();
        const { getAllByRole } = render(_jsx(SegToggle, { value: "b", options: [
                { value: 'a', label: 'A', title: '甲' },
                { value: 'b', label: 'B' },
            ], onChange: onChange }));
        const [a, b] = getAllByRole('button');
        expect(a.className).toBe('seg-toggle-btn');
        expect(a.title).toBe('甲');
        expect(b.className).toBe('seg-toggle-btn active');
        fireEvent.click(b);
        fireEvent.click(a);
        expect(onChange.mock.calls).toEqual([['b'], ['a']]);
    });
});
describe('CanvasEmptyState', () => {
    it('a plain guide replaces the whole card', () => {
        const { container } = render(_jsx(CanvasEmptyState, { title: "\u6682\u65E0\u56FE\u7247\u9884\u89C8", plainGuide: _jsx("span", { children: "\u62D6\u5165\u56FE\u7247" }) }));
        expect(container.querySelector('.canvas-empty')).toBeNull();
        expect(container.querySelector('.canvas-empty-plain')?.textContent).toBe('拖入图片');
    });
    it('omits the parts that are not given', () => {
        const { container } = render(_jsx(CanvasEmptyState, { subtitle: "\u8BF7\u5148\u9009\u62E9\u56FE\u7247", hints: [] }));
        expect(container.querySelector('.canvas-empty-title')).toBeNull();
        expect(container.querySelector('.canvas-empty-sub')?.textContent).toBe('请先选择图片');
        expect(container.querySelector('.canvas-empty-hints')).toBeNull();
    });
});
describe('HelpTooltip', () => {
    it('shows below the icon, shifted by the arrow offset, in one shared overlay', () => {
        const spy = vi
            .spyOn(HTMLElement.prototype, 'getBoundingClientRect')
            .mockReturnValue({ left: 500, top: 50, bottom: 62, width: 12, height: 12, right: 512 });
        try {
            const { getAllByLabelText } = render(_jsxs(_Fragment, { children: [_jsx(HelpTooltip, { title: "\u7FBD\u5316", arrowOffset: 20, children: _jsx("span", { children: "\u8BF4\u660E" }) }), _jsx(HelpTooltip, { title: "\u7B2C\u4E8C\u4E2A" })] }));
            const [icon, other] = getAllByLabelText('帮助提示');
            fireEvent.mouseEnter(icon);
            const tip = document.querySelector('.help-tooltip.help-tooltip-visible');
            expect(tip.style.top).toBe('68px');
            expect(tip.style.left).toBe('486px');
            expect(tip.style.getPropertyValue('--arrow-offset')).toBe('20px');
            expect(tip.querySelector('.tooltip-title')?.textContent).toBe('羽化');
            const overlay = tip.parentElement;
            expect(overlay.parentElement).toBe(document.body);
            expect(overlay.style.pointerEvents).toBe('none');
            fireEvent.mouseLeave(icon);
            expect(document.querySelector('.help-tooltip')).toBeNull();
            fireEvent.mouseEnter(other);
            expect(document.querySelector('.help-tooltip').parentElement).toBe(overlay);
        }
        finally {
            spy.mockRestore();
        }
    });
});
