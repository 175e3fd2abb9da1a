export const emptyCleanupMemory = () => ({ removed: new Set(), kept: new Set() });
/**
 * Runs after the library's image list or the board's element list changed.
 * Returns the element ids to delete (one commit) and the memory for next time.
 * A removed copy that an undo brought back stays for this run and goes on the next.
 */
export function libraryCleanup(doc, libraryImageIds, memory) {
    const onBoard = new Set(doc.elements.map((e) => e.id));
    const removed = new Set(memory.removed);
    const kept = new Set(memory.kept);
    const returned = new Set();
    for (const id of memory.removed) {
        if (onBoard.has(id)) {
            removed.delete(id);
            returned.add(id);
        }
    }
    const library = new Set(libraryImageIds);
    const orphans = doc.elements.filter((e) => e.kind === 'image' && e.imageId !== '' && !library.has(e.imageId) && !kept.has(e.id));
    if (library.size === 0) {
        for (const e of doc.elements)
            if (e.kind === 'image' && e.imageId !== '')
                kept.add(e.id);
        return { remove: [], memory: { removed, kept } };
    }
    const remove = orphans.filter((e) => !returned.has(e.id)).map((e) => e.id);
    for (const id of remove)
        removed.add(id);
    return { remove, memory: { removed, kept } };
}
