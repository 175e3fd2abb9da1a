import { useEffect, useRef } from 'react';
/** Calls `onOutside` for a mouse press outside every given element while `active`. */
export function usePressOutside(active, refs, onOutside) {
    const latest = useRef(onOutside);
    latest.current = onOutside;
    useEffect(() => {
        if (!active)
            return undefined;
        const handler = (e) => {
            const target = e.target;
            if (refs.some((r) => r.current && target && r.current.contains(target)))
                return;
            // The fill picker's colour panel is portalled to the body but belongs to the control that opened it.
            if (target instanceof Element && target.closest('.fill-popover'))
                return;
            latest.current();
        };
        document.addEventListener('mousedown', handler, true);
        return () => document.removeEventListener('mousedown', handler, true);
        // The refs are stable objects made by the caller.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [active]);
}
