import { jsx as _jsx } from "react/jsx-runtime";
// The thumbnail that follows the pointer while a placed photo is dragged.
// The web view's own drag image would be a snapshot of the photo at its
// zoomed size, often larger than the canvas; it is replaced by a transparent
// pixel and this 80-px thumbnail drawn by the page.
import { useCallback, useEffect, useState } from 'react';
import { PreviewPicture } from './PreviewPicture';
export const DRAG_GHOST_WIDTH = 80;
export function ghostSize(aspect) {
    const a = aspect > 0 && Number.isFinite(aspect) ? aspect : 1;
    return { width: DRAG_GHOST_WIDTH, height: DRAG_GHOST_WIDTH / a };
}
let blankPixel = null;
function transparentPixel() {
    if (typeof Image === 'undefined')
        return null;
    if (!blankPixel) {
        blankPixel = new Image(1, 1);
        blankPixel.src = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';
    }
    return blankPixel;
}
// Made ahead: a drag image must be decoded when the drag starts.
transparentPixel();
export function useDragGhost() {
    const [ghost, setGhost] = useState(null);
    const begin = useCallback((img, e) => {
        const pixel = transparentPixel();
        if (pixel && typeof e.dataTransfer.setDragImage === 'function')
            e.dataTransfer.setDragImage(pixel, 0, 0);
        const aspect = img.width > 0 && img.height > 0 ? img.width / img.height : img.originalWidth / Math.max(1, img.originalHeight);
        const original = img.originalWidth > 1 && img.originalHeight > 1 ? { width: img.originalWidth, height: img.originalHeight } : null;
        setGhost({ imageId: img.id, url: img.url, original, aspect, x: e.clientX, y: e.clientY });
    }, []);
    const active = ghost !== null;
    useEffect(() => {
        if (!active)
            return undefined;
        const follow = (e) => setGhost((g) => (g && (g.x !== e.clientX || g.y !== e.clientY) ? { ...g, x: e.clientX, y: e.clientY } : g));
        const end = () => setGhost(null);
        window.addEventListener('dragover', follow, true);
        window.addEventListener('drop', end, true);
        window.addEventListener('dragend', end, true);
        return () => {
            window.removeEventListener('dragover', follow, true);
            window.removeEventListener('drop', end, true);
            window.removeEventListener('dragend', end, true);
        };
    }, [active]);
    return { ghost, begin, clear: useCallback(() => setGhost(null), []) };
}
export function DragGhost({ ghost }) {
    if (!ghost)
        return null;
    const size = ghostSize(ghost.aspect);
    return (_jsx(PreviewPicture, { className: "collage-drag-ghost", url: ghost.url, original: ghost.original, shown: size, zoom: 1, style: { position: 'fixed', left: ghost.x - size.width / 2, top: ghost.y - size.height / 2, width: size.width, height: size.height } }));
}
