// Moving the frameless window from the title bar. A press only becomes a
// drag once the pointer has travelled 5 px, so clicks on the title or logo
// never nudge the window; the system then takes over the move (with its own
// edge snapping).
export const DRAG_THRESHOLD_PX = 5;
/** Follows one press; resolves the drag at most once. */
export function trackTitleDrag(start, target, startDragging) {
    const onMove = (ev) => {
        const e = ev;
        if (Math.abs(e.clientX - start.x) < DRAG_THRESHOLD_PX && Math.abs(e.clientY - start.y) < DRAG_THRESHOLD_PX)
            return;
        stop();
        startDragging();
    };
    const stop = () => {
        target.removeEventListener('pointermove', onMove);
        target.removeEventListener('pointerup', stop);
        target.removeEventListener('pointercancel', stop);
    };
    target.addEventListener('pointermove', onMove);
    target.addEventListener('pointerup', stop);
    target.addEventListener('pointercancel', stop);
    return stop;
}
/** Presses on a menu trigger (or inside an open menu) never move the window. */
export function pressStartsDrag(e, section) {
    if (e.button !== 0)
        return false;
    const el = e.target instanceof Element ? e.target : null;
    if (!el || !section.contains(el))
        return false;
    return el.closest('.tb-dd-trigger, .tb-dd-panel') === null;
}
