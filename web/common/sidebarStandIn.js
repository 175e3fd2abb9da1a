// Under WebDriver only: a stand-in for the watermark page's handle, which the
// batch tests install so the sidebar's two buttons drive a panel they
// configure themselves. It lives in a slot of its own, apart from the page's
// ref, so the page keeps writing its handle where it always does; in a normal
// run nothing can fill the slot and the sidebar reads the page's ref alone.
import { underAutomation } from '../framework/automation';
let standIn = null;
/** Puts `handle` in the slot; the returned function empties it again. */
export function installWatermarkStandIn(handle) {
    if (!underAutomation())
        return () => undefined;
    standIn = handle;
    return () => {
        if (standIn === handle)
            standIn = null;
    };
}
/** The handle the watermark buttons call: the stand-in while one is installed, else the page's. */
export function withWatermarkStandIn(pageRef) {
    // Read on every click, so installing or removing the stand-in needs no new render.
    return {
        get current() {
            return standIn ?? pageRef.current;
        },
    };
}
