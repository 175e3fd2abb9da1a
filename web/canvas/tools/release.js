import { boardToLocal, constrainAxis, findElement, rotatedBounds } from '../model';
import { connectSide, connectTargetElement } from './drag';
import { expandToGroups, unlockedOf } from './selection';
import { noGuides } from './state';
/** What every release, window mouse-up and lost focus clears. */
export function endGesture(stage) {
    return { ...stage, gesture: null, preview: null, marquee: null, guides: noGuides, hover: stage.hover.target ? { ...stage.hover, target: null } : stage.hover };
}
const strictlyOverlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
/** The release of the gesture in progress: what it adds or selects, then the gesture ends. */
export function dragRelease(ctx, input) {
    const { doc, settings, measure } = ctx;
    const stage = endGesture(ctx.stage);
    const g = ctx.stage.gesture;
    const { p } = input;
    const zoom = stage.view.zoom;
    const none = { stage, ops: [] };
    if (!g)
        return none;
    const added = (op, id) => ({ stage: { ...stage, connectorId: null, mark: null, multi: [] }, ops: [op], selectedId: id });
    switch (g.mode) {
        case 'drawShape': {
            const end = g.end ?? p;
            if (g.kind === 'line') {
                if (Math.hypot(end.x - g.start.x, end.y - g.start.y) < 10)
                    return none;
                const id = ctx.newId('line');
                return added({ type: 'addLine', id, a: g.start, b: end }, id);
            }
            const w = Math.abs(end.x - g.start.x);
            const h = Math.abs(end.y - g.start.y);
            if (Math.max(w, h) < 10)
                return none;
            const id = ctx.newId('shape');
            return added({ type: 'addShape', id, shapeKind: g.kind, cx: (g.start.x + end.x) / 2, cy: (g.start.y + end.y) / 2, w, h }, id);
        }
        case 'drawDim': {
            const end = constrainAxis(g.start, p, input.shift);
            if (Math.hypot(end.x - g.start.x, end.y - g.start.y) < 10)
                return none;
            const id = ctx.newId('dim');
            return added({ type: 'addDimension', id, a: g.start, b: end, overrides: { labelText: '' } }, id);
        }
        case 'drawText': {
            const w = Math.abs(p.x - g.start.x);
            const h = Math.abs(p.y - g.start.y);
            const id = ctx.newId('txt');
            const op = Math.max(w, h) < 8
                ? { type: 'addText', id, x: g.start.x, y: g.start.y, content: '' }
                : { type: 'addText', id, x: (g.start.x + p.x) / 2, y: (g.start.y + p.y) / 2, w, h, content: '' };
            return { stage: { ...stage, editing: { id, value: '', before: '' }, connectorId: null, mark: null, multi: [] }, ops: [op], selectedId: id };
        }
        case 'drawAnn': {
            const img = findElement(doc, g.imageId);
            if (img?.kind !== 'image' || img.w <= 0 || img.h <= 0)
                return none;
            const l = boardToLocal(img, p.x, p.y);
            const f = { x: l.x / img.w, y: l.y / img.h };
            const w = Math.abs(f.x - g.start.x);
            const h = Math.abs(f.y - g.start.y);
            if (w < 0.01 || h < 0.01)
                return none;
            const id = ctx.newId('ann');
            return {
                stage: { ...stage, mark: { imageId: img.id, markId: id }, connectorId: null, multi: [] },
                ops: [{ type: 'addAnnotation', elementId: img.id, id, kind: g.kind, x: (f.x + g.start.x) / 2, y: (f.y + g.start.y) / 2, size: { w, h } }],
                selectedId: null,
            };
        }
        case 'connect': {
            const target = connectTargetElement(doc, p, zoom, measure);
            if (!target || target.id === g.startId)
                return none;
            const side = connectSide(target, p, zoom);
            if (!side)
                return none;
            return {
                stage,
                ops: [
                    {
                        type: 'createConnector',
                        id: ctx.newId('con'),
                        from: g.from,
                        to: { type: 'element', elementId: side.elementId, side: side.side, t: side.t },
                        style: settings.connectorStyle,
                        mergeOutput: settings.mergeOutput,
                        mergeInput: settings.mergeInput,
                    },
                ],
            };
        }
        case 'marquee': {
            const r = { x: Math.min(g.start.x, p.x), y: Math.min(g.start.y, p.y), w: Math.abs(p.x - g.start.x), h: Math.abs(p.y - g.start.y) };
            if (r.w < 4 / zoom && r.h < 4 / zoom)
                return { stage: { ...stage, multi: [], connectorId: null, mark: null }, ops: [], selectedId: null };
            const inside = unlockedOf(doc, doc.elements.filter((e) => strictlyOverlap(rotatedBounds(e, measure), r)).map((e) => e.id));
            const picked = expandToGroups(doc, g.additive ? [...unlockedOf(doc, g.previous), ...inside] : inside);
            return { stage: { ...stage, multi: picked }, ops: [], selectedId: picked.length === 1 ? picked[0] : null };
        }
        default:
            return none;
    }
}
