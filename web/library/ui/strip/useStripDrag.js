import { useCallback, useEffect, useState } from 'react';
import { importBrowserFiles } from '../../importer';
import { classifyDrag, draggedImageId, dropSideOf } from '../../stripModel';
import { THUMB_DRAG_TYPE } from '../SharedImageThumbnail';
/**
 * Drops on the strip: files are imported, a thumbnail dropped on the left
 * half or an arrow is copied, on the right half the copy is called off.
 */
export function useStripDrag(store, duplicate) {
    const [drag, setDrag] = useState(null);
    const [arrowOver, setArrowOver] = useState(null);
    const resetDrag = useCallback(() => {
        setDrag(null);
        setArrowOver(null);
    }, []);
    useEffect(() => {
        const onEnd = () => resetDrag();
        // relatedTarget null: the pointer left the window.
        const onLeaveWindow = (e) => {
            if (e.relatedTarget === null)
                resetDrag();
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
    const onZoneDragOver = (e) => {
        e.preventDefault();
        e.stopPropagation();
        const kind = classifyDrag(e.dataTransfer.types);
        const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
        e.dataTransfer.dropEffect = kind === 'copy' && side === 'right' ? 'none' : 'copy';
        setDrag((prev) => (prev && prev.kind === kind && prev.side === side ? prev : { kind, side }));
    };
    const onZoneDragLeave = (e) => {
        const next = e.relatedTarget;
        if (next && e.currentTarget.contains(next))
            return;
        setDrag(null);
    };
    const onZoneDrop = (e) => {
        e.preventDefault();
        e.stopPropagation();
        const kind = classifyDrag(e.dataTransfer.types);
        const side = dropSideOf(kind, e.clientX, e.currentTarget.getBoundingClientRect());
        const anchor = e.currentTarget;
        resetDrag();
        const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
        if (id) {
            if (side !== 'right')
                duplicate(id, anchor);
            return;
        }
        const files = Array.from(e.dataTransfer.files ?? []);
        if (files.length > 0)
            void importBrowserFiles(files, store);
    };
    const arrowDrag = (which) => ({
        onDragEnter: (e) => {
            e.preventDefault();
            e.stopPropagation();
            setArrowOver(which);
        },
        onDragOver: (e) => {
            e.preventDefault();
            e.stopPropagation();
            e.dataTransfer.dropEffect = 'copy';
            setArrowOver(which);
        },
        onDragLeave: () => setArrowOver(null),
        onDrop: (e) => {
            e.preventDefault();
            e.stopPropagation();
            const anchor = e.currentTarget;
            resetDrag();
            const id = draggedImageId(e.dataTransfer.getData(THUMB_DRAG_TYPE));
            if (id)
                duplicate(id, anchor);
        },
    });
    const zoneHandlers = { onDragEnter: onZoneDragOver, onDragOver: onZoneDragOver, onDragLeave: onZoneDragLeave, onDrop: onZoneDrop };
    return { drag, arrowOver, zoneHandlers, arrowDrag };
}
