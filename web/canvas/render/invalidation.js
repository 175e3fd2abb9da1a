// What part of the board a change repaints. The stage keeps the board as
// tiles; after an edit only the tiles under the old and new drawing of what
// changed (its connectors included) are drawn again.
import { grow } from '../model/geometry';
import { hubKey } from '../model/records';
import { connectorPaintBounds, elementPaintBounds } from './renderFreeCanvas';
const NONE = new Set();
/** The connectors a change to any of `ids` moves. */
export function connectorsTouching(doc, ids) {
    if (ids.size === 0)
        return [];
    return doc.connectors.filter((c) => ids.has(c.to.elementId) || ids.has(c.from.type === 'element' ? c.from.elementId : c.from.imageElementId));
}
/** Every connector that must be drawn live with these elements (a gesture's moving set). */
export function withTouchingConnectors(doc, ids) {
    const out = new Set(ids);
    for (const c of connectorsTouching(doc, ids))
        out.add(c.id);
    return out;
}
function endIds(c) {
    return [c.to.elementId, c.from.type === 'element' ? c.from.elementId : c.from.imageElementId];
}
function drawable(byId, c) {
    return endIds(c).every((id) => byId.has(id));
}
const byIdCache = new WeakMap();
function elementsById(doc) {
    let m = byIdCache.get(doc.elements);
    if (!m) {
        m = new Map(doc.elements.map((e) => [e.id, e]));
        byIdCache.set(doc.elements, m);
    }
    return m;
}
/**
 * The board rectangles to repaint going from one painted state to the next,
 * or "all" when something every drawing depends on changed (background, the
 * board's follow flag).
 */
export function repaintRects(prev, next, ctx) {
    const a = prev.doc;
    const b = next.doc;
    const exA = prev.exclude ?? NONE;
    const exB = next.exclude ?? NONE;
    if (a === b && exA === exB)
        return [];
    if (a.bg !== b.bg || (a.followSourceStroke ?? true) !== (b.followSourceStroke ?? true))
        return 'all';
    const rects = [];
    const aById = elementsById(a);
    const bById = elementsById(b);
    const elBounds = (el) => grow(elementPaintBounds(el, ctx.text), 1);
    const conBounds = (doc, c) => grow(connectorPaintBounds(doc, c, ctx.live, ctx.followCurve, ctx.text), 1);
    // Elements whose drawing changed, and every element a connector's ends depend on.
    const moved = new Set();
    if (a.elements !== b.elements) {
        for (const [id, ea] of aById) {
            const eb = bById.get(id);
            if (eb === ea)
                continue;
            moved.add(id);
            if (!exA.has(id))
                rects.push(elBounds(ea));
            if (eb && !exB.has(id))
                rects.push(elBounds(eb));
        }
        for (const [id, eb] of bById) {
            if (aById.has(id))
                continue;
            moved.add(id);
            if (!exB.has(id))
                rects.push(elBounds(eb));
        }
    }
    if (exA !== exB) {
        for (const id of new Set([...exA, ...exB])) {
            if (moved.has(id) || exA.has(id) === exB.has(id))
                continue;
            const el = bById.get(id);
            if (el)
                rects.push(elBounds(el));
        }
    }
    // Hubs and connector lists: a connector's end can shift when another on the same side comes or goes.
    if (a.hubs !== b.hubs) {
        const keys = (doc) => new Map(doc.hubs.map((h) => [hubKey(h.dir, h.elementId, h.side), h]));
        const ka = keys(a);
        const kb = keys(b);
        for (const [k, h] of ka)
            if (kb.get(k)?.t !== h.t)
                moved.add(h.elementId);
        for (const [k, h] of kb)
            if (!ka.has(k))
                moved.add(h.elementId);
    }
    const changedConnectors = new Set();
    if (a.connectors !== b.connectors) {
        const ca = new Map(a.connectors.map((c) => [c.id, c]));
        const cb = new Map(b.connectors.map((c) => [c.id, c]));
        for (const [id, c] of ca) {
            if (cb.get(id) === c)
                continue;
            changedConnectors.add(id);
            for (const e of endIds(c))
                moved.add(e);
        }
        for (const [id, c] of cb) {
            if (ca.has(id))
                continue;
            changedConnectors.add(id);
            for (const e of endIds(c))
                moved.add(e);
        }
    }
    const affected = (c) => changedConnectors.has(c.id) || endIds(c).some((id) => moved.has(id));
    for (const c of a.connectors) {
        if (exA.has(c.id) || !drawable(aById, c))
            continue;
        if (affected(c) || exB.has(c.id))
            rects.push(conBounds(a, c));
    }
    for (const c of b.connectors) {
        if (exB.has(c.id) || !drawable(bById, c))
            continue;
        if (affected(c) || exA.has(c.id))
            rects.push(conBounds(b, c));
    }
    return rects;
}
/** The board area of every element drawn from one of these picture addresses. */
export function pictureRects(doc, src, text) {
    return doc.elements.filter((e) => e.kind === 'image' && e.src === src).map((e) => grow(elementPaintBounds(e, text), 1));
}
