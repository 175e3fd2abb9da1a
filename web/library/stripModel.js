// Pure rules of the library strip: drag kinds and sides, placements of the
// hint and the single-relay bubble, labels of the batch-relay button.
/** A thumbnail drag carries JSON; a drag from the file manager carries files. */
export function classifyDrag(types) {
    const list = types ? Array.from(types) : [];
    if (list.includes('application/json'))
        return 'copy';
    if (list.includes('Files'))
        return 'import';
    return null;
}
export function dropSideOf(kind, clientX, rect) {
    if (kind !== 'copy')
        return null;
    return clientX < rect.left + rect.width / 2 ? 'left' : 'right';
}
/** The image id of a thumbnail drag's data, or null for anything else. */
export function draggedImageId(json) {
    if (!json)
        return null;
    try {
        const data = JSON.parse(json);
        if (typeof data === 'object' && data !== null && typeof data.imageId === 'string') {
            return data.imageId;
        }
    }
    catch {
        // Not ours.
    }
    return null;
}
export const HINT_DURATION_MS = 2_600;
export const RELAY_DONE_MS = 5_000;
/** Over the anchor's horizontal centre, 44 px above it, never above 48 px from the top. */
export function hintPosition(anchor) {
    return { left: anchor.left + anchor.width / 2, top: Math.max(48, anchor.top - 44) };
}
export const BUBBLE_WIDTH = 168;
/** Above the single-relay cell: left edge at the cell, kept inside the window; bottom edge 8 px above the cell. */
export function bubblePosition(cell, windowWidth, windowHeight) {
    return { left: Math.max(8, Math.min(cell.left, windowWidth - 176)), bottom: windowHeight - cell.top + 8 };
}
export function relayButtonLabel(state, running, progress, count, lastCount) {
    if (running) {
        const total = progress?.total ?? 0;
        return total > 1 ? `批量接力中 ${progress?.done ?? 0}/${total}` : '批量接力中…';
    }
    if (state === 'done')
        return `已批量接力 ${lastCount} 张 ✓`;
    return `批量接力 ${count} 张`;
}
export const STASH_HINTS = {
    okReplace: '已更新这张接力图',
    okNew: '已接力 · 切到其他功能页可直接选它继续改',
    empty: '当前功能页还没有图片，先导入一张',
    unsupported: '当前功能页暂不支持接力',
    failed: '接力失败，请重试',
};
// The row draws only the thumbnails in and near view: hundreds of cells cost
// the web view style, layout and paint on every change while a folder loads.
// Spacers stand in for the rest, so the scroll width stays exact.
/** A thumbnail's width (border included) and the row's gap, as library.css lays them out. */
export const THUMB_WIDTH = 72;
export const ROW_GAP = 8;
export const THUMB_PITCH = THUMB_WIDTH + ROW_GAP;
/**
 * The cells to draw for a row scrolled by `scrollLeft` showing `viewWidth`
 * pixels, the first thumbnail starting `lead` pixels into the row's content;
 * `overscan` pixels either side are drawn too, so an arrow's smooth scroll
 * or a short wheel turn never reveals an empty slot.
 */
export function stripWindow(count, scrollLeft, viewWidth, lead, overscan) {
    if (count <= 0)
        return { start: 0, end: 0, before: 0, after: 0 };
    const from = scrollLeft - lead - overscan;
    const to = scrollLeft - lead + viewWidth + overscan;
    const start = Math.min(count - 1, Math.max(0, Math.floor(from / THUMB_PITCH)));
    const end = Math.max(start + 1, Math.min(count, Math.ceil(to / THUMB_PITCH)));
    // A spacer and the gap after it take the room of the cells it replaces.
    const before = start > 0 ? start * THUMB_PITCH - ROW_GAP : 0;
    const after = end < count ? (count - end) * THUMB_PITCH - ROW_GAP : 0;
    return { start, end, before, after };
}
