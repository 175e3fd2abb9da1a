import { useEffect } from 'react';
import { applyWheel } from './wheelStep';
/** A pause this long forgets a partial notch. */
export const WHEEL_IDLE_MS = 150;
/**
 * Turning the wheel over any range slider inside the container steps the
 * slider instead of scrolling the page. The slider's owner sees an ordinary
 * "input" event, exactly as if the thumb had been dragged.
 */
export function useWheelSlider(containerRef) {
    useEffect(() => {
        const container = containerRef.current;
        if (!container)
            return undefined;
        let accumulator = 0;
        let timer = null;
        const onWheel = (e) => {
            const target = e.target;
            if (!(target instanceof HTMLInputElement) || target.type !== 'range')
                return;
            e.preventDefault();
            const input = {
                deltaY: e.deltaY,
                deltaMode: e.deltaMode,
                wheelDeltaY: e.wheelDeltaY,
                shiftKey: e.shiftKey,
                ctrlKey: e.ctrlKey,
                metaKey: e.metaKey,
            };
            const result = applyWheel({
                min: target.getAttribute('min') ?? '',
                max: target.getAttribute('max') ?? '',
                step: target.getAttribute('step') ?? '',
                value: target.value,
            }, input, accumulator);
            accumulator = result.accumulator;
            if (timer !== null)
                clearTimeout(timer);
            timer = setTimeout(() => {
                accumulator = 0;
                timer = null;
            }, WHEEL_IDLE_MS);
            if (result.value !== null) {
                setNativeValue(target, String(result.value));
                target.dispatchEvent(new Event('input', { bubbles: true }));
            }
        };
        // Not passive: the page must not scroll under a slider being stepped.
        container.addEventListener('wheel', onWheel, { passive: false });
        return () => {
            container.removeEventListener('wheel', onWheel);
            if (timer !== null)
                clearTimeout(timer);
            accumulator = 0;
        };
    }, [containerRef]);
}
/**
 * React tracks an input's last value through the element's own setter; going
 * through the prototype's setter makes the dispatched "input" event reach the
 * slider's onChange handler.
 */
function setNativeValue(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
    if (setter)
        setter.call(input, value);
    else
        input.value = value;
}
