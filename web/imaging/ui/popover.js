// Placing a pop-over next to the control that opened it, and closing it on a
// press elsewhere.
import { useEffect } from 'react';
const GAP = 8;
/**
 * 8 px below the anchor, left edge kept within [8, window width − reserve];
 * above the anchor when it would reach within 8 px of the window bottom.
 */
export function placeBelowOrAbove(anchor, popHeight, windowWidth, windowHeight, reserve) {
    const left = Math.max(GAP, Math.min(anchor.left, windowWidth - reserve));
    let top = anchor.bottom + GAP;
    if (top + popHeight > windowHeight - GAP)
        top = Math.max(GAP, anchor.top - GAP - popHeight);
    return { left, top };
}
/** Calls `onOutside` for a pointer press outside every given element while `active`. */
export function usePressOutside(active, refs, onOutside, events = ['mousedown']) {
    useEffect(() => {
        if (!active)
            return undefined;
        const handler = (e) => {
            const target = e.target;
            if (refs.some((r) => r.current && target && r.current.contains(target)))
                return;
            onOutside();
        };
        for (const ev of events)
            document.addEventListener(ev, handler, true);
        return () => {
            for (const ev of events)
                document.removeEventListener(ev, handler, true);
        };
        // refs are stable objects; events are fixed per caller
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [active, onOutside]);
}
