import { CANVAS_MAX, CANVAS_MIN } from './records';
export const ASPECT_BUTTONS = [
    { value: '1:1', label: '1:1' },
    { value: '3:4', label: '3:4' },
    { value: '16:9', label: '16:9' },
    { value: '9:16', label: '9:16' },
    { value: 'free', label: '自由' },
];
const clampSide = (v) => Math.min(CANVAS_MAX, Math.max(CANVAS_MIN, v));
export function parseAspect(aspect) {
    const m = /^(\d+):(\d+)$/.exec(aspect);
    return m ? [Number(m[1]), Number(m[2])] : null;
}
/** A ratio button on the current size: the width stays, the height follows. */
export function applyAspectToSize(size, aspect) {
    const r = parseAspect(aspect);
    if (!r)
        return size;
    return { width: size.width, height: clampSide(Math.round((size.width * r[1]) / r[0])) };
}
/** A typed side under a fixed aspect; the other side follows and both stay within 200..3600. */
export function sizeFromTypedSide(side, typed, aspect, current) {
    const v = clampSide(Math.round(typed));
    const r = parseAspect(aspect);
    if (!r)
        return side === 'width' ? { width: v, height: current.height } : { width: current.width, height: v };
    const [a, b] = side === 'width' ? r : [r[1], r[0]];
    let own = v;
    let other = Math.round((v * b) / a);
    if (other > CANVAS_MAX) {
        other = CANVAS_MAX;
        own = Math.round((CANVAS_MAX * a) / b);
    }
    else if (other < CANVAS_MIN) {
        other = CANVAS_MIN;
        own = Math.round((CANVAS_MIN * a) / b);
    }
    return side === 'width' ? { width: own, height: other } : { width: other, height: own };
}
/**
 * The canvas after the gap (or the outer gap) changed by `delta` per gap
 * (`horizontal` and `vertical` gaps along the axes). With proportional
 * scaling the old aspect stays: whichever grown side needs the smaller
 * change of the other side wins.
 */
export function growCanvas(size, dx, dy, proportional) {
    const grownW = size.width + dx;
    const grownH = size.height + dy;
    if (!proportional)
        return { width: Math.round(grownW), height: Math.round(grownH) };
    const aspect = size.width / size.height;
    const byWidth = { width: grownW, height: grownW / aspect };
    const byHeight = { width: grownH * aspect, height: grownH };
    const pick = Math.abs(byWidth.height - grownH) <= Math.abs(byHeight.width - grownW) ? byWidth : byHeight;
    return { width: Math.round(pick.width), height: Math.round(pick.height) };
}
export function gapGrowth(delta, counts, outerGap) {
    const outer = outerGap ? 2 : 0;
    return { dx: delta * (counts.horizontal + outer), dy: delta * (counts.vertical + outer) };
}
/** Zoom that shows the whole canvas with 20 px around it. */
export function fitZoom(viewport, canvas) {
    return Math.max(0.1, Math.min((viewport.width - 40) / canvas.width, (viewport.height - 40) / canvas.height));
}
export const ZOOM_MIN = 0.05;
export const ZOOM_MAX = 4;
export const clampZoom = (z) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));
