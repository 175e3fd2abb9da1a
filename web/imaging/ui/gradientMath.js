const MIN_GAP = 2;
/** A stop dragged or typed to `pos` stays at least 2 away from its neighbours (0 and 100 at the ends). */
export function clampStopPos(stops, index, pos) {
    const lo = index > 0 ? stops[index - 1].pos + MIN_GAP : 0;
    const hi = index < stops.length - 1 ? stops[index + 1].pos - MIN_GAP : 100;
    return Math.round(Math.min(Math.max(pos, lo), Math.max(lo, hi)));
}
/** Adds a stop and sorts; returns the new stop's index. */
export function addStopAt(stops, pos, color) {
    const added = { pos, color };
    const next = [...stops, added].sort((a, b) => a.pos - b.pos);
    return { stops: next, index: next.indexOf(added) };
}
/** Null when only two stops are left. */
export function removeStop(stops, index) {
    if (stops.length <= 2)
        return null;
    return stops.filter((_, i) => i !== index);
}
/** Knob angle: the pointer's direction from the centre, 0° up, clockwise, whole degrees in 0..359. */
export function knobAngle(cx, cy, x, y) {
    const deg = Math.round((Math.atan2(x - cx, -(y - cy)) * 180) / Math.PI);
    return ((deg % 360) + 360) % 360;
}
