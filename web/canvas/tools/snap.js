export const ALIGN_THRESHOLD_PX = 6;
const linesX = (r) => [r.x, r.x + r.w / 2, r.x + r.w];
const linesY = (r) => [r.y, r.y + r.h / 2, r.y + r.h];
/** The best pair on one axis: the smallest distance within the threshold; the first found wins a tie. */
function bestMatch(own, others, threshold) {
    let best = null;
    for (const line of own) {
        for (const lines of others) {
            for (const other of lines) {
                const dist = Math.abs(other - line);
                if (dist <= threshold && (best === null || dist < Math.abs(best.d)))
                    best = { d: other - line, at: other };
            }
        }
    }
    return best;
}
/**
 * How far the moving boxes should jump to line up with another element, or
 * with the grid on an axis where no element matched. Locked elements are
 * targets too: they stay put, so lining up with them is what the user wants.
 */
export function computeSnapGuides(doc, moving, o) {
    if (moving.length === 0)
        return { dx: 0, dy: 0, guidesX: [], guidesY: [] };
    let x0 = Infinity;
    let y0 = Infinity;
    let x1 = -Infinity;
    let y1 = -Infinity;
    for (const r of moving) {
        x0 = Math.min(x0, r.x);
        y0 = Math.min(y0, r.y);
        x1 = Math.max(x1, r.x + r.w);
        y1 = Math.max(y1, r.y + r.h);
    }
    const B = { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
    const threshold = o.alignThresholdPx / Math.max(0.0001, o.zoom);
    const ids = new Set(moving.map((r) => r.id));
    const others = o.align ? doc.elements.filter((e) => !ids.has(e.id)) : [];
    const mx = o.align ? bestMatch(linesX(B), others.map(linesX), threshold) : null;
    const my = o.align ? bestMatch(linesY(B), others.map(linesY), threshold) : null;
    let dx = mx?.d ?? 0;
    let dy = my?.d ?? 0;
    const g = o.gridSize;
    if (o.snapToGrid && g > 0) {
        if (!mx)
            dx = Math.round(B.x / g) * g - B.x;
        if (!my)
            dy = Math.round(B.y / g) * g - B.y;
    }
    return { dx, dy, guidesX: mx ? [mx.at] : [], guidesY: my ? [my.at] : [] };
}
