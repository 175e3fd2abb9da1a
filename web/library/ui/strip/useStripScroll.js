import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
const ARROW_EDGE_PX = 4;
const ARROW_SCROLL_SHARE = 0.6;
/**
 * The thumbnail row scrolls sideways: the wheel scrolls it (until an end,
 * then the page gets the wheel), and arrows show while there is more to see.
 */
export function useStripScroll(rowRef, imageCount, currentLibrary) {
    const [arrows, setArrows] = useState({ left: false, right: false });
    const updateArrows = useCallback(() => {
        const row = rowRef.current;
        if (!row) {
            setArrows((a) => (a.left || a.right ? { left: false, right: false } : a));
            return;
        }
        const left = row.scrollLeft > ARROW_EDGE_PX;
        const right = row.scrollWidth - row.clientWidth - row.scrollLeft > ARROW_EDGE_PX;
        setArrows((a) => (a.left === left && a.right === right ? a : { left, right }));
    }, [rowRef]);
    const hasRow = imageCount > 0;
    useLayoutEffect(() => {
        updateArrows();
    }, [updateArrows, imageCount, hasRow, currentLibrary]);
    useEffect(() => {
        const row = rowRef.current;
        if (!row)
            return;
        const onWheel = (e) => {
            if (row.scrollWidth <= row.clientWidth)
                return;
            const delta = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
            if (delta === 0)
                return;
            const atStart = row.scrollLeft <= 0;
            const atEnd = row.scrollLeft + row.clientWidth >= row.scrollWidth - 1;
            if ((delta < 0 && atStart) || (delta > 0 && atEnd))
                return;
            e.preventDefault();
            row.scrollLeft += delta;
        };
        row.addEventListener('wheel', onWheel, { passive: false });
        row.addEventListener('scroll', updateArrows, { passive: true });
        const ro = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(updateArrows) : null;
        ro?.observe(row);
        return () => {
            row.removeEventListener('wheel', onWheel);
            row.removeEventListener('scroll', updateArrows);
            ro?.disconnect();
        };
        // The row element is replaced when the strip switches library or empties.
    }, [hasRow, currentLibrary, updateArrows, rowRef]);
    const scrollByArrow = useCallback((dir) => {
        const row = rowRef.current;
        if (row)
            row.scrollBy({ left: dir * row.clientWidth * ARROW_SCROLL_SHARE, behavior: 'smooth' });
    }, [rowRef]);
    return { arrows, scrollByArrow };
}
