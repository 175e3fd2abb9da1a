// The legend ("批注清单") and the output picture's geometry. The canvas
// preview and the exporter draw the same plan.
import { leaderGap } from './geometry';
import { readLeaderConfig } from './records';
import { routeLeaderLines } from './routing';
import { sharedTextMeasure } from './text';
import { MAX_CANVAS_PIXELS } from '../imaging/canvas';
export function annotationListMetrics(longSide, listWidth) {
    const imageScale = Math.max(longSide || 0, 1) / 1000;
    const scale = listWidth !== undefined && listWidth > 0 ? Math.min(imageScale, listWidth / 300) : imageScale;
    const fontPx = Math.max(1, Math.round(16 * scale));
    return {
        fontPx,
        lineH: Math.round(fontPx * 1.38),
        itemPadY: 14 * scale,
        badgeR: 12 * scale,
        gap: 8 * scale,
        padX: 12 * scale,
        padY: 12 * scale,
        titlePx: Math.round(fontPx * 1.05),
        titleH: 45 * scale,
        titleBandW: 24 * scale,
        gapMin: 20 * scale,
        scale,
        imageScale,
    };
}
export const LIST_WIDTH_MIN = 160;
export const LIST_WIDTH_MAX = 2000;
/** An output side beyond this stays clear of the encoders' limits. */
export const OUTPUT_SIDE_TARGET = 16000;
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
export function autoListWidth(longSide) {
    if (!longSide || !(longSide > 0))
        return 300;
    return clamp(Math.round((300 * longSide) / 1000), LIST_WIDTH_MIN, LIST_WIDTH_MAX);
}
export function listWidthFor(width, widthAuto, longSide) {
    if (widthAuto)
        return autoListWidth(longSide);
    const w = Math.round(Number.isFinite(width) ? width : 0);
    return clamp(w === 0 ? 300 : w, LIST_WIDTH_MIN, LIST_WIDTH_MAX);
}
/** The page's badge radius: the points' shared size while following them, else the set size. */
export function badgeRadius(marks, config) {
    if (!config.badgeFollowPoint)
        return clamp(config.badgeSize, 10, 100);
    const sizes = new Set(marks.filter((m) => m.type === 'point').map((m) => m.size ?? 15));
    return sizes.size === 1 ? [...sizes][0] : 15;
}
export function labelOf(mark) {
    return mark.text === '' ? `标注 ${mark.order}` : mark.text;
}
function sideList(position, W, H, marks, legendWidth, measure) {
    const L = Math.max(W, H);
    const imageScale = Math.max(L, 1) / 1000;
    const maxW = Math.max(240, OUTPUT_SIDE_TARGET - Math.round(W) - Math.round(20 * imageScale));
    const listW = Math.max(1, Math.min(Math.round(legendWidth), maxW));
    const m = annotationListMetrics(L, listW);
    const padX = Math.round(m.padX);
    const padY = Math.round(m.padY);
    const titleH = Math.round(m.titleH);
    const textMaxW = Math.max(1, listW - 2 * padX - 2 * m.badgeR - m.gap - Math.max(2, 0.3 * m.fontPx));
    let y = padY + titleH;
    const items = marks.map((mark) => {
        const lines = measure.wrap(labelOf(mark), m.fontPx, textMaxW);
        const h = Math.round(lines.length * m.lineH + m.itemPadY);
        const badgeX = position === 'right' ? padX : listW - padX - 2 * m.badgeR;
        const textX = position === 'right' ? badgeX + 2 * m.badgeR + m.gap : badgeX - m.gap;
        const item = {
            id: mark.id,
            order: mark.order,
            color: mark.color,
            lines,
            x: padX,
            y,
            w: listW - 2 * padX,
            h,
            badgeX,
            badgeCx: badgeX + m.badgeR,
            badgeCy: y + m.itemPadY / 2 + m.lineH / 2,
            textX,
            textMaxW,
            textBoxW: position === 'right' ? listW - padX - textX : textX - padX,
        };
        y += h;
        return item;
    });
    const contentH = Math.round(y - (padY + titleH));
    return {
        position,
        metrics: m,
        listW,
        listH: Math.round(Math.max(H, contentH + 2 * padY + titleH)),
        perRow: 1,
        titleH,
        titleBandW: 0,
        titleX: padX,
        titleY: 0,
        titleW: listW - 2 * padX,
        titleHBox: titleH,
        contentH,
        items,
    };
}
function bottomList(W, H, marks, measure) {
    const L = Math.max(W, H);
    const imageScale = Math.max(L, 1) / 1000;
    const listW = Math.max(Math.round(W), Math.round(360 * imageScale));
    const m = annotationListMetrics(L, listW);
    const band = Math.round(m.titleBandW);
    const padX = Math.round(m.padX);
    const padY = Math.round(m.padY);
    const room = listW - band - 2 * padX;
    const perRow = Math.max(1, Math.floor((room + m.gap) / (15 * m.fontPx + m.gap)));
    const colW = Math.max(1, Math.floor((room - (perRow - 1) * m.gap) / perRow));
    const textMaxW = Math.max(1, colW - 2 * m.badgeR - m.gap - Math.max(2, 0.3 * m.fontPx));
    const items = [];
    let rowTop = padY;
    let rowEnd = padY;
    for (let start = 0; start < marks.length; start += perRow) {
        rowTop = start === 0 ? padY : Math.round(rowEnd + m.gap);
        let tallest = m.lineH + m.itemPadY;
        for (let k = start; k < Math.min(marks.length, start + perRow); k++) {
            const mark = marks[k];
            const col = k % perRow;
            const lines = measure.wrap(labelOf(mark), m.fontPx, textMaxW);
            const h = Math.round(lines.length * m.lineH + m.itemPadY);
            tallest = Math.max(tallest, h);
            const x = band + padX + Math.round(col * (colW + m.gap));
            items.push({
                id: mark.id,
                order: mark.order,
                color: mark.color,
                lines,
                x,
                y: rowTop,
                w: colW,
                h,
                badgeX: x,
                badgeCx: x + m.badgeR,
                badgeCy: rowTop + m.itemPadY / 2 + m.lineH / 2,
                textX: x + 2 * m.badgeR + m.gap,
                textMaxW,
                textBoxW: colW - 2 * m.badgeR - m.gap,
            });
        }
        rowEnd = rowTop + tallest;
    }
    const contentH = marks.length === 0 ? 0 : Math.round(rowEnd - padY);
    return {
        position: 'bottom',
        metrics: m,
        listW,
        listH: Math.round(contentH + 2 * padY),
        perRow,
        titleH: 0,
        titleBandW: m.titleBandW,
        titleX: 0,
        titleY: padY,
        titleW: band,
        titleHBox: Math.max(1, contentH),
        contentH,
        items,
    };
}
/** The legend plan; "on-image" is laid out as "right". */
export function computeAnnotationListLayout(position, W, H, marks, legendWidth, measure = sharedTextMeasure()) {
    if (position === 'bottom')
        return bottomList(W, H, marks, measure);
    return sideList(position === 'left' ? 'left' : 'right', W, H, marks, legendWidth, measure);
}
/** The gap between image and legend. */
export function legendGap(position, W, H, count, plan, config) {
    if (position === 'on-image')
        return 0;
    if (config.showLeaders)
        return leaderGap(count, plan.metrics.gapMin, 0.6 * (position === 'bottom' ? H : W));
    return config.leaderGap * plan.metrics.imageScale;
}
export function computeLayout(W, H, marks, display, config, measure = sharedTextMeasure()) {
    // Held to the tool bar's ranges again: a value typed but not yet left has no lower limit.
    const cfg = readLeaderConfig(config ?? undefined);
    const listW = listWidthFor(display.width, display.widthAuto, Math.max(W, H));
    const plan = computeAnnotationListLayout(display.position, W, H, marks, listW, measure);
    const gap = legendGap(display.position, W, H, marks.length, plan, cfg);
    const base = { listTitleH: plan.titleH, titleBandW: plan.titleBandW, gap, plan };
    switch (display.position) {
        case 'on-image':
            return { ...base, canvasW: Math.round(W), canvasH: Math.round(H), imgRect: { x: 0, y: 0, w: W, h: H }, listRect: { x: 0, y: 0, w: 0, h: 0 } };
        case 'left':
            return {
                ...base,
                canvasW: Math.round(plan.listW + gap + W),
                canvasH: Math.round(plan.listH),
                imgRect: { x: plan.listW + gap, y: 0, w: W, h: H },
                listRect: { x: 0, y: 0, w: plan.listW, h: plan.listH },
            };
        case 'bottom':
            return {
                ...base,
                canvasW: Math.round(plan.listW),
                canvasH: Math.round(H + gap + plan.listH),
                imgRect: { x: 0, y: 0, w: W, h: H },
                listRect: { x: 0, y: H + gap, w: plan.listW, h: plan.listH },
            };
        default:
            return {
                ...base,
                canvasW: Math.round(W + gap + plan.listW),
                canvasH: Math.round(plan.listH),
                imgRect: { x: 0, y: 0, w: W, h: H },
                listRect: { x: W + gap, y: 0, w: plan.listW, h: plan.listH },
            };
    }
}
/** The base badge radius of an image: 1.2 % of the long side within 12..28. */
export function baseBadgeRadius(longSide) {
    return clamp(0.012 * longSide, 12, 28);
}
/** Where a mark's leader starts: the side of the mark that faces the legend (an arrow's tip). */
export function imgAnchorOf(mark, imgRect, position) {
    const { x, y, w: W, h: H } = imgRect;
    if (mark.type === 'point') {
        const c = baseBadgeRadius(Math.max(W, H));
        const px = x + mark.x * W;
        const py = y + mark.y * H;
        return position === 'right' ? { x: px + c, y: py } : position === 'left' ? { x: px - c, y: py } : { x: px, y: py + c };
    }
    if (mark.type === 'arrow')
        return { x: x + (mark.x + (mark.width ?? 0)) * W, y: y + (mark.y + (mark.height ?? 0)) * H };
    const bx = x + mark.x * W;
    const by = y + mark.y * H;
    const bw = (mark.width ?? 0) * W;
    const bh = (mark.height ?? 0) * H;
    return position === 'right' ? { x: bx + bw, y: by + bh / 2 } : position === 'left' ? { x: bx, y: by + bh / 2 } : { x: bx + bw / 2, y: by + bh };
}
/** Where a mark's leader ends: the side of its legend badge that faces the image. */
export function listAnchorOf(item, listRect, plan) {
    const r = plan.metrics.badgeR;
    const cx = listRect.x + item.badgeCx;
    const cy = listRect.y + item.badgeCy;
    return plan.position === 'right' ? { x: cx - r, y: cy } : plan.position === 'left' ? { x: cx + r, y: cy } : { x: cx, y: cy - r };
}
/** The leader polylines of a layout, in the marks' order. */
export function leaderPaths(layout, marks, pad) {
    const { plan } = layout;
    const byId = new Map(plan.items.map((item) => [item.id, item]));
    const items = [];
    for (const mark of marks) {
        const item = byId.get(mark.id);
        if (!item)
            continue;
        items.push({ id: mark.id, imgAnchor: imgAnchorOf(mark, layout.imgRect, plan.position), listAnchor: listAnchorOf(item, layout.listRect, plan) });
    }
    return routeLeaderLines(plan.position, layout.imgRect, layout.listRect, items, pad);
}
/** The leader pad of an export: half the least gap, at most 8 × the legend scale. */
export function exportLeaderPad(plan) {
    return Math.min(plan.metrics.gapMin / 2, 8 * plan.metrics.scale);
}
/** The web view leaves a canvas above this many pixels blank (the imaging kit's one limit). */
export { MAX_CANVAS_PIXELS };
/** The host encoder's largest JPEG and WebP side. */
export const MAX_LOSSY_SIDE = 16_383;
/** The failure text for an output the web view or the encoder cannot make, or null. */
export function outputSizeError(w, h, type) {
    const tooLarge = w * h > MAX_CANVAS_PIXELS || ((type === 'image/jpeg' || type === 'image/webp') && Math.max(w, h) > MAX_LOSSY_SIDE);
    return tooLarge ? `导出失败：导出尺寸 ${w}×${h} 超出上限` : null;
}
