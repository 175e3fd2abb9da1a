import { boardToLocal, commonGroup, cornerAnchors, cornerOf, elementsUnion, findElement, groupOfElement, hitTestElement, imageMarkSize, isLocked, markAnchors, } from '../model';
/** Elements in decreasing z; equal z keeps the later board entry on top, as drawn. */
export function topDown(doc) {
    return doc.elements.map((e, i) => ({ e, i })).sort((a, b) => b.e.z - a.e.z || b.i - a.i).map(({ e }) => e);
}
export function topmostAt(doc, p, measure) {
    return topDown(doc).find((e) => hitTestElement(p, e, measure)) ?? null;
}
/** Every group with a member in the set brings all its members, in board order. */
export function expandToGroups(doc, ids) {
    const out = new Set();
    for (const id of ids) {
        if (!findElement(doc, id))
            continue;
        out.add(id);
        const g = groupOfElement(doc, id);
        if (g)
            for (const m of g.memberIds)
                if (findElement(doc, m))
                    out.add(m);
    }
    return doc.elements.filter((e) => out.has(e.id)).map((e) => e.id);
}
export const unlockedOf = (doc, ids) => ids.filter((id) => findElement(doc, id) && !isLocked(doc, id));
export function selectionBounds(doc, ids, measure) {
    const set = new Set(ids);
    return elementsUnion(doc.elements.filter((e) => set.has(e.id)), measure);
}
/** A multi-selection the group frame and its handles apply to: one whole group, none of it locked. */
export function isWholeUnlockedGroup(doc, ids) {
    return ids.length > 1 && commonGroup(doc, ids) !== null && ids.every((id) => !isLocked(doc, id));
}
export function findMark(doc, ref) {
    if (!ref)
        return null;
    const img = findElement(doc, ref.imageId);
    if (img?.kind !== 'image')
        return null;
    const mark = img.annotations.find((m) => m.id === ref.markId);
    return mark ? { img, mark } : null;
}
/** The corner of p in every element's own frame (the connect tool's hover map). */
export function cornersAt(doc, p) {
    const out = {};
    for (const e of doc.elements) {
        const l = boardToLocal(e, p.x, p.y);
        out[e.id] = cornerOf(e, l.x, l.y);
    }
    return out;
}
const dist = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
/**
 * The connect tool's anchor under the pointer: the nearest element anchor of
 * each element's hover corner and the nearest mark anchor; the mark wins only
 * when strictly nearer.
 */
export function anchorTarget(doc, p, zoom, corners) {
    let best = null;
    let bestD = Infinity;
    for (const el of topDown(doc)) {
        const corner = corners[el.id];
        if (!corner)
            continue;
        const reach = Math.max(2, Math.min(12, 9, Math.min(el.w, el.h) / 3 - 0.5)) / zoom;
        for (const a of cornerAnchors(el, corner)) {
            const d = dist(a.point, p);
            if (d <= reach && d < bestD) {
                best = { type: 'element', elementId: el.id, side: a.side, t: a.t, point: a.point, corner };
                bestD = d;
            }
        }
    }
    let mark = null;
    let markD = Infinity;
    for (const img of doc.elements) {
        if (img.kind !== 'image')
            continue;
        for (const m of img.annotations) {
            let reach = 16 / zoom;
            if (m.kind !== 'point') {
                const { bw, bh } = imageMarkSize(img, m);
                reach = Math.max(2 / zoom, Math.min(16 / zoom, Math.hypot(bw, bh) / 2 / 2 - 0.5));
            }
            for (const a of markAnchors(img, m)) {
                const d = dist(a.point, p);
                if (d <= reach && d < markD) {
                    mark = { type: 'annotation', imageElementId: img.id, annotationId: m.id, side: a.side, point: a.point };
                    markD = d;
                }
            }
        }
    }
    if (mark && markD < bestD)
        return mark;
    return best;
}
