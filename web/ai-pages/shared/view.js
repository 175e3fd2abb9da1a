// The zoom rules both AI pages share.
export const ZOOM_MIN = 10;
export const ZOOM_MAX = 800;
export const ZOOM_STEP = 10;
export const clampZoom = (z) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(z)));
/** The zoom that fits the picture into the area with 20 px around it; 100 without a size. */
export function fitZoom(area, size) {
    if (!area || !size || size.width <= 0 || size.height <= 0)
        return 100;
    return clampZoom(Math.floor(100 * Math.min((area.width - 40) / size.width, (area.height - 40) / size.height)));
}
/** One wheel notch or button press. */
export function stepZoom(zoom, direction) {
    return clampZoom(zoom + direction * ZOOM_STEP);
}
/** A point on the shown picture's screen rectangle in the picture's own pixels. */
export function toImagePoint(clientX, clientY, rect, size) {
    return { x: ((clientX - rect.left) / rect.width) * size.width, y: ((clientY - rect.top) / rect.height) * size.height };
}
/** Pointer capture, when the pointer is still there to capture (a pen lifted early, a synthetic event). */
export function capturePointer(el, pointerId) {
    try {
        el.setPointerCapture(pointerId);
    }
    catch {
        // Not an active pointer any more: the gesture simply ends at the area's edge.
    }
}
