import { useEffect } from 'react';
/**
 * Closes a pop-up on a mouse-down outside it (and outside its button). With
 * `swallow` the press is taken in the capture phase and reaches nothing else.
 */
export function usePressOutside(open, refs, close, swallow = false) {
    useEffect(() => {
        if (!open)
            return;
        const onDown = (e) => {
            const target = e.target;
            if (refs.some((r) => r.current && target && r.current.contains(target)))
                return;
            close();
            if (swallow) {
                e.stopPropagation();
                e.preventDefault();
            }
        };
        const onKey = (e) => {
            if (e.key === 'Escape')
                close();
        };
        window.addEventListener('pointerdown', onDown, true);
        window.addEventListener('mousedown', onDown, true);
        window.addEventListener('keydown', onKey);
        return () => {
            window.removeEventListener('pointerdown', onDown, true);
            window.removeEventListener('mousedown', onDown, true);
            window.removeEventListener('keydown', onKey);
        };
        // The refs are stable objects.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [open, close, swallow]);
}
