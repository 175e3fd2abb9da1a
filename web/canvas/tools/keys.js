import { boardToLocal, findElement, isLocked, localToBoard } from '../model';
import { findMark, unlockedOf } from './selection';
export const nextMarkKind = (k) => (k === 'point' ? 'box' : k === 'box' ? 'circle' : 'point');
const SHAPE_CYCLE = ['rect', 'circle', 'triangle', 'line'];
export const nextShapeKind = (k) => SHAPE_CYCLE[(SHAPE_CYCLE.indexOf(k) + 1) % SHAPE_CYCLE.length];
const TOOL_KEYS = { v: 'select', t: 'text', u: 'annotation', m: 'shape', p: 'connect', d: 'dimension' };
/**
 * Tool keys (not while typing, not with Ctrl, Cmd or Alt). U and M pressed
 * again on their own tool cycle the mark kind and the shape.
 */
export function toolKey(ctx, k) {
    if (k.ctrl || k.meta || k.alt)
        return null;
    const { settings, stage } = ctx;
    if (k.key === 'Escape')
        return { kind: 'tool', settings: {}, effect: { stage: { ...stage, multi: [], connectorId: null, mark: null }, ops: [], selectedId: null } };
    const tool = TOOL_KEYS[k.key.toLowerCase()];
    if (!tool)
        return null;
    if (tool === 'annotation' && settings.tool === 'annotation')
        return { kind: 'tool', settings: { annotationKind: nextMarkKind(settings.annotationKind) } };
    if (tool === 'shape' && settings.tool === 'shape')
        return { kind: 'tool', settings: { shapeKind: nextShapeKind(settings.shapeKind) } };
    return { kind: 'tool', settings: { tool } };
}
const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
/**
 * Edit keys (not while typing or editing a text): undo, redo, and with the
 * select tool Delete and the arrows. Delete takes the multi-selection's
 * unlocked elements, else the unlocked single selection, else the mark, else
 * the connector; the arrows move the same things by one screen pixel (ten
 * with Shift).
 */
export function editKey(ctx, k) {
    const mod = k.ctrl || k.meta;
    const lower = k.key.toLowerCase();
    if (mod) {
        if (lower === 'z' && !k.shift)
            return { kind: 'undo' };
        if ((lower === 'z' && k.shift) || lower === 'y')
            return { kind: 'redo' };
        return null;
    }
    const { doc, settings, stage } = ctx;
    if (settings.tool !== 'select')
        return null;
    const movable = unlockedOf(doc, stage.multi);
    const single = settings.selectedId && findElement(doc, settings.selectedId) && !isLocked(doc, settings.selectedId) ? settings.selectedId : null;
    const mark = findMark(doc, stage.mark);
    if (k.key === 'Delete' || k.key === 'Backspace') {
        let ops = [];
        let next = stage;
        let selectedId;
        if (movable.length > 0) {
            ops = [{ type: 'deleteElements', ids: movable }];
            next = { ...stage, multi: [] };
            selectedId = null;
        }
        else if (single)
            ops = [{ type: 'deleteElements', ids: [single] }];
        else if (mark) {
            ops = [{ type: 'deleteAnnotation', elementId: mark.img.id, id: mark.mark.id }];
            next = { ...stage, mark: null };
        }
        else if (stage.connectorId) {
            ops = [{ type: 'deleteConnector', id: stage.connectorId }];
            next = { ...stage, connectorId: null };
        }
        else
            return null;
        return { kind: 'edit', effect: { stage: next, ops, ...(selectedId !== undefined ? { selectedId } : {}) } };
    }
    const dir = ARROWS[k.key];
    if (!dir)
        return null;
    const step = (k.shift ? 10 : 1) / stage.view.zoom;
    const dx = dir[0] * step;
    const dy = dir[1] * step;
    const moveIds = movable.length > 0 ? movable : single ? [single] : [];
    if (moveIds.length > 0) {
        const ops = moveIds.map((id) => {
            const e = findElement(doc, id);
            return { type: 'updateElement', id, patch: { x: e.x + dx, y: e.y + dy } };
        });
        return { kind: 'edit', effect: { stage, ops } };
    }
    if (mark) {
        const { img, mark: m } = mark;
        if (img.w <= 0 || img.h <= 0)
            return null;
        const at = localToBoard(img, m.x * img.w, m.y * img.h);
        const l = boardToLocal(img, at.x + dx, at.y + dy);
        // Kept on its image, as a mouse drag keeps it: a mark pushed off the picture is invisible yet still hit.
        const x = Math.min(1, Math.max(0, l.x / img.w));
        const y = Math.min(1, Math.max(0, l.y / img.h));
        return { kind: 'edit', effect: { stage, ops: [{ type: 'updateAnnotation', elementId: img.id, id: m.id, patch: { x, y } }] } };
    }
    return null;
}
