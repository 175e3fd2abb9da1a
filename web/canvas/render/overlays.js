// The stage's editor overlays, drawn after the board in board units with
// the view's transform (the stage's `drawOverlay` calls them in this order).
// Sizes are divided by the zoom so they keep their size on screen. The tools
// own the state (hover, the connection being dragged, previews); these only draw.
import { connectorControlPoints, connectorCurve, connectorStyleOf, cornerAnchors, imageMarkSize, markAnchors, markAnchorPoint, sideAnchorPoint } from '../model/connectors';
import { grow, sideNormal, tickSegment } from '../model/geometry';
import { findElement, isLocked } from '../model/ops';
import { drawHandle, roundedRectPath, SELECTION_COLOR } from './renderFreeCanvas';
const rad = (deg) => (deg * Math.PI) / 180;
/** The rim of an anchor dot: dark on a light connector colour, else white. */
export function anchorRimColor(color) {
    const m = /^#([0-9a-f]{6})$/i.exec(color.trim());
    if (!m)
        return '#ffffff';
    const n = parseInt(m[1], 16);
    const luma = (0.299 * ((n >> 16) & 255) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255)) / 255;
    return luma > 0.6 ? '#1f2937' : '#ffffff';
}
/** The pulse of the connect tool's dots, 0..1. */
export const pulseAt = (timeMs) => (Math.sin(timeMs / 320) + 1) / 2;
const sameAnchor = (a, id, side, t) => !!a && a.elementId === id && a.side === side && Math.abs(a.t - t) < 1e-6;
function dot(ctx, p, s, rim, kind) {
    const r0 = 5 / s.zoom;
    const p01 = pulseAt(s.time);
    ctx.save();
    if (s.connectTool && kind !== 'selected') {
        ctx.globalAlpha = 0.5 * (1 - p01);
        ctx.strokeStyle = s.color;
        ctx.lineWidth = 2 / s.zoom;
        ctx.beginPath();
        ctx.arc(p.x, p.y, r0 * (1.8 + 1.2 * p01), 0, 2 * Math.PI);
        ctx.stroke();
        ctx.globalAlpha = 1;
    }
    if (kind === 'selected') {
        ctx.globalAlpha = 0.45;
        ctx.strokeStyle = rim;
        ctx.lineWidth = 1.5 / s.zoom;
        ctx.beginPath();
        ctx.arc(p.x, p.y, 2.6 * r0, 0, 2 * Math.PI);
        ctx.stroke();
        ctx.globalAlpha = 1;
        if (s.connectTool) {
            ctx.strokeStyle = s.color;
            ctx.lineWidth = 2 / s.zoom;
            ctx.beginPath();
            ctx.arc(p.x, p.y, r0 * (2.2 + 1.4 * p01), 0, 2 * Math.PI);
            ctx.stroke();
        }
    }
    const big = kind !== 'plain';
    ctx.beginPath();
    ctx.arc(p.x, p.y, big ? 1.5 * r0 : r0, 0, 2 * Math.PI);
    ctx.fillStyle = s.color;
    ctx.fill();
    ctx.strokeStyle = rim;
    ctx.lineWidth = (big ? 2 : 1.5) / s.zoom;
    ctx.stroke();
    ctx.restore();
}
/** 1. Anchor dots: every mark anchor of every image, and each hovered element's corner anchors. */
export function drawAnchorDots(ctx, doc, s) {
    const rim = anchorRimColor(s.color);
    if (s.connectTool) {
        for (const el of doc.elements) {
            if (el.kind !== 'image')
                continue;
            for (const m of el.annotations)
                for (const a of markAnchors(el, m))
                    dot(ctx, a.point, s, rim, 'plain');
        }
    }
    for (const [id, corner] of s.hoverCorners) {
        const el = findElement(doc, id);
        if (!el)
            continue;
        for (const a of cornerAnchors(el, corner)) {
            const selected = sameAnchor(s.start, id, a.side, a.t);
            const emphasised = selected || sameAnchor(s.target, id, a.side, a.t);
            dot(ctx, a.point, s, rim, selected ? 'selected' : emphasised ? 'emphasised' : 'plain');
        }
    }
}
function dashedStroke(ctx, dash, color, width, path) {
    ctx.save();
    ctx.setLineDash(dash);
    ctx.strokeStyle = color;
    ctx.lineWidth = width;
    path();
    ctx.stroke();
    ctx.restore();
}
/** 2. The target of a connection being dragged: its unrotated box, dashed. */
export function drawConnectTarget(ctx, el, zoom) {
    dashedStroke(ctx, [5 / zoom, 4 / zoom], SELECTION_COLOR, 2 / zoom, () => {
        ctx.beginPath();
        ctx.rect(el.x, el.y, el.w, el.h);
    });
}
/** 3. The selected connector: its curve again, wider and lighter. */
export function drawSelectedConnector(ctx, doc, c, zoom, live) {
    const g = connectorCurve(doc, c, live);
    ctx.save();
    ctx.strokeStyle = '#85B7EB';
    ctx.lineWidth = (connectorStyleOf(c).strokeWidth + 2) / zoom;
    ctx.beginPath();
    ctx.moveTo(g.p0.x, g.p0.y);
    ctx.bezierCurveTo(g.c1.x, g.c1.y, g.c2.x, g.c2.y, g.p1.x, g.p1.y);
    ctx.stroke();
    ctx.restore();
}
/** 4. The selected mark, in its image's turned frame, clipped to the image grown by 15. */
export function drawSelectedMark(ctx, img, m, zoom) {
    const a = 1.5 / zoom;
    ctx.save();
    ctx.translate(img.x + img.w / 2, img.y + img.h / 2);
    if (img.rotation)
        ctx.rotate(rad(img.rotation));
    ctx.beginPath();
    ctx.rect(-img.w / 2 - 15, -img.h / 2 - 15, img.w + 30, img.h + 30);
    ctx.clip();
    const cx = -img.w / 2 + m.x * img.w;
    const cy = -img.h / 2 + m.y * img.h;
    ctx.strokeStyle = SELECTION_COLOR;
    ctx.lineWidth = a;
    ctx.beginPath();
    if (m.kind === 'point') {
        ctx.arc(cx, cy, ((m.pointSize ?? 6) + 2) / zoom, 0, 2 * Math.PI);
        ctx.stroke();
    }
    else {
        const { bw, bh } = imageMarkSize(img, m);
        ctx.rect(cx - bw / 2 - a / 2, cy - bh / 2 - a / 2, bw + a, bh + a);
        ctx.stroke();
        drawHandle(ctx, { x: cx + bw / 2 + a / 2, y: cy + bh / 2 + a / 2 }, 'resize', zoom);
    }
    ctx.restore();
}
/** Where a connection being dragged starts: its mark or side anchor, moved inward by half the stroke; none when the start is gone. */
export function connectionStart(doc, from, strokeWidth) {
    if (from.type === 'annotation') {
        const img = findElement(doc, from.imageElementId);
        const m = img?.kind === 'image' ? img.annotations.find((x) => x.id === from.annotationId) : undefined;
        return img?.kind === 'image' && m ? markAnchorPoint(img, m, from.side) : null;
    }
    const el = findElement(doc, from.elementId);
    if (!el)
        return null;
    const p = sideAnchorPoint(el, from.side, from.t ?? 0.5);
    const n = sideNormal(el, from.side);
    return { x: p.x - (strokeWidth / 2) * n.x, y: p.y - (strokeWidth / 2) * n.y };
}
/** 5. The connection being dragged, always dashed, in the global style. */
export function drawConnectionPreview(ctx, doc, from, pointer, style, zoom) {
    const start = connectionStart(doc, from, style.strokeWidth) ?? pointer;
    const [c1, c2] = connectorControlPoints(start, pointer, style.curveTension);
    const w = style.strokeWidth;
    const dash = style.strokeDash === 'dashed' ? [Math.max(6, 3 * w) / zoom, Math.max(4, 2 * w) / zoom] : [6 / zoom, 4 / zoom];
    dashedStroke(ctx, dash, style.strokeColor, w / zoom, () => {
        ctx.beginPath();
        ctx.moveTo(start.x, start.y);
        ctx.bezierCurveTo(c1.x, c1.y, c2.x, c2.y, pointer.x, pointer.y);
    });
}
/** 6. What a tool is drawing: dashed outlines in the selection colour (dimensions in their own red). */
export function drawToolPreview(ctx, p, zoom) {
    const dash = [6 / zoom, 4 / zoom];
    const x = Math.min(p.from.x, p.to.x);
    const y = Math.min(p.from.y, p.to.y);
    const w = Math.abs(p.to.x - p.from.x);
    const h = Math.abs(p.to.y - p.from.y);
    ctx.save();
    if (p.kind === 'mark') {
        // Mark corners come in the image's own frame (board units from its top-left corner).
        const img = p.image;
        ctx.translate(img.x + img.w / 2, img.y + img.h / 2);
        if (img.rotation)
            ctx.rotate(rad(img.rotation));
        ctx.translate(-img.w / 2, -img.h / 2);
        dashedStroke(ctx, dash, SELECTION_COLOR, 2 / zoom, () => {
            ctx.beginPath();
            if (p.markKind === 'box')
                ctx.rect(x, y, w, h);
            else
                ctx.ellipse(x + w / 2, y + h / 2, Math.max(1, w / 2), Math.max(1, h / 2), 0, 0, 2 * Math.PI);
        });
    }
    else if (p.kind === 'text' || p.kind === 'shape') {
        dashedStroke(ctx, dash, SELECTION_COLOR, 2 / zoom, () => {
            ctx.beginPath();
            if (p.kind === 'shape' && p.shapeKind === 'circle')
                ctx.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
            else if (p.kind === 'shape' && p.shapeKind === 'triangle') {
                ctx.moveTo(x + w / 2, y);
                ctx.lineTo(x + w, y + h);
                ctx.lineTo(x, y + h);
                ctx.closePath();
            }
            else
                ctx.rect(x, y, w, h);
        });
    }
    else if (p.kind === 'line') {
        const len = Math.hypot(p.to.x - p.from.x, p.to.y - p.from.y);
        if (len >= 0.000001) {
            dashedStroke(ctx, dash, SELECTION_COLOR, 2 / zoom, () => {
                ctx.beginPath();
                ctx.moveTo(p.from.x, p.from.y);
                ctx.lineTo(p.to.x, p.to.y);
            });
            const A = Math.min(24, Math.max(6, 10 / zoom));
            const g = Math.atan2(p.to.y - p.from.y, p.to.x - p.from.x);
            ctx.fillStyle = SELECTION_COLOR;
            ctx.beginPath();
            ctx.moveTo(p.to.x, p.to.y);
            ctx.lineTo(p.to.x - A * Math.cos(g - Math.PI / 7), p.to.y - A * Math.sin(g - Math.PI / 7));
            ctx.lineTo(p.to.x - A * Math.cos(g + Math.PI / 7), p.to.y - A * Math.sin(g + Math.PI / 7));
            ctx.closePath();
            ctx.fill();
        }
    }
    else {
        const theta = Math.atan2(p.to.y - p.from.y, p.to.x - p.from.x);
        const size = 15 / zoom;
        dashedStroke(ctx, dash, '#e24b4a', 1.5 / zoom, () => {
            ctx.beginPath();
            ctx.moveTo(p.from.x, p.from.y);
            ctx.lineTo(p.to.x, p.to.y);
            for (const end of [p.from, p.to]) {
                const [a, b] = tickSegment(end, theta, 0, size);
                ctx.moveTo(a.x, a.y);
                ctx.lineTo(b.x, b.y);
            }
        });
    }
    ctx.restore();
}
/** 7. A padlock badge on every selected element that is locked, at its top-left corner on the board. */
export function drawLockBadges(ctx, doc, ids, zoom) {
    for (const id of ids) {
        const el = findElement(doc, id);
        if (!el || !isLocked(doc, id))
            continue;
        const d = 18 / zoom;
        const at = { x: el.x, y: el.y };
        ctx.save();
        ctx.beginPath();
        ctx.arc(at.x, at.y, d / 2, 0, 2 * Math.PI);
        ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
        ctx.fill();
        ctx.strokeStyle = SELECTION_COLOR;
        ctx.lineWidth = 1.5 / zoom;
        ctx.stroke();
        const u = d / 18;
        ctx.fillStyle = SELECTION_COLOR;
        roundedRectPath(ctx, at.x - 4 * u, at.y - 1 * u, 8 * u, 6 * u, 1 * u);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(at.x, at.y - 1 * u, 2.6 * u, Math.PI, 2 * Math.PI);
        ctx.lineWidth = 1.4 * u;
        ctx.stroke();
        ctx.restore();
    }
}
/** 8. A multi-selection that is exactly one group: its frame, and its handles when no member is locked. */
export function drawGroupFrame(ctx, bounds, zoom, handles) {
    const b = grow(bounds, 2 / zoom);
    dashedStroke(ctx, [8 / zoom, 5 / zoom], SELECTION_COLOR, 2 / zoom, () => {
        ctx.beginPath();
        ctx.rect(b.x, b.y, b.w, b.h);
    });
    if (!handles)
        return;
    drawHandle(ctx, { x: b.x, y: b.y }, 'rotate', zoom);
    drawHandle(ctx, { x: b.x + b.w, y: b.y + b.h }, 'resize', zoom);
}
