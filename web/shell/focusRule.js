import { useEffect } from 'react';
/**
 * Pressing anywhere outside a focused text field takes the focus from it, so
 * a typed value commits (on blur) the moment the user clicks a canvas, which
 * does not take focus by itself. Selects keep their focus.
 */
export function blurFieldOnOutsidePress(e) {
    const active = document.activeElement;
    if (!(active instanceof HTMLInputElement) && !(active instanceof HTMLTextAreaElement))
        return;
    const target = e.target;
    if (target instanceof Node && (target === active || active.contains(target)))
        return;
    active.blur();
}
export function useFocusRule() {
    useEffect(() => {
        window.addEventListener('mousedown', blurFieldOnOutsidePress, true);
        window.addEventListener('pointerdown', blurFieldOnOutsidePress, true);
        return () => {
            window.removeEventListener('mousedown', blurFieldOnOutsidePress, true);
            window.removeEventListener('pointerdown', blurFieldOnOutsidePress, true);
        };
    }, []);
}
