import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { useWheelSlider, WHEEL_IDLE_MS } from './useWheelSlider';
function Panel({ onValue }) {
    const ref = useRef(null);
    const [value, setValue] = useState('100');
    useWheelSlider(ref);
    return (_jsxs("div", { ref: ref, children: [_jsx("input", { "data-testid": "slider", type: "range", min: "0", max: "360", value: value, onChange: (e) => {
                    setValue(e.target.value);
                    onValue(e.target.value);
                } }), _jsx("input", { "data-testid": "text", type: "text", defaultValue: "x" })] }));
}
function wheel(el, deltaY, extra = {}) {
    const e = new WheelEvent('wheel', { deltaY, deltaMode: 0, bubbles: true, cancelable: true, shiftKey: extra.shiftKey });
    if (extra.wheelDeltaY !== undefined)
        Object.defineProperty(e, 'wheelDeltaY', { value: extra.wheelDeltaY });
    act(() => {
        el.dispatchEvent(e);
    });
    return e;
}
describe('useWheelSlider', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => {
        cleanup();
        vi.useRealTimers();
    });
    it('steps a controlled slider through its onChange and stops the page scrolling', () => {
        const onValue = vi.fn();
        const { getByTestId } = render(_jsx(Panel, { onValue: onValue }));
        const slider = getByTestId('slider');
        const e = wheel(slider, 44, { wheelDeltaY: -120 });
        expect(e.defaultPrevented).toBe(true);
        expect(onValue).toHaveBeenLastCalledWith('90');
        expect(slider.value).toBe('90');
        wheel(slider, -44, { wheelDeltaY: 120, shiftKey: true });
        expect(onValue).toHaveBeenLastCalledWith('91');
    });
    it('leaves wheel events over other elements alone', () => {
        const onValue = vi.fn();
        const { getByTestId } = render(_jsx(Panel, { onValue: onValue }));
        const e = wheel(getByTestId('text'), 44, { wheelDeltaY: -120 });
        expect(e.defaultPrevented).toBe(false);
        expect(onValue).not.toHaveBeenCalled();
    });
    it.each([
        ['a pause longer than the idle time forgets a partial notch', WHEEL_IDLE_MS + 1, false],
        ['a shorter pause keeps it', WHEEL_IDLE_MS - 1, true],
    ])('%s', (_name, pause, moved) => {
        const onValue = vi.fn();
        const { getByTestId } = render(_jsx(Panel, { onValue: onValue }));
        const slider = getByTestId('slider');
        wheel(slider, -30);
        act(() => {
            vi.advanceTimersByTime(pause);
        });
        wheel(slider, -30);
        expect(onValue.mock.calls.length > 0).toBe(moved);
    });
    it('stops stepping once unmounted', () => {
        const onValue = vi.fn();
        const { getByTestId, unmount } = render(_jsx(Panel, { onValue: onValue }));
        const slider = getByTestId('slider');
        const container = slider.parentElement;
        unmount();
        // Put the old container back so a leaked listener would still fire.
        document.body.appendChild(container);
        const e = wheel(slider, 44, { wheelDeltaY: -120 });
        expect(e.defaultPrevented).toBe(false);
        container.remove();
    });
});
