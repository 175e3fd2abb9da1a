// The canvas view as pure arithmetic: fitting, the pan limits and zooming
// about a point.
export const ZOOM_MIN = 0.05;
export const ZOOM_MAX = 4;
export const FIT_INSET = 48;
export const PAN_SLACK = 24;
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
export function clampZoom(z) {
    return clamp(z, ZOOM_MIN, ZOOM_MAX);
}
/** The scaled preview may leave the viewport by at most 24 px beyond its own extent. */
export function clampPan(view, viewport, content) {
    const sw = content.width * view.zoom;
    const sh = content.height * view.zoom;
    const dx = viewport.width - sw;
    const dy = viewport.height - sh;
    return {
        zoom: view.zoom,
        panX: clamp(view.panX, Math.min(0, dx) - PAN_SLACK, Math.max(0, dx) + PAN_SLACK),
        panY: clamp(view.panY, Math.min(0, dy) - PAN_SLACK, Math.max(0, dy) + PAN_SLACK),
    };
}
export function fitView(viewport, content) {
    if (!(content.width > 0 && content.height > 0 && viewport.width > 0 && viewport.height > 0))
        return { zoom: 1, panX: 0, panY: 0 };
    const zoom = clampZoom(Math.min((viewport.width - FIT_INSET) / content.width, (viewport.height - FIT_INSET) / content.height));
    return { zoom, panX: (viewport.width - content.width * zoom) / 2, panY: (viewport.height - content.height * zoom) / 2 };
}
/** A new zoom about a point of the viewport: the content point under it stays put, within the pan limits. */
export function zoomAbout(view, zoom, at, viewport, content) {
    const z = clampZoom(zoom);
    const cx = (at.x - view.panX) / view.zoom;
    const cy = (at.y - view.panY) / view.zoom;
    return clampPan({ zoom: z, panX: at.x - cx * z, panY: at.y - cy * z }, viewport, content);
}
