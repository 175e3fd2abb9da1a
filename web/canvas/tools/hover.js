import { dimensionLabelGeometry, findElement, groupHandleAt, handleAt, hitTestConnectorLabel, hitTestMarkHandle, insideLabelBox, isLocked, lineEndHit, } from '../model';
import { anchorTarget, cornersAt, findMark, isWholeUnlockedGroup, selectionBounds } from './selection';
import { noHover } from './state';
/** The hover state for a pointer move without a gesture. */
export function hoverAt(ctx, p) {
    const { doc, settings, stage, measure } = ctx;
    const zoom = stage.view.zoom;
    const tool = settings.tool;
    const corners = tool === 'connect' ? cornersAt(doc, p) : noHover.corners;
    const overAnchor = tool === 'connect' && anchorTarget(doc, p, zoom, corners) !== null;
    let handle = null;
    const selected = settings.selectedId ? findElement(doc, settings.selectedId) : undefined;
    if (tool === 'select') {
        const unlocked = selected && !isLocked(doc, selected.id) ? selected : undefined;
        if (unlocked && unlocked.kind !== 'line' && unlocked.kind !== 'dimension')
            handle = handleAt(p, unlocked, 10 / zoom);
        else if (isWholeUnlockedGroup(doc, stage.multi)) {
            const box = selectionBounds(doc, stage.multi, measure);
            const h = box ? groupHandleAt(p, box, 10 / zoom) : null;
            handle = h === 'scale' ? 'se' : h;
        }
        else {
            const mark = findMark(doc, stage.mark);
            if (mark && mark.mark.kind !== 'point' && hitTestMarkHandle(mark.img, mark.mark, p, zoom))
                handle = 'se';
            else if (selected?.kind === 'dimension' && lineEndHit(p, selected, 12 / zoom))
                handle = 'se';
        }
    }
    let label = hitTestConnectorLabel(doc, p, zoom, settings.smartConnect, settings.labelFollowCurve, measure) ? 'connector' : null;
    if (!label && selected?.kind === 'dimension') {
        const box = dimensionLabelGeometry(selected, measure);
        if (box && insideLabelBox(p, box, 4 / zoom))
            label = 'dimension';
    }
    return { corners, target: null, handle, label, overAnchor };
}
const sameCorners = (a, b) => {
    const ka = Object.keys(a);
    return ka.length === Object.keys(b).length && ka.every((k) => a[k] === b[k]);
};
/** The stage with the new hover, the same object when nothing a redraw would show changed. */
export function withHover(stage, h) {
    const o = stage.hover;
    if (o.handle === h.handle && o.label === h.label && o.overAnchor === h.overAnchor && o.target === h.target && sameCorners(o.corners, h.corners))
        return stage;
    return { ...stage, hover: h };
}
/** The board's cursor: the first rule that matches wins. */
export function stageCursor({ stage, selectedDimension, spaceHeld, connectTool }) {
    const mode = stage.gesture?.mode;
    const label = stage.hover.label;
    if (selectedDimension) {
        if (mode === 'dimEnd' || mode === 'dragDimLabel')
            return 'grabbing';
        if (label === 'dimension')
            return 'move';
    }
    if (stage.handMode || spaceHeld || mode === 'pan')
        return mode === 'pan' ? 'grabbing' : 'grab';
    if (label)
        return mode === 'dragLabel' || mode === 'dragDimLabel' ? 'grabbing' : 'move';
    if (stage.hover.handle) {
        if (mode === 'rotate' || mode === 'resize' || mode === 'groupRotate' || mode === 'groupScale')
            return 'grabbing';
        return stage.hover.handle === 'rotate' ? 'grab' : 'nwse-resize';
    }
    if (connectTool && stage.hover.overAnchor)
        return 'crosshair';
    return 'default';
}
