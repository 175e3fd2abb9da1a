import { useEffect, useRef } from 'react';
import { classifyCopyPasteShortcut, shortcutInfoFromEvent } from '../../../common';
/**
 * Ctrl+C / Ctrl+V copy the selected thumbnail while the pointer or the focus
 * is in the strip; elsewhere the keys belong to the page.
 */
export function useStripClipboard(rootRef, selectedImageId, duplicate, showHint) {
    const pointerInsideRef = useRef(false);
    const copiedIdRef = useRef(null);
    const selectedRef = useRef(selectedImageId);
    selectedRef.current = selectedImageId;
    useEffect(() => {
        const onKey = (e) => {
            const root = rootRef.current;
            const focusInside = !!root && root.contains(document.activeElement);
            if (!pointerInsideRef.current && !focusInside)
                return;
            const action = classifyCopyPasteShortcut(shortcutInfoFromEvent(e));
            if (!action)
                return;
            e.preventDefault();
            e.stopPropagation();
            if (action === 'copy') {
                const id = selectedRef.current;
                if (!id)
                    return;
                copiedIdRef.current = id;
                showHint('已复制这张图 · 按 Ctrl+V 粘贴一份');
            }
            else if (copiedIdRef.current) {
                duplicate(copiedIdRef.current);
            }
        };
        document.addEventListener('keydown', onKey, true);
        return () => document.removeEventListener('keydown', onKey, true);
    }, [duplicate, showHint, rootRef]);
    return {
        onMouseEnter: () => void (pointerInsideRef.current = true),
        onMouseLeave: () => void (pointerInsideRef.current = false),
    };
}
