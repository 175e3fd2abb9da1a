import { boardToLocal, dimensionLabelGeometry, findElement, groupHandleAt, handleAt, hitTestConnector, hitTestConnectorLabel, hitTestMark, hitTestMarkHandle, insideLabelBox, isLocked, lineEndHit, } from '../model';
import { anchorTarget, cornersAt, expandToGroups, findMark, isWholeUnlockedGroup, selectionBounds, topmostAt, unlockedOf } from './selection';
import { HINT_MARKS_ON_IMAGES } from './state';
const start = (stage, gesture, patch = {}) => ({
    stage: { ...stage, ...patch, gesture },
    ops: [],
    capture: true,
});
const isSegment = (kind) => kind === 'line' || kind === 'dimension';
/**
 * What a press on the board starts. The rules are tried in order and the
 * first that applies decides; the result is the new stage, the edits to
 * commit and the single selection when it changes.
 */
export function decidePress(ctx, input) {
    const { doc, settings, stage, measure } = ctx;
    const { p } = input;
    const zoom = stage.view.zoom;
    const tool = settings.tool;
    const none = { stage, ops: [] };
    const selected = settings.selectedId ? findElement(doc, settings.selectedId) : undefined;
    const selectedUnlocked = selected && !isLocked(doc, selected.id) ? selected : undefined;
    // 1
    if (stage.editing)
        return none;
    // 2
    if ((stage.handMode || input.spaceHeld) && input.button === 0)
        return start(stage, { mode: 'pan', press: input.screen, origin: stage.view });
    // 3
    const mark = tool === 'select' ? findMark(doc, stage.mark) : null;
    if (mark && mark.mark.kind !== 'point' && hitTestMarkHandle(mark.img, mark.mark, p, zoom)) {
        const m = mark.mark;
        const fallback = m.r !== undefined ? 2 * m.r : 0.1;
        return start(stage, { mode: 'resizeAnn', imageId: mark.img.id, markId: m.id, start: p, x: m.x, y: m.y, w: m.w ?? fallback, h: m.h ?? fallback });
    }
    // 4
    if (tool === 'select') {
        const hit = hitTestMark(doc, p, zoom);
        if (hit) {
            const found = findMark(doc, hit);
            return {
                ...start(stage, { mode: 'moveAnn', imageId: hit.imageId, markId: hit.markId, start: p, x: found.mark.x, y: found.mark.y }, { mark: hit, connectorId: null, multi: [] }),
                selectedId: null,
            };
        }
    }
    // 5
    if (tool === 'connect') {
        const target = anchorTarget(doc, p, zoom, cornersAt(doc, p));
        if (target?.type === 'annotation') {
            const from = { type: 'annotation', imageElementId: target.imageElementId, annotationId: target.annotationId, ...(target.side ? { side: target.side } : {}) };
            return {
                ...start(stage, { mode: 'connect', from, startId: target.imageElementId, startCorner: null }, {
                    mark: { imageId: target.imageElementId, markId: target.annotationId },
                    connectorId: null,
                    multi: [],
                    preview: { from, p },
                }),
                selectedId: null,
            };
        }
        if (target?.type === 'element') {
            const from = { type: 'element', elementId: target.elementId, side: target.side, t: target.t };
            const already = settings.selectedId === target.elementId;
            return {
                ...start(stage, { mode: 'connect', from, startId: target.elementId, startCorner: target.corner }, {
                    ...(already ? {} : { connectorId: null, mark: null }),
                    preview: { from, p },
                }),
                selectedId: target.elementId,
            };
        }
    }
    if (tool === 'select' && selectedUnlocked) {
        // 6
        if (selectedUnlocked.kind === 'dimension') {
            const end = lineEndHit(p, selectedUnlocked, 12 / zoom);
            if (end)
                return start(stage, { mode: 'dimEnd', id: selectedUnlocked.id, end, element: selectedUnlocked });
            const label = dimensionLabelGeometry(selectedUnlocked, measure);
            if (label && insideLabelBox(p, label, 4 / zoom))
                return start(stage, { mode: 'dragDimLabel', id: selectedUnlocked.id });
        }
        // 7
        if (selectedUnlocked.kind === 'line') {
            const end = lineEndHit(p, selectedUnlocked, 12 / zoom);
            if (end)
                return start(stage, { mode: 'lineEnd', id: selectedUnlocked.id, end, element: selectedUnlocked });
        }
    }
    // 8
    if (tool === 'select' && isWholeUnlockedGroup(doc, stage.multi)) {
        const box = selectionBounds(doc, stage.multi, measure);
        const handle = box ? groupHandleAt(p, box, 10 / zoom) : null;
        if (box && handle) {
            const items = doc.elements.filter((e) => stage.multi.includes(e.id));
            const centre = { x: box.x + box.w / 2, y: box.y + box.h / 2 };
            return handle === 'rotate'
                ? start(stage, { mode: 'groupRotate', centre, startAngle: Math.atan2(p.y - centre.y, p.x - centre.x), items })
                : start(stage, { mode: 'groupScale', anchor: { x: box.x, y: box.y }, start: p, items });
        }
    }
    // 9
    if (tool === 'shape')
        return start(stage, { mode: 'drawShape', kind: settings.shapeKind, start: p, end: null });
    if (tool === 'dimension')
        return start(stage, { mode: 'drawDim', start: p, end: p });
    // 10
    const a = topmostAt(doc, p, measure);
    if (tool === 'select') {
        // 11
        if (selectedUnlocked && !isSegment(selectedUnlocked.kind)) {
            const handle = handleAt(p, selectedUnlocked, 10 / zoom);
            const el = selectedUnlocked;
            const centre = { x: el.x + el.w / 2, y: el.y + el.h / 2 };
            if (handle === 'rotate')
                return start(stage, { mode: 'rotate', id: el.id, centre, startAngle: Math.atan2(p.y - centre.y, p.x - centre.x), startRotation: el.rotation });
            if (handle === 'se')
                return start(stage, { mode: 'resize', element: el });
        }
        // 12
        const label = hitTestConnectorLabel(doc, p, zoom, settings.smartConnect, settings.labelFollowCurve, measure);
        if (label)
            return { ...start(stage, { mode: 'dragLabel', connectorId: label }, { connectorId: label, mark: null, multi: [] }), selectedId: null };
        // 13
        const near = hitTestConnector(doc, p, zoom, settings.smartConnect);
        if (near)
            return { stage: { ...stage, connectorId: near, mark: null, multi: [] }, ops: [], selectedId: null };
    }
    // 14
    if (a) {
        if (tool === 'annotation') {
            if (a.kind !== 'image')
                return { ...none, hint: HINT_MARKS_ON_IMAGES };
            const l = boardToLocal(a, p.x, p.y);
            const f = { x: a.w > 0 ? l.x / a.w : 0, y: a.h > 0 ? l.y / a.h : 0 };
            if (settings.annotationKind === 'point') {
                const id = ctx.newId('ann');
                return {
                    stage: { ...stage, mark: { imageId: a.id, markId: id }, connectorId: null, multi: [] },
                    ops: [{ type: 'addAnnotation', elementId: a.id, id, kind: 'point', x: f.x, y: f.y }],
                    selectedId: null,
                };
            }
            return start(stage, { mode: 'drawAnn', imageId: a.id, kind: settings.annotationKind, start: f, end: f });
        }
        if (tool === 'text') {
            if (a.kind === 'text') {
                if (isLocked(doc, a.id))
                    return none;
                return { stage: { ...stage, editing: { id: a.id, value: a.content, before: a.content } }, ops: [] };
            }
            return start(stage, { mode: 'drawText', start: p, end: p });
        }
        if (tool === 'select') {
            const G = expandToGroups(doc, [a.id]);
            const F = unlockedOf(doc, G);
            const items = (ids) => doc.elements.filter((e) => ids.includes(e.id));
            if (stage.multi.length > 0 && stage.multi.some((id) => G.includes(id))) {
                const movable = unlockedOf(doc, stage.multi);
                return movable.length > 0 ? start(stage, { mode: 'moveMulti', start: p, items: items(movable) }) : none;
            }
            if (G.length > 1) {
                const next = { ...stage, multi: G, connectorId: null, mark: null };
                return { ...(F.length > 0 ? start(next, { mode: 'moveMulti', start: p, items: items(F) }) : { stage: next, ops: [] }), selectedId: null };
            }
            const next = { ...stage, multi: [a.id], connectorId: null, mark: null };
            const locked = isLocked(doc, a.id);
            return { ...(locked ? { stage: next, ops: [] } : start(next, { mode: 'move', start: p, items: [a] })), selectedId: a.id };
        }
        return none;
    }
    // 15
    if (tool === 'text')
        return start(stage, { mode: 'drawText', start: p, end: p });
    if (tool === 'select') {
        return {
            ...start(stage, { mode: 'marquee', start: p, additive: input.shift, previous: stage.multi }, { connectorId: null, mark: null, marquee: { x0: p.x, y0: p.y, x1: p.x, y1: p.y } }),
            selectedId: null,
        };
    }
    if (tool === 'annotation')
        return { ...none, hint: HINT_MARKS_ON_IMAGES };
    return none;
}
