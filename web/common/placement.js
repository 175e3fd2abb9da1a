// Where a pop-over goes so that the whole of it is inside the window: below
// its anchor, or above when there is more room there; moved sideways rather
// than cut at an edge; and no taller than the room it has (it scrolls
// inside itself then). Containers with their own scrolling or clipping
// cannot hide it, because it is placed in window coordinates.
import { useLayoutEffect, useState } from 'react';
export const EDGE = 8;
export function placePopover(anchor, size, window, align = 'left', gap = EDGE) {
    const below = window.height - EDGE - (anchor.bottom + gap);
    const above = anchor.top - gap - EDGE;
    const downwards = size.height <= below || below >= above;
    const room = Math.max(0, downwards ? below : above);
    const height = Math.min(size.height, room);
    const top = downwards ? anchor.bottom + gap : anchor.top - gap - height;
    const wanted = align === 'left' ? anchor.left : align === 'right' ? anchor.right - size.width : (anchor.left + anchor.right) / 2 - size.width / 2;
    const left = Math.max(EDGE, Math.min(wanted, window.width - EDGE - size.width));
    return { left, top, maxHeight: room };
}
/**
 * The fixed-position style of an open pop-over beside `anchorRef`, measured
 * after each render while open and again when the window resizes. Until
 * measured it is laid out but not shown.
 */
export function usePopoverPlacement(open, anchorRef, popRef, align = 'left', gap = EDGE) {
    const [placed, setPlaced] = useState(null);
    // Measured after every render while open: the content (a list loading, a
    // message appearing) changes the size. The update bails out when nothing
    // moved, so this settles after one extra render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    useLayoutEffect(() => {
        if (!open) {
            setPlaced(null);
            return undefined;
        }
        const measure = () => {
            const anchor = anchorRef.current;
            const pop = popRef.current;
            if (!anchor || !pop)
                return;
            // The natural size, before any height limit of an earlier placement.
            const size = { width: pop.offsetWidth, height: pop.scrollHeight + (pop.offsetHeight - pop.clientHeight) };
            const next = placePopover(anchor.getBoundingClientRect(), size, { width: window.innerWidth, height: window.innerHeight }, align, gap);
            setPlaced((prev) => (prev && prev.left === next.left && prev.top === next.top && prev.maxHeight === next.maxHeight ? prev : next));
        };
        measure();
        window.addEventListener('resize', measure);
        return () => window.removeEventListener('resize', measure);
    });
    if (!open || !placed)
        return { position: 'fixed', left: 0, top: 0, visibility: 'hidden' };
    return { position: 'fixed', left: placed.left, top: placed.top, right: 'auto', bottom: 'auto', maxHeight: placed.maxHeight, overflowY: 'auto' };
}
/**
 * The centre of a tooltip of half-width `half` under an icon centred at
 * `centre`, kept `EDGE` px inside a window `width` wide, and how far its
 * arrow then sits from the tooltip's middle to still point at the icon.
 */
export function tooltipCentre(centre, half, width) {
    const lo = half + EDGE;
    const hi = width - half - EDGE;
    const c = lo > hi ? width / 2 : Math.min(hi, Math.max(lo, centre));
    return { centre: c, arrow: centre - c };
}
