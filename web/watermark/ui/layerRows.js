// Reordering rows of the layer list by drag: the insertion slot under the
// pointer, the row to mark and the move it makes.
/** Slot of a pointer over a row: before the row in its upper half, after it in the lower. */
export const dropSlot = (row, upperHalf) => (upperHalf ? row : row + 1);
/** Which row shows the drop line; none where dropping would change nothing. */
export function dropMark(dragged, slot, rows) {
    if (slot >= rows)
        return rows - 1 === dragged ? null : { row: rows - 1, where: 'after' };
    if (slot === dragged || slot === dragged + 1)
        return null;
    return { row: slot, where: 'before' };
}
/** The target row handed to moveLayerRow for a drop at a slot. */
export const dropTarget = (dragged, slot) => (slot > dragged ? slot - 1 : slot);
