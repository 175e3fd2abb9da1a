import { boardToScreen, findElement, handleAt, isLocked, measureTextBlock, measureVerticalText, } from '../model';
/** Leaving the editor or Enter: a blank value deletes the text, anything else becomes its content as typed. */
export function commitEditing(doc, editing) {
    const el = findElement(doc, editing.id);
    if (el?.kind !== 'text')
        return [];
    if (editing.value.trim() === '')
        return [{ type: 'deleteElements', ids: [el.id] }];
    return [{ type: 'updateElement', id: el.id, patch: { content: editing.value } }];
}
/** Escape: the content from before editing comes back, or the text goes when that was blank. */
export function cancelEditing(doc, editing) {
    const el = findElement(doc, editing.id);
    if (el?.kind !== 'text')
        return [];
    if (editing.before.trim() === '')
        return [{ type: 'deleteElements', ids: [el.id] }];
    return [{ type: 'updateElement', id: el.id, patch: { content: editing.before } }];
}
/** The text area over an edited text: unrotated, growing with what is typed along the text's flow. */
export function editorBox(el, value, view, measure) {
    const at = boardToScreen(view, el.x, el.y);
    const z = view.zoom;
    if (el.direction === 'vertical') {
        const w = Math.max(el.w, measureVerticalText(value, el.fontSize, el.h - 2).width);
        return { left: at.x, top: at.y, width: w * z, height: el.h * z };
    }
    const h = Math.max(el.h, measureTextBlock(value, el.fontSize, el.fontFamily, el.bold, el.w - 2, el.italic, measure).height);
    return { left: at.x, top: at.y, width: el.w * z, height: h * z };
}
/**
 * Double-click with the select tool: the rotate handle straightens the
 * selected element, the resize handle gives back its first size; otherwise
 * an unlocked text starts being edited.
 */
export function doubleClick(ctx, p, hitText) {
    const { doc, settings, stage } = ctx;
    if (settings.tool !== 'select')
        return null;
    const sel = settings.selectedId ? findElement(doc, settings.selectedId) : undefined;
    if (sel && sel.kind !== 'line' && sel.kind !== 'dimension' && !isLocked(doc, sel.id)) {
        const handle = handleAt(p, sel, 10 / stage.view.zoom);
        if (handle === 'rotate')
            return { stage, ops: sel.rotation !== 0 ? [{ type: 'updateElement', id: sel.id, patch: { rotation: 0 } }] : [] };
        if (handle === 'se')
            return { stage, ops: sel.w !== sel.baseW || sel.h !== sel.baseH ? [{ type: 'updateElement', id: sel.id, patch: { w: sel.baseW, h: sel.baseH } }] : [] };
    }
    if (hitText && !isLocked(doc, hitText.id))
        return { stage: { ...stage, editing: { id: hitText.id, value: hitText.content, before: hitText.content } }, ops: [] };
    return null;
}
