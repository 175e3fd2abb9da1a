import { boardToLocal, clampZoom, findElement, hitTestElement, lineEndpoints, nearestAnchorSide, nearestCurveParam, resizeFromHandle, rotatedBounds, rotationFromDrag, constrainAxis, cornerOf, cornerSides, } from '../model';
import { computeSnapGuides, ALIGN_THRESHOLD_PX } from './snap';
import { topDown } from './selection';
import { noGuides } from './state';
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const sub = (a, b) => ({ x: a.x - b.x, y: a.y - b.y });
const len = (v) => Math.hypot(v.x, v.y);
/** The element a new connector would reach: the one under p, else the nearest within reach on screen. */
export function connectTargetElement(doc, p, zoom, measure) {
    const order = topDown(doc);
    const under = order.find((e) => hitTestElement(p, e, measure));
    if (under)
        return under;
    let best = null;
    let bestD = Infinity;
    for (const e of order) {
        const b = rotatedBounds(e, measure);
        const dx = Math.max(b.x - p.x, 0, p.x - (b.x + b.w));
        const dy = Math.max(b.y - p.y, 0, p.y - (b.y + b.h));
        const d = Math.hypot(dx, dy) * zoom;
        // Strictly nearer only: the higher element wins a tie because `order` runs from the top.
        if (d <= Math.max(b.w, b.h) * zoom + 80 && d < bestD) {
            best = e;
            bestD = d;
        }
    }
    return best;
}
export function connectSide(target, p, zoom) {
    const l = boardToLocal(target, p.x, p.y);
    const found = nearestAnchorSide(target, p, 40, zoom, cornerSides[cornerOf(target, l.x, l.y)]);
    return found ? { elementId: target.id, ...found } : null;
}
/** The end of a segment dragged along its own direction; the other end and the rotation stay, and it stays at least 20 long. */
function slideEnd(el, end, p) {
    const { p0, p1 } = lineEndpoints(el);
    const r = (el.rotation * Math.PI) / 180;
    const sign = end === 'p1' ? 1 : -1;
    const u = { x: sign * Math.cos(r), y: sign * Math.sin(r) };
    const fixed = end === 'p1' ? p0 : p1;
    const L = Math.max(20, (p.x - fixed.x) * u.x + (p.y - fixed.y) * u.y);
    const cx = fixed.x + (u.x * L) / 2;
    const cy = fixed.y + (u.y * L) / 2;
    return { x: cx - L / 2, y: cy - el.h / 2, w: L };
}
const update = (id, patch) => ({ type: 'updateElement', id, patch });
/** Shift on a line turns its direction to the nearest 15°; on other shapes it makes the box square. */
export function constrainShapeEnd(kind, start, p, shift) {
    if (!shift)
        return p;
    const dx = p.x - start.x;
    const dy = p.y - start.y;
    if (kind === 'line') {
        const L = Math.hypot(dx, dy);
        if (L < 0.000001)
            return p;
        const step = Math.PI / 12;
        const a = Math.round(Math.atan2(dy, dx) / step) * step;
        return { x: start.x + L * Math.cos(a), y: start.y + L * Math.sin(a) };
    }
    const m = Math.min(Math.abs(dx), Math.abs(dy));
    return { x: start.x + (dx < 0 ? -m : m), y: start.y + (dy < 0 ? -m : m) };
}
/** What a pointer move does to the gesture in progress. */
export function dragMove(ctx, input) {
    const { doc, settings, stage, measure } = ctx;
    const g = stage.gesture;
    const { p } = input;
    const zoom = stage.view.zoom;
    const keep = (gesture, patch = {}) => ({ stage: { ...stage, ...patch, gesture }, ops: [] });
    if (!g)
        return { stage, ops: [] };
    switch (g.mode) {
        case 'pan': {
            const o = g.origin;
            return { stage: { ...stage, view: { ox: o.ox - (input.screen.x - g.press.x) / o.zoom, oy: o.oy - (input.screen.y - g.press.y) / o.zoom, zoom: clampZoom(o.zoom) } }, ops: [] };
        }
        case 'move':
        case 'moveMulti': {
            const d = sub(p, g.start);
            const rects = g.items.map((r) => {
                const now = findElement(doc, r.id) ?? r;
                return { id: r.id, x: r.x + d.x, y: r.y + d.y, w: now.w, h: now.h };
            });
            const s = computeSnapGuides(doc, rects, {
                align: settings.alignEnabled,
                snapToGrid: settings.snapToGrid,
                gridSize: settings.gridSize,
                alignThresholdPx: ALIGN_THRESHOLD_PX,
                zoom,
            });
            return {
                stage: { ...stage, guides: { xs: s.guidesX, ys: s.guidesY } },
                ops: g.items.map((r) => update(r.id, { x: r.x + d.x + s.dx, y: r.y + d.y + s.dy })),
            };
        }
        case 'groupRotate': {
            const delta = rotationFromDrag(0, g.startAngle, Math.atan2(p.y - g.centre.y, p.x - g.centre.x), false);
            const r = (delta * Math.PI) / 180;
            const cos = Math.cos(r);
            const sin = Math.sin(r);
            return {
                stage,
                ops: g.items.map((e) => {
                    const cx = e.x + e.w / 2 - g.centre.x;
                    const cy = e.y + e.h / 2 - g.centre.y;
                    const nx = g.centre.x + cx * cos - cy * sin;
                    const ny = g.centre.y + cx * sin + cy * cos;
                    return update(e.id, { x: nx - e.w / 2, y: ny - e.h / 2, rotation: Math.round(e.rotation + delta) });
                }),
            };
        }
        case 'groupScale': {
            const base = len(sub(g.start, g.anchor));
            if (base < 0.000001)
                return { stage, ops: [] };
            const f = clamp(len(sub(p, g.anchor)) / base, 0.05, 50);
            return {
                stage,
                ops: g.items.map((e) => update(e.id, { x: g.anchor.x + (e.x - g.anchor.x) * f, y: g.anchor.y + (e.y - g.anchor.y) * f, w: e.w * f, h: e.h * f })),
            };
        }
        case 'marquee':
            return { stage: { ...stage, marquee: { x0: g.start.x, y0: g.start.y, x1: p.x, y1: p.y } }, ops: [] };
        case 'moveAnn':
        case 'resizeAnn': {
            const img = findElement(doc, g.imageId);
            if (img?.kind !== 'image' || img.w <= 0 || img.h <= 0)
                return { stage, ops: [] };
            const a = boardToLocal(img, p.x, p.y);
            const b = boardToLocal(img, g.start.x, g.start.y);
            const dx = a.x - b.x;
            const dy = a.y - b.y;
            let patch;
            if (g.mode === 'moveAnn')
                patch = { x: clamp(g.x + dx / img.w, 0, 1), y: clamp(g.y + dy / img.h, 0, 1) };
            else {
                const w = clamp(g.w + dx / img.w, 0.02, 1);
                const h = clamp(g.h + dy / img.h, 0.02, 1);
                patch = { w, h, x: g.x + (w - g.w) / 2, y: g.y + (h - g.h) / 2 };
            }
            return { stage, ops: [{ type: 'updateAnnotation', elementId: img.id, id: g.markId, patch }] };
        }
        case 'resize':
            return { stage, ops: [update(g.element.id, { ...resizeFromHandle(g.element, p) })] };
        case 'rotate': {
            const angle = Math.atan2(p.y - g.centre.y, p.x - g.centre.x);
            return { stage, ops: [update(g.id, { rotation: Math.round(rotationFromDrag(g.startRotation, g.startAngle, angle, true)) })] };
        }
        case 'drawAnn': {
            const img = findElement(doc, g.imageId);
            if (img?.kind !== 'image' || img.w <= 0 || img.h <= 0)
                return { stage, ops: [] };
            const l = boardToLocal(img, p.x, p.y);
            return keep({ ...g, end: { x: l.x / img.w, y: l.y / img.h } });
        }
        case 'drawText':
            return keep({ ...g, end: p });
        case 'drawShape':
            return keep({ ...g, end: constrainShapeEnd(g.kind, g.start, p, input.shift) });
        case 'drawDim':
            return keep({ ...g, end: constrainAxis(g.start, p, input.shift) });
        case 'dimEnd':
        case 'lineEnd':
            return { stage, ops: [update(g.id, slideEnd(g.element, g.end, p))] };
        case 'dragDimLabel': {
            const el = findElement(doc, g.id);
            if (el?.kind !== 'dimension')
                return { stage, ops: [] };
            const { p0, p1 } = lineEndpoints(el);
            const L = len(sub(p1, p0));
            if (L < 0.000001)
                return { stage, ops: [update(el.id, { labelT: 0.5 })] };
            const u = { x: (p1.x - p0.x) / L, y: (p1.y - p0.y) / L };
            const q = sub(p, p0);
            return { stage, ops: [update(el.id, { labelT: clamp((q.x * u.x + q.y * u.y) / L, 0.04, 0.96), labelOffset: q.x * -u.y + q.y * u.x })] };
        }
        case 'dragLabel': {
            const c = doc.connectors.find((k) => k.id === g.connectorId);
            if (!c)
                return { stage, ops: [] };
            return { stage, ops: [{ type: 'updateConnector', id: c.id, patch: { labelT: clamp(nearestCurveParam(doc, c, settings.smartConnect, p), 0.04, 0.96) } }] };
        }
        case 'connect': {
            const target = connectTargetElement(doc, p, zoom, measure);
            const corners = {};
            if (g.startCorner)
                corners[g.startId] = g.startCorner;
            if (target) {
                const l = boardToLocal(target, p.x, p.y);
                corners[target.id] = cornerOf(target, l.x, l.y);
            }
            const hoverTarget = target && target.id !== g.startId ? connectSide(target, p, zoom) : null;
            return {
                stage: { ...stage, preview: stage.preview ? { ...stage.preview, p } : { from: g.from, p }, hover: { ...stage.hover, corners, target: hoverTarget } },
                ops: [],
            };
        }
    }
}
/** A window mouse-up or a lost focus: the gesture ends without its release effects. */
export function abandonGesture(stage) {
    if (!stage.gesture && !stage.preview && !stage.marquee && stage.guides === noGuides && !stage.hover.target)
        return stage;
    return { ...stage, gesture: null, preview: null, marquee: null, guides: noGuides, hover: { ...stage.hover, target: null } };
}
