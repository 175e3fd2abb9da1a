import { useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { ROW_GAP, THUMB_PITCH, stripWindow } from '../../stripModel';
/** The row's side padding (library.css), wider where an arrow shows. */
const ROW_PADDING_PX = 10;
const ROW_PADDING_ARROW_PX = 28;
const STASH_CELL_WIDTH = 64;
/**
 * Which thumbnails the row draws: those in view and one view's width either
 * side. The strip is drawn again only when the scroll position moves by
 * about half a cell or the row's width changes, not on every scroll event.
 */
export function useStripWindow(rowRef, count, currentLibrary, leftArrow) {
    const [view, setView] = useState({ step: 0, width: 0 });
    const hasRow = count > 0;
    useLayoutEffect(() => {
        const row = rowRef.current;
        if (!row)
            return undefined;
        const read = () => {
            const step = Math.round(row.scrollLeft / THUMB_PITCH);
            const width = row.clientWidth;
            setView((v) => (v.step === step && v.width === width ? v : { step, width }));
        };
        read();
        row.addEventListener('scroll', read, { passive: true });
        const ro = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(read) : null;
        ro?.observe(row);
        return () => {
            row.removeEventListener('scroll', read);
            ro?.disconnect();
        };
        // The row element is replaced when the strip switches library or empties.
    }, [rowRef, hasRow, currentLibrary]);
    // A library that shrank below the scroll position: the browser clamps the
    // scroll without always telling, so read it again.
    useEffect(() => {
        const row = rowRef.current;
        if (!row)
            return;
        const step = Math.round(row.scrollLeft / THUMB_PITCH);
        setView((v) => (v.step === step ? v : { ...v, step }));
    }, [rowRef, count]);
    // Before the first layout (and without one, as in tests) the window's width stands in.
    const width = view.width > 0 ? view.width : typeof window !== 'undefined' ? window.innerWidth : 0;
    const lead = (leftArrow ? ROW_PADDING_ARROW_PX : ROW_PADDING_PX) + (currentLibrary === 'origin' ? STASH_CELL_WIDTH + ROW_GAP : 0);
    return useMemo(() => stripWindow(count, view.step * THUMB_PITCH, width, lead, width), [count, view.step, width, lead]);
}
