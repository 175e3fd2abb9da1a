// The tools' overlays, drawn each frame after the board, the selection and
// the guides, from the tools' own state, in the renderer's order.
import { commonGroup, findElement } from '../model';
import { drawAnchorDots, drawConnectionPreview, drawConnectTarget, drawGroupFrame, drawLockBadges, drawSelectedConnector, drawSelectedMark, drawToolPreview, } from '../render/overlays';
import { findMark, isWholeUnlockedGroup, selectionBounds } from '../tools/selection';
function previewOf(doc, g) {
    if (!g)
        return null;
    switch (g.mode) {
        case 'drawAnn': {
            const image = findElement(doc, g.imageId);
            if (image?.kind !== 'image' || g.kind === 'point')
                return null;
            const at = (f) => ({ x: f.x * image.w, y: f.y * image.h });
            return { kind: 'mark', image, markKind: g.kind, from: at(g.start), to: at(g.end) };
        }
        case 'drawText':
            return { kind: 'text', from: g.start, to: g.end };
        case 'drawShape':
            if (!g.end)
                return null;
            return g.kind === 'line' ? { kind: 'line', from: g.start, to: g.end } : { kind: 'shape', shapeKind: g.kind, from: g.start, to: g.end };
        case 'drawDim':
            return { kind: 'dimension', from: g.start, to: g.end };
        default:
            return null;
    }
}
export function drawStageOverlays(ctx, i) {
    const { doc, settings, stage, zoom } = i;
    const select = settings.tool === 'select';
    const g = stage.gesture?.mode === 'connect' ? stage.gesture : null;
    const start = g?.from.type === 'element' ? { elementId: g.from.elementId, side: g.from.side, t: g.from.t ?? 0.5 } : null;
    drawAnchorDots(ctx, doc, {
        zoom,
        color: settings.connectorStyle.strokeColor,
        connectTool: settings.tool === 'connect',
        time: i.time,
        hoverCorners: new Map(Object.entries(stage.hover.corners)),
        start,
        target: stage.hover.target,
    });
    const target = stage.preview && stage.hover.target ? findElement(doc, stage.hover.target.elementId) : undefined;
    if (target)
        drawConnectTarget(ctx, target, zoom);
    const connector = select && stage.connectorId ? doc.connectors.find((c) => c.id === stage.connectorId) : undefined;
    if (connector)
        drawSelectedConnector(ctx, doc, connector, zoom, settings.smartConnect);
    const mark = select ? findMark(doc, stage.mark) : null;
    if (mark)
        drawSelectedMark(ctx, mark.img, mark.mark, zoom);
    if (stage.preview)
        drawConnectionPreview(ctx, doc, stage.preview.from, stage.preview.p, settings.connectorStyle, zoom);
    const preview = previewOf(doc, stage.gesture);
    if (preview)
        drawToolPreview(ctx, preview, zoom);
    if (select) {
        const ids = new Set(stage.multi);
        if (settings.selectedId)
            ids.add(settings.selectedId);
        drawLockBadges(ctx, doc, [...ids], zoom);
        if (stage.multi.length > 1 && commonGroup(doc, stage.multi) !== null) {
            const bounds = selectionBounds(doc, stage.multi, i.measure);
            if (bounds)
                drawGroupFrame(ctx, bounds, zoom, isWholeUnlockedGroup(doc, stage.multi));
        }
    }
}
