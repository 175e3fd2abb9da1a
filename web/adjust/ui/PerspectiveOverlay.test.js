import { jsx as _jsx } from "react/jsx-runtime";
import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { identityCorners } from '../engine/config';
import { PerspectiveOverlay } from './PerspectiveOverlay';
const setup = (spaceHeld = false) => {
    const onChange = vi.fn();
    const { container } = render(_jsx(PerspectiveOverlay, { left: 5, top: 6, width: 200, height: 100, scale: 2, srcWidth: 100, srcHeight: 50, corners: identityCorners, spaceHeld: spaceHeld, onChange: onChange }));
    return { onChange, container };
};
describe('PerspectiveOverlay', () => {
    it('draws the frame through the corners in source units, tl tr br bl', () => {
        const { container } = setup();
        expect(container.querySelector('polygon.persp-frame').getAttribute('points')).toBe('0,0 100,0 100,50 0,50');
        expect(container.querySelectorAll('.persp-handle-hit')).toHaveLength(4);
    });
    it('moves one corner by the pointer distance over zoom × source size, unclamped', () => {
        const { onChange, container } = setup();
        const hit = container.querySelector('.persp-handle-br');
        const down = fireEvent.mouseDown(hit, { clientX: 100, clientY: 100, buttons: 1 });
        expect(down).toBe(false); // default prevented: the preview does not start panning
        fireEvent.mouseMove(document, { clientX: 120, clientY: 140, buttons: 1 });
        expect(onChange).toHaveBeenLastCalledWith({ ...identityCorners, br: { x: 1.1, y: 1.4 } });
        fireEvent.mouseUp(document);
        fireEvent.mouseMove(document, { clientX: 0, clientY: 0, buttons: 1 });
        expect(onChange).toHaveBeenCalledTimes(1);
    });
    it.each([
        ['Space held (the preview pans)', true, 1],
        ['the button released without a mouseup', false, 0],
    ])('does not drag with %s', (_l, space, buttons) => {
        const { onChange, container } = setup(space);
        fireEvent.mouseDown(container.querySelector('.persp-handle-tl'), { clientX: 0, clientY: 0, buttons: 1 });
        fireEvent.mouseMove(document, { clientX: 30, clientY: 30, buttons });
        fireEvent.mouseMove(document, { clientX: 40, clientY: 40, buttons: 1 });
        expect(onChange).not.toHaveBeenCalled();
    });
});
