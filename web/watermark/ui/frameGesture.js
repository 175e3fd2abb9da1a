import { angleAbout, dragCentre, MIN_HANDLE_DISTANCE, scaleLayerBy, turnRotation } from './previewMath';
export const IDLE = { kind: 'idle' };
/** Pressing a frame: remember where on the layer it was grabbed (both as image fractions). */
export function startMove(layerId, pointer, centre) {
    return { kind: 'moving', layerId, grab: { x: centre.x - pointer.x, y: centre.y - pointer.y } };
}
/** Pressing the scale handle; ignored too close to the centre, where the factor would jump. */
export function startScale(layer, pointer, centre) {
    const d = Math.hypot(pointer.x - centre.x, pointer.y - centre.y);
    if (d < MIN_HANDLE_DISTANCE)
        return IDLE;
    return { kind: 'scaling', layerId: layer.id, start: { ...layer }, centre, startDistance: d };
}
export function startTurn(layer, pointer, centre) {
    return { kind: 'turning', layerId: layer.id, startRotation: layer.rotation ?? 0, centre, startAngle: angleAbout(centre, pointer) };
}
/**
 * Fields for a pointer move. Moving takes the pointer as image fractions;
 * scaling and turning take screen pixels.
 */
export function gestureMove(g, fraction, screen) {
    switch (g.kind) {
        case 'moving': {
            const c = dragCentre(fraction, g.grab);
            return { position: 'custom', customX: c.x, customY: c.y };
        }
        case 'scaling': {
            const d = Math.hypot(screen.x - g.centre.x, screen.y - g.centre.y);
            return scaleLayerBy(g.start, d / g.startDistance);
        }
        case 'turning':
            return { rotation: turnRotation(g.startRotation, g.startAngle, angleAbout(g.centre, screen)) };
        default:
            return null;
    }
}
