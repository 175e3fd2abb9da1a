import { unionRect } from '../model';
export const MINIMAP_W = 176;
export const MINIMAP_H = 116;
const INNER_W = 160;
const INNER_H = 100;
const PAD = 8;
export const visibleRect = (v, stageW, stageH) => ({ x: v.ox, y: v.oy, w: stageW / v.zoom, h: stageH / v.zoom });
/** Shown while the content, shrunk by 24 screen pixels a side, is not wholly in view. */
export function minimapShown(content, v, stageW, stageH) {
    if (!content)
        return false;
    const s = 24 / v.zoom;
    const w = Math.max(0, content.w - 2 * s);
    const h = Math.max(0, content.h - 2 * s);
    const c = { x: content.x + (content.w - w) / 2, y: content.y + (content.h - h) / 2, w, h };
    const r = visibleRect(v, stageW, stageH);
    return !(c.x >= r.x && c.y >= r.y && c.x + c.w <= r.x + r.w && c.y + c.h <= r.y + r.h);
}
export function minimapMapping(content, visible) {
    const world = unionRect(content, visible);
    const u = Math.min(INNER_W / Math.max(world.w, 1), INNER_H / Math.max(world.h, 1));
    return { world, u, dx: PAD + (INNER_W - world.w * u) / 2, dy: PAD + (INNER_H - world.h * u) / 2 };
}
export const toMinimap = (m, x, y) => ({ x: m.dx + (x - m.world.x) * m.u, y: m.dy + (y - m.world.y) * m.u });
export const fromMinimap = (m, cx, cy) => ({ x: m.world.x + (cx - m.dx) / m.u, y: m.world.y + (cy - m.dy) / m.u });
