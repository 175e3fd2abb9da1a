import { clampZoom, fitView, viewBoundsPadded, zoomAt } from '../model';
export const ZOOM_STEP = 1.2;
export const WHEEL_STEP = 1.1;
/** Wheel zoom about the pointer: up zooms in. A user adjustment. */
export function wheelZoom(stage, at, deltaY) {
    const z = stage.view.zoom * (deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP);
    return { ...stage, view: zoomAt(stage.view, at.x, at.y, z), autoFit: { ...stage.autoFit, adjusted: true } };
}
/** The zoom bar's buttons and percentage keep the stage's centre fixed. */
export function zoomCentred(stage, size, zoom) {
    return { ...stage, view: zoomAt(stage.view, size.w / 2, size.h / 2, clampZoom(zoom)), autoFit: { ...stage.autoFit, adjusted: true } };
}
export function fitAll(stage, elements, size, measure) {
    return { ...stage, view: fitView(viewBoundsPadded(elements, measure), size.w, size.h), autoFit: { ...stage.autoFit, adjusted: true } };
}
/** Keeps the zoom and centres the view on a board point (the minimap). */
export function centreOn(stage, point, size) {
    const z = stage.view.zoom;
    return { ...stage, view: { ox: point.x - size.w / (2 * z), oy: point.y - size.h / (2 * z), zoom: z }, autoFit: { ...stage.autoFit, adjusted: true } };
}
/**
 * The view fits the board once, when its first elements arrive, unless the
 * user zoomed before; panning does not count as an adjustment.
 */
export function autoFit(stage, elements, size, measure) {
    const count = elements.length;
    if (count === stage.autoFit.count)
        return stage;
    const fits = stage.autoFit.count === 0 && count > 0 && !stage.autoFit.adjusted;
    return { ...stage, view: fits ? fitView(viewBoundsPadded(elements, measure), size.w, size.h) : stage.view, autoFit: { ...stage.autoFit, count } };
}
export const zoomPercent = (v) => `${Math.round(v.zoom * 100)}%`;
