// Draws an annotated picture: the image, its marks, the legend and the
// leader lines, onto any 2D context. No DOM: exports draw in a worker on an
// OffscreenCanvas, and the same code runs against a recording context in
// tests.
import { arrowHeadGeometry, arrowHeadSize, badgeCornerPosition, dashPattern, labelPlacement, normalizeAnnotationRect, truncateLabel, WAVY_AMPLITUDE, wavyEllipsePoints, wavyLinePoints, } from './geometry';
import { badgeRadius, baseBadgeRadius, computeLayout, exportLeaderPad, leaderPaths } from './layout';
import { DEFAULT_LIST_TITLE, readLeaderConfig } from './records';
import { sharedTextMeasure, singleLine } from './text';
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
export function strokeStyledSegment(ctx, from, to, style, color, width) {
    ctx.save();
    ctx.strokeStyle = color;
    ctx.lineWidth = width;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    if (style === 'wavy') {
        const pts = wavyLinePoints(from, to, WAVY_AMPLITUDE * width);
        if (pts.length >= 2) {
            ctx.beginPath();
            ctx.moveTo(pts[0].x, pts[0].y);
            for (const p of pts.slice(1))
                ctx.lineTo(p.x, p.y);
            ctx.stroke();
        }
    }
    else {
        ctx.setLineDash(dashPattern(style, width) ?? []);
        ctx.beginPath();
        ctx.moveTo(from.x, from.y);
        ctx.lineTo(to.x, to.y);
        ctx.stroke();
        ctx.setLineDash([]);
    }
    ctx.restore();
}
export function drawOrderBadge(ctx, centre, r, color, n) {
    ctx.save();
    ctx.beginPath();
    ctx.arc(centre.x, centre.y, r, 0, Math.PI * 2);
    ctx.fillStyle = color;
    ctx.fill();
    ctx.lineWidth = Math.max(1.5, 0.12 * r);
    ctx.strokeStyle = '#ffffff';
    ctx.stroke();
    ctx.fillStyle = '#ffffff';
    ctx.font = `bold ${Math.round(1.15 * r)}px sans-serif`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(String(n), centre.x, centre.y + 0.05 * r);
    ctx.restore();
}
export function drawOutlinedText(ctx, x, y, text, color, baseline, size, align = 'left') {
    ctx.save();
    ctx.font = `bold ${Math.round(size)}px sans-serif`;
    ctx.textAlign = align;
    ctx.textBaseline = baseline === 'top' ? 'top' : baseline === 'bot' ? 'bottom' : 'middle';
    ctx.lineJoin = 'round';
    ctx.lineWidth = Math.max(2, 0.18 * size);
    ctx.strokeStyle = '#ffffff';
    ctx.strokeText(text, x, y);
    ctx.fillStyle = color;
    ctx.fillText(text, x, y);
    ctx.restore();
}
/** Boxes, ellipses and arrows in the "on-image" position: badge and text in a row beyond the box. */
function drawInlineLabel(mc, mark, box) {
    const { ctx, img, s, B, cfg, measure } = mc;
    const size = 16 * s;
    const px = Math.round(size);
    const text = singleLine(mark.text);
    const below = (mark.labelSide ?? 'bottom') === 'bottom';
    const y = below ? box.y + box.h + B + 8 + B : box.y - (B + 8 + B);
    const badge = cfg.showOrder ? 2 * B + 6 : 0;
    const t = measure.width(text, px, true);
    const place = labelPlacement(box.x + badge - img.x, box.x + box.w - badge - img.x, t, img.w);
    const shown = truncateLabel(text, place.room, (v) => measure.width(v, px, true));
    if (!place.flip) {
        if (cfg.showOrder)
            drawOrderBadge(ctx, { x: box.x + B, y }, B, mark.color, mark.order);
        if (shown)
            drawOutlinedText(ctx, box.x + badge, y, shown, mark.color, 'middle', size, 'left');
    }
    else {
        const right = box.x + box.w;
        if (cfg.showOrder)
            drawOrderBadge(ctx, { x: right - B, y }, B, mark.color, mark.order);
        if (shown)
            drawOutlinedText(ctx, right - badge, y, shown, mark.color, 'middle', size, 'right');
    }
}
function drawPoint(mc, mark) {
    const { ctx, img, c, B, cfg, measure, s } = mc;
    const r = cfg.badgeFollowPoint ? clamp(mark.size ?? 15, 0.6 * c, 3.2 * c) : B;
    const cx = img.x + clamp(mark.x * img.w, r, Math.max(r, img.w - r));
    const cy = img.y + clamp(mark.y * img.h, r, Math.max(r, img.h - r));
    ctx.save();
    ctx.beginPath();
    ctx.arc(cx, cy, r, 0, Math.PI * 2);
    ctx.fillStyle = mark.color;
    ctx.fill();
    ctx.lineWidth = Math.max(1.5, 0.14 * r);
    ctx.strokeStyle = '#ffffff';
    ctx.stroke();
    if (cfg.showOrder) {
        ctx.fillStyle = '#ffffff';
        ctx.font = `bold ${Math.round(1.15 * r)}px sans-serif`;
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        ctx.fillText(String(mark.order), cx, cy + 0.05 * r);
    }
    ctx.restore();
    if (mc.onImage && mark.text !== '') {
        const size = 16 * s;
        const px = Math.round(size);
        const text = singleLine(mark.text);
        const t = measure.width(text, px, true);
        const xR = cx + r + 6;
        const xL = cx - r - 6;
        const place = labelPlacement(xR - img.x, xL - img.x, t, img.w);
        const shown = truncateLabel(text, place.room, (v) => measure.width(v, px, true));
        if (shown)
            drawOutlinedText(ctx, place.flip ? xL : xR, cy, shown, mark.color, 'middle', size, place.flip ? 'right' : 'left');
    }
}
function drawArrow(mc, mark) {
    const { ctx, img, s, B, cfg } = mc;
    const w = (mark.lineWidth || 2) * s;
    const start = { x: img.x + mark.x * img.w, y: img.y + mark.y * img.h };
    const tip = { x: img.x + (mark.x + (mark.width ?? 0)) * img.w, y: img.y + (mark.y + (mark.height ?? 0)) * img.h };
    const head = arrowHeadGeometry(start, tip, w, arrowHeadSize(mark.headSize, s, w));
    if (!head)
        return;
    strokeStyledSegment(ctx, start, head.tail, mark.lineStyle, mark.color, w);
    ctx.save();
    ctx.beginPath();
    ctx.moveTo(head.tip.x, head.tip.y);
    ctx.lineTo(head.left.x, head.left.y);
    ctx.lineTo(head.right.x, head.right.y);
    ctx.closePath();
    ctx.fillStyle = mark.color;
    ctx.fill();
    ctx.restore();
    if (mc.onImage) {
        const n = normalizeAnnotationRect(mark);
        drawInlineLabel(mc, mark, { x: img.x + n.x * img.w, y: img.y + n.y * img.h, w: n.w * img.w, h: n.h * img.h });
    }
    else if (cfg.showOrder) {
        const p = badgeCornerPosition(mark, img.w, img.h, B);
        drawOrderBadge(ctx, { x: img.x + p.x, y: img.y + p.y }, B, mark.color, mark.order);
    }
}
function drawBoxOrEllipse(mc, mark) {
    const { ctx, img, s, B, cfg } = mc;
    const box = { x: img.x + mark.x * img.w, y: img.y + mark.y * img.h, w: (mark.width ?? 0) * img.w, h: (mark.height ?? 0) * img.h };
    const w = (mark.lineWidth || 2) * s;
    if (mark.type === 'ellipse') {
        const rx = box.w / 2;
        const ry = box.h / 2;
        if (rx > 0 && ry > 0) {
            ctx.save();
            ctx.strokeStyle = mark.color;
            ctx.lineWidth = w;
            ctx.lineJoin = 'round';
            ctx.lineCap = 'round';
            ctx.beginPath();
            if (mark.lineStyle === 'wavy') {
                const pts = wavyEllipsePoints({ x: box.x + rx, y: box.y + ry }, rx, ry, WAVY_AMPLITUDE * w);
                pts.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
                ctx.closePath();
            }
            else {
                ctx.setLineDash(dashPattern(mark.lineStyle, w) ?? []);
                ctx.ellipse(box.x + rx, box.y + ry, rx, ry, 0, 0, Math.PI * 2);
            }
            ctx.stroke();
            ctx.restore();
        }
    }
    else {
        const tl = { x: box.x, y: box.y };
        const tr = { x: box.x + box.w, y: box.y };
        const br = { x: box.x + box.w, y: box.y + box.h };
        const bl = { x: box.x, y: box.y + box.h };
        for (const [a, b] of [[tl, tr], [tr, br], [br, bl], [bl, tl]])
            strokeStyledSegment(ctx, a, b, mark.lineStyle, mark.color, w);
    }
    if (mc.onImage)
        drawInlineLabel(mc, mark, box);
    else if (cfg.showOrder)
        drawOrderBadge(ctx, { x: box.x + B, y: box.y + B }, B, mark.color, mark.order);
}
/** The longest prefix of a line that fits with "…", found by halving. */
function shortenLine(line, max, width) {
    if (width(line) <= max)
        return line;
    const chars = Array.from(line);
    let lo = 0;
    let hi = chars.length;
    while (lo < hi) {
        const mid = Math.ceil((lo + hi) / 2);
        if (width(chars.slice(0, mid).join('') + '…') <= max)
            lo = mid;
        else
            hi = mid - 1;
    }
    return chars.slice(0, lo).join('') + '…';
}
function drawLegend(ctx, layout, bgColor, cfg, measure) {
    const { plan, listRect: box } = layout;
    const m = plan.metrics;
    ctx.save();
    ctx.fillStyle = bgColor;
    ctx.fillRect(box.x, box.y, box.w, box.h);
    const title = cfg.listTitle || DEFAULT_LIST_TITLE;
    ctx.fillStyle = '#333333';
    ctx.font = `bold ${m.titlePx}px sans-serif`;
    if (plan.position === 'bottom') {
        ctx.textAlign = 'center';
        ctx.textBaseline = 'top';
        let y = box.y + plan.titleY;
        for (const ch of Array.from(title)) {
            ctx.fillText(ch, box.x + plan.titleW / 2, y);
            y += m.titlePx + m.gap / 2;
        }
    }
    else {
        ctx.textBaseline = 'middle';
        const ty = box.y + plan.titleY + plan.titleHBox / 2;
        if (plan.position === 'left') {
            ctx.textAlign = 'right';
            ctx.fillText(title, box.x + plan.listW - plan.titleX, ty);
        }
        else {
            ctx.textAlign = 'left';
            ctx.fillText(title, box.x + plan.titleX, ty);
        }
        ctx.fillStyle = '#e6e6e6';
        const lw = Math.max(1, m.scale);
        ctx.fillRect(box.x, box.y + plan.titleHBox, box.w, lw);
    }
    ctx.beginPath();
    ctx.rect(box.x, box.y, box.w, box.h);
    ctx.clip();
    for (const item of plan.items) {
        drawOrderBadge(ctx, { x: box.x + item.badgeCx, y: box.y + item.badgeCy }, m.badgeR, item.color, item.order);
        ctx.fillStyle = '#222222';
        ctx.font = `${m.fontPx}px sans-serif`;
        ctx.textBaseline = 'middle';
        ctx.textAlign = plan.position === 'left' ? 'right' : 'left';
        item.lines.forEach((line, n) => {
            if (line === '')
                return;
            const shown = shortenLine(line, item.textMaxW, (t) => measure.width(t, m.fontPx, false));
            ctx.fillText(shown, box.x + item.textX, box.y + item.y + m.itemPadY / 2 + m.lineH * (n + 0.5));
        });
    }
    ctx.restore();
}
function drawLeaders(ctx, layout, marks, cfg, s) {
    const paths = leaderPaths(layout, marks, exportLeaderPad(layout.plan));
    const colors = new Map(marks.map((m) => [m.id, m.color]));
    const width = Math.max(1, cfg.leaderWidth * s);
    ctx.save();
    ctx.globalAlpha = clamp(cfg.leaderOpacity / 100, 0.1, 1);
    ctx.lineWidth = width;
    ctx.lineJoin = 'round';
    ctx.setLineDash(dashPattern(cfg.leaderStyle, width) ?? []);
    for (const path of paths) {
        ctx.strokeStyle = colors.get(path.id) ?? '#888';
        ctx.beginPath();
        path.points.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
        ctx.stroke();
    }
    ctx.restore();
}
/** Draws onto a context already sized to `layout.canvasW × canvasH` (cleared). */
export function drawAnnotated(ctx, image, input, layout = computeLayout(input.W, input.H, input.marks, input.display, input.config), measure = sharedTextMeasure()) {
    const cfg = readLeaderConfig(input.config ?? undefined);
    const { W, H, marks } = input;
    const L = Math.max(W, H);
    const s = L / 1000;
    const c = baseBadgeRadius(L);
    const B = clamp(badgeRadius(marks, cfg), 0.6 * c, 3.2 * c);
    const img = layout.imgRect;
    if (image)
        ctx.drawImage(image, img.x, img.y, img.w, img.h);
    const onImage = input.display.position === 'on-image';
    const mc = { ctx, img, s, c, B, onImage, cfg, measure };
    for (const mark of marks) {
        if (mark.type === 'point')
            drawPoint(mc, mark);
        else if (mark.type === 'arrow')
            drawArrow(mc, mark);
        else
            drawBoxOrEllipse(mc, mark);
    }
    if (onImage)
        return;
    drawLegend(ctx, layout, input.display.bgColor, cfg, measure);
    if (cfg.showLeaders)
        drawLeaders(ctx, layout, marks, cfg, s);
}
/**
 * A new canvas from `makeCanvas` with the finished picture. The caller
 * checks the size first (`outputSizeError`): past the web view's limits the
 * canvas would stay blank.
 */
export function renderToCanvas(image, input, makeCanvas, measure = sharedTextMeasure()) {
    const layout = computeLayout(input.W, input.H, input.marks, input.display, input.config, measure);
    const canvas = makeCanvas(layout.canvasW, layout.canvasH);
    const ctx = canvas.getContext('2d');
    if (!ctx)
        throw new Error('无法创建画布');
    drawAnnotated(ctx, image, input, layout, measure);
    return { canvas, layout };
}
