import type { FreeCanvasDoc } from './records';

/**
 * What the library clean-up remembers between runs. `removed`: board copies it
 * took off that have not come back; `kept`: copies that were on the board while
 * the library was empty, which stay for good like pasted pictures (otherwise the
 * next import of any photo would wipe them all).
 */
export interface CleanupMemory {
  removed: ReadonlySet<string>;
  kept: ReadonlySet<string>;
}

export const emptyCleanupMemory = (): CleanupMemory => ({ removed: new Set(), kept: new Set() });

/**
 * Runs after the library's image list or the board's element list changed.
 * Returns the element ids to delete (one commit) and the memory for next time.
 * A removed copy that an undo brought back stays for this run and goes on the next.
 */
export function libraryCleanup(
  doc: FreeCanvasDoc,
  libraryImageIds: readonly string[],
  memory: CleanupMemory,
): { remove: string[]; memory: CleanupMemory } {
  const onBoard = new Set(doc.elements.map((e) => e.id));
  const removed = new Set(memory.removed);
  const kept = new Set(memory.kept);
  const returned = new Set<string>();
  for (const id of memory.removed) {
    if (onBoard.has(id)) {
      removed.delete(id);
      returned.add(id);
    }
  }
  const library = new Set(libraryImageIds);
  const orphans = doc.elements.filter((e) => e.kind === 'image' && e.imageId !== '' && !library.has(e.imageId) && !kept.has(e.id));
  if (library.size === 0) {
    for (const e of doc.elements) if (e.kind === 'image' && e.imageId !== '') kept.add(e.id);
    return { remove: [], memory: { removed, kept } };
  }
  const remove = orphans.filter((e) => !returned.has(e.id)).map((e) => e.id);
  for (const id of remove) removed.add(id);
  return { remove, memory: { removed, kept } };
}
