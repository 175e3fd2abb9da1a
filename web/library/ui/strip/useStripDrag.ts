import { useCallback, useEffect, useState, type DragEvent } from 'react';
import { importBrowserFiles } from '../../importer';
import type { LibraryStore } from '../../libraryStore';
import { classifyDrag, draggedImageId, dropSideOf, type DragKind, type DropSide } from '../../stripModel';
import { THUMB_DRAG_TYPE } from '../SharedImageThumbnail';

type Duplicate = (id: string, anchor?: HTMLElement | null) => void;

/**
 * Drops on the strip: files are imported, a thumbnail dropped on the left
 * half or an arrow is copied, on the right half the copy is called off.
 */
export function useStripDrag(store: LibraryStore, duplicate: Duplicate) {
  const [drag, setDrag] = useState<{ kind: DragKind; side: DropSide } | null>(null);
  const [arrowOver, setArrowOver] = useState<'left' | 'right' | null>(null);

  const resetDrag = useCallback(() => {
    setDrag(null);
    setArrowOver(null);
  }, []);

  useEffect(() => {
    const onEnd = () => resetDrag();
    // relatedTarget null: the pointer left the window.
    const onLeaveWindow = (e: globalThis.DragEvent) => {
      if (e.relatedTarget === null) resetDrag();
    };
    window.addEventListener('dragend', onEnd);
    window.addEventListener('drop', onEnd);
    document.addEventListener('dragleave', onLeaveWindow);
    return () => {
      window.removeEventListener('dragend', onEnd);
      window.removeEventListener('drop', onEnd);
      document.removeEventListener('dragleave', onLeaveWindow);
    };
  }, [resetDrag]);

  const onZoneDragOver = (e: DragEvent<HTMLElement>) => {
    e.preventDefault();
    e.stopPropagation();
    const kind = classifyDrag(e.dataTransfer.types);
    const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
    e.dataTransfer.dropEffect = kind === 'copy' && side === 'right' ? 'none' : 'copy';
    setDrag((prev) => (prev && prev.kind === kind && prev.side === side ? prev : { kind, side }));
  };

  const onZoneDragLeave = (e: DragEvent<HTMLElement>) => {
    const next = e.relatedTarget as Node | null;
    if (next && e.currentTarget.contains(next)) return;
    setDrag(null);
  };

  const onZoneDrop = (e: DragEvent<HTMLElement>) => {
    e.preventDefault();
    e.stopPropagation();
    const kind = classifyDrag(e.dataTransfer.types);
    const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
    const anchor = e.currentTarget;
    resetDrag();
    const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
    if (id) {
      if (side !== 'right') duplicate(id, anchor);
      return;
    }
    const files = Array.from(e.dataTransfer.files ?? []);
    if (files.length > 0) void importBrowserFiles(files, store);
  };

  const arrowDrag = (which: 'left' | 'right') => ({
    onDragEnter: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      setArrowOver(which);
    },
    onDragOver: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      e.dataTransfer.dropEffect = 'copy';
      setArrowOver(which);
    },
    onDragLeave: () => setArrowOver(null),
    onDrop: (e: DragEvent<HTMLElement>) => {
      e.preventDefault();
      e.stopPropagation();
      const anchor = e.currentTarget;
      resetDrag();
      const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
      if (id) duplicate(id, anchor);
    },
  });

  const zoneHandlers = { onDragEnter: onZoneDragOver, onDragOver: onZoneDragOver, onDragLeave: onZoneDragLeave, onDrop: onZoneDrop };
  return { drag, arrowOver, zoneHandlers, arrowDrag };
}
