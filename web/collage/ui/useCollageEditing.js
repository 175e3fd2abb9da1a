// Images entering, moving between and leaving cells, and the split image.
import { useCallback, useEffect } from 'react';
import { useCurrentLibraryImages, withDecodedImage } from '../../library';
import { useCollageContext } from '../CollageProvider';
import { addFloating, bringToFront, cellAt, dropOnCell, moveToCell, placeSplit, removePlaced, updateImage, } from '../model/state';
import { loadImageElement, releasePicture } from '../render';
import { isTypingTarget } from '../../common';
export const PLACED_DRAG_TYPE = 'application/json';
export function newImageId() {
    return `${Date.now()}${Math.random().toString(36).slice(2, 11).padEnd(9, '0')}`;
}
function sourceOf(image) {
    return { id: image.id, name: image.name, url: image.objectUrl, originalWidth: image.width || 1, originalHeight: image.height || 1, isExternalUrl: true };
}
/** Lets go of an address this page made (never one of the library's). */
export function revokeLater(images) {
    for (const img of images)
        if (!img.isExternalUrl && img.url.startsWith('blob:'))
            setTimeout(() => URL.revokeObjectURL(img.url), 100);
}
const NO_SIZE = { width: 0, height: 0 };
/** The picture's own size: a library photo is read on demand, a page picture from its address. */
async function naturalSizeOf(shared, url) {
    if (shared)
        return withDecodedImage(shared, (img) => ({ width: img.naturalWidth, height: img.naturalHeight })).catch(() => NO_SIZE);
    const img = await loadImageElement(url);
    const size = img ? { width: img.naturalWidth, height: img.naturalHeight } : NO_SIZE;
    releasePicture(img);
    return size;
}
function readDrag(e, errorLabel) {
    const text = e.dataTransfer.getData(PLACED_DRAG_TYPE) || e.dataTransfer.getData('text/plain');
    if (!text)
        return null;
    try {
        const data = JSON.parse(text);
        return typeof data === 'object' && data !== null ? data : null;
    }
    catch (err) {
        console.error(errorLabel, err);
        return null;
    }
}
export function useCollageEditing() {
    const { state, update, current } = useCollageContext();
    const library = useCurrentLibraryImages();
    const libraryById = useCallback((id) => library.find((i) => i.id === id), [library]);
    // Photos taken out of the library leave the canvas too.
    useEffect(() => {
        const ids = new Set(library.map((i) => i.id));
        update((s) => {
            const gone = s.images.filter((i) => i.isExternalUrl && i.sourceImageId && !ids.has(i.sourceImageId));
            if (gone.length === 0)
                return s;
            return { ...s, images: s.images.filter((i) => !gone.includes(i)), selectedImageId: gone.some((g) => g.id === s.selectedImageId) ? null : s.selectedImageId };
        });
    }, [library, update]);
    const onCellDrop = (e, cellId) => {
        e.preventDefault();
        e.stopPropagation();
        const data = readDrag(e, '拖拽数据解析错误:');
        if (!data)
            return;
        if (data.canvasImageId) {
            const id = data.canvasImageId;
            update((s) => moveToCell(s, id, data.sourceCellId, cellId).state);
            return;
        }
        const shared = data.imageId ? libraryById(data.imageId) : undefined;
        if (!shared)
            return;
        const result = dropOnCell(current(), sourceOf(shared), cellId, newImageId());
        revokeLater(result.removed);
        update(() => result.state);
    };
    /** Outside the cells: a library image floats, a placed one goes to the nearest cell. */
    const onCanvasDrop = (e, at, cells) => {
        e.preventDefault();
        const data = readDrag(e, '拖拽数据解析错误:');
        if (!data)
            return;
        if (data.canvasImageId) {
            const target = cellAt(cells, at.x, at.y);
            const id = data.canvasImageId;
            if (target)
                update((s) => moveToCell(s, id, data.sourceCellId, target.id).state);
            return;
        }
        const shared = data.imageId ? libraryById(data.imageId) : undefined;
        if (shared)
            update((s) => addFloating(s, sourceOf(shared), at, newImageId()));
    };
    /** The one image of a split: dropping another replaces it. */
    const handleSplitCellDrop = async (e, measure = true) => {
        e.preventDefault();
        e.stopPropagation();
        const data = readDrag(e, '拆图模式拖入解析错误:');
        if (!data)
            return;
        const placed = data.canvasImageId ? current().images.find((i) => i.id === data.canvasImageId) : undefined;
        const shared = data.imageId ? libraryById(data.imageId) : undefined;
        if (!placed && !shared)
            return;
        const candidates = [shared ? { width: shared.width, height: shared.height } : null, placed ? { width: placed.originalWidth, height: placed.originalHeight } : null];
        let natural = candidates.find((c) => c && c.width >= 16 && c.height >= 16) ?? { width: 0, height: 0 };
        if (natural.width < 16 && measure) {
            natural = await naturalSizeOf(shared, placed?.url);
        }
        const src = shared ? sourceOf(shared) : { id: placed.sourceImageId ?? placed.id, name: placed.name, url: placed.url, originalWidth: placed.originalWidth, originalHeight: placed.originalHeight, isExternalUrl: placed.isExternalUrl };
        const before = current().images;
        update((s) => placeSplit(s, src, natural, newImageId(), placed));
        revokeLater(before.filter((i) => i.id !== placed?.id));
    };
    const remove = (id) => {
        const img = current().images.find((i) => i.id === id);
        if (img)
            revokeLater([img]);
        update((s) => removePlaced(s, id));
    };
    // Keys act on the selected image, never while a field takes the typing.
    useEffect(() => {
        const onKey = (e) => {
            if (isTypingTarget(e.target) || e.ctrlKey || e.metaKey || e.altKey)
                return;
            const id = current().selectedImageId;
            if (!id)
                return;
            if (e.key === 'Delete' || e.key === 'Backspace') {
                e.preventDefault();
                remove(id);
                return;
            }
            const step = e.shiftKey ? 10 : 1;
            const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
            const m = moves[e.key];
            if (!m)
                return;
            e.preventDefault();
            update((s) => {
                const img = s.images.find((i) => i.id === id);
                return img ? updateImage(s, id, { x: img.x + m[0], y: img.y + m[1] }) : s;
            });
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    });
    return {
        state,
        onCellDrop,
        onCanvasDrop,
        handleSplitCellDrop,
        remove,
        select: (id) => update((s) => bringToFront(s, id)),
        clearSelection: () => update((s) => (s.selectedImageId ? { ...s, selectedImageId: null } : s)),
    };
}
