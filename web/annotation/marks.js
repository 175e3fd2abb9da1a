// The page's state as pure transitions: marks per image, the selection, the
// page-wide legend placement, fixed legend widths per image, the style new
// marks get and the leader configuration.
import { pasteOffsetPosition } from './geometry';
import { autoListWidth } from './layout';
import { DEFAULT_LIST_BG, DEFAULT_POSITION, defaultAnnotationStyles, defaultLeaderConfig, } from './records';
export function initialAnnotationState(leaderConfig = { ...defaultLeaderConfig }) {
    return {
        marks: {},
        selectedId: null,
        position: DEFAULT_POSITION,
        bgColor: DEFAULT_LIST_BG,
        widths: {},
        lastStyle: { ...defaultAnnotationStyles },
        leaderConfig,
    };
}
let counter = 0;
/** "ann-" + the time in ms + "-" + a running counter of the page's life. */
export function makeAnnotationId(now = Date.now()) {
    counter += 1;
    return `ann-${now}-${counter}`;
}
/** Orders 1..n in list order. */
export function renumber(list) {
    return list.map((m, i) => (m.order === i + 1 ? m : { ...m, order: i + 1 }));
}
export function marksOf(state, imageId) {
    return (imageId && state.marks[imageId]) || [];
}
function withMarks(state, imageId, list) {
    return { ...state, marks: { ...state.marks, [imageId]: list } };
}
export function addMark(state, imageId, mark, id) {
    if (!imageId)
        return state;
    const list = marksOf(state, imageId);
    return { ...withMarks(state, imageId, [...list, { ...mark, id, order: list.length + 1 }]), selectedId: id };
}
export function updateMark(state, imageId, id, changes) {
    if (!imageId)
        return state;
    const list = marksOf(state, imageId);
    if (!list.some((m) => m.id === id))
        return state;
    return withMarks(state, imageId, list.map((m) => (m.id === id ? { ...m, ...changes, id: m.id, order: m.order } : m)));
}
/** Changes many marks of the current image at once. */
export function updateMarks(state, imageId, change) {
    if (!imageId)
        return state;
    const list = marksOf(state, imageId);
    return withMarks(state, imageId, list.map((m) => {
        const c = change(m);
        return c ? { ...m, ...c, id: m.id, order: m.order } : m;
    }));
}
export function removeMark(state, imageId, id) {
    if (!imageId)
        return state;
    const list = marksOf(state, imageId);
    if (!list.some((m) => m.id === id))
        return state;
    return {
        ...withMarks(state, imageId, renumber(list.filter((m) => m.id !== id))),
        selectedId: state.selectedId === id ? null : state.selectedId,
    };
}
export function clearMarks(state, imageId) {
    if (!imageId)
        return { ...state, selectedId: null };
    return { ...withMarks(state, imageId, []), selectedId: null };
}
export function displayOf(state, imageId, longSide) {
    const fixed = imageId ? state.widths[imageId] : undefined;
    return fixed === undefined
        ? { position: state.position, bgColor: state.bgColor, width: autoListWidth(longSide), widthAuto: true }
        : { position: state.position, bgColor: state.bgColor, width: fixed, widthAuto: false };
}
export function setListWidth(state, imageId, width) {
    if (!imageId)
        return state;
    const widths = { ...state.widths };
    if (width === null)
        delete widths[imageId];
    else
        widths[imageId] = width;
    return { ...state, widths };
}
export function setDisplay(state, imageId, change) {
    let next = { ...state };
    if (change.position !== undefined)
        next.position = change.position;
    if (change.bgColor !== undefined)
        next.bgColor = change.bgColor;
    if (change.widthAuto === true)
        next = setListWidth(next, imageId, null);
    else if (change.width !== undefined)
        next = setListWidth(next, imageId, change.width);
    return next;
}
/** A mark's style fields at the defaults of its type. */
export function defaultStyleOf(type) {
    const d = defaultAnnotationStyles;
    switch (type) {
        case 'point':
            return { color: d.pointColor, size: d.pointSize };
        case 'box':
            return { color: d.boxColor, lineStyle: d.boxLineStyle, lineWidth: d.boxLineWidth };
        case 'ellipse':
            return { color: d.ellipseColor, lineStyle: d.ellipseLineStyle, lineWidth: d.ellipseLineWidth };
        case 'arrow':
            return { color: d.arrowColor, lineStyle: d.arrowLineStyle, lineWidth: d.arrowLineWidth, headSize: d.arrowHeadSize };
    }
}
/** Legend placement, widths, new-mark style and leader config back to defaults; the current image's marks keep place, text and number. */
export function restoreDefaults(state, imageId) {
    const next = {
        ...state,
        position: DEFAULT_POSITION,
        bgColor: DEFAULT_LIST_BG,
        widths: {},
        lastStyle: { ...defaultAnnotationStyles },
        leaderConfig: { ...defaultLeaderConfig },
    };
    return updateMarks(next, imageId, (m) => defaultStyleOf(m.type));
}
/** A new mark of the tool's type in the style new marks get. */
export function newMarkStyle(type, s) {
    switch (type) {
        case 'point':
            return { color: s.pointColor, size: s.pointSize };
        case 'box':
            return { color: s.boxColor, lineStyle: s.boxLineStyle, lineWidth: s.boxLineWidth, labelSide: 'bottom' };
        case 'ellipse':
            return { color: s.ellipseColor, lineStyle: s.ellipseLineStyle, lineWidth: s.ellipseLineWidth, labelSide: 'bottom' };
        case 'arrow':
            return { color: s.arrowColor, lineStyle: s.arrowLineStyle, lineWidth: s.arrowLineWidth || 2, headSize: s.arrowHeadSize || 18, labelSide: 'bottom' };
    }
}
/** The mark as a copy to add elsewhere: no id or order. */
export function copyOf(mark) {
    const { id: _id, order: _order, ...rest } = mark;
    return rest;
}
/** The k-th paste of a copied mark. */
export function pastedMark(copy, k) {
    return { ...copyOf(copy), ...pasteOffsetPosition(copy, k) };
}
const SLOT_EPSILON = 1e-4;
/** The first of 1..10 copy spots of `mark` that no other mark of its type takes (1 when all are taken). */
export function copySlot(list, mark) {
    for (let k = 1; k <= 10; k++) {
        const spot = pasteOffsetPosition(mark, k);
        const taken = list.some((m) => m.id !== mark.id && m.type === mark.type && Math.abs(m.x - spot.x) <= SLOT_EPSILON && Math.abs(m.y - spot.y) <= SLOT_EPSILON);
        if (!taken)
            return k;
    }
    return 1;
}
/** Images with at least one mark, in their given order. */
export function annotatedImages(images, marks) {
    return images.filter((img) => (marks[img.id]?.length ?? 0) > 0);
}
