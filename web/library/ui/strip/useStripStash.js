import { useCallback, useEffect, useRef, useState } from 'react';
import { STASH_HINTS, bubblePosition } from '../../stripModel';
/** "单张接力": stash the page's result, asking replace-or-new when a stashed image is selected. */
export function useStripStash({ stash, selectedImageId, getImageById, cellRef, bubbleRef, showHint }) {
    const [bubble, setBubble] = useState(null);
    const stashRunningRef = useRef(false);
    const runStash = useCallback(async (mode, replaceId) => {
        setBubble(null);
        if (stashRunningRef.current)
            return;
        stashRunningRef.current = true;
        try {
            const result = await stash.runStash({ mode, replaceId: replaceId ?? null });
            if (result === 'ok')
                showHint(mode === 'replace' ? STASH_HINTS.okReplace : STASH_HINTS.okNew);
            else if (result === 'empty')
                showHint(STASH_HINTS.empty);
            else if (result === 'unsupported')
                showHint(stash.stashDisabledHint ?? STASH_HINTS.unsupported);
            else
                showHint(STASH_HINTS.failed);
        }
        catch (err) {
            console.error('[SharedImageLibrary] 单张接力失败:', err);
            showHint(STASH_HINTS.failed);
        }
        finally {
            stashRunningRef.current = false;
        }
    }, [stash, showHint]);
    const onStashCell = useCallback(() => {
        if (!stash.canStash) {
            showHint(stash.stashDisabledHint ?? STASH_HINTS.unsupported);
            return;
        }
        const selected = selectedImageId ? getImageById(selectedImageId) : undefined;
        const cell = cellRef.current;
        if (selected?.stashed && cell) {
            const r = cell.getBoundingClientRect();
            setBubble({ ...bubblePosition(r, window.innerWidth, window.innerHeight), replaceId: selected.id });
            return;
        }
        void runStash('new');
    }, [stash.canStash, stash.stashDisabledHint, selectedImageId, getImageById, runStash, showHint, cellRef]);
    useEffect(() => {
        if (!bubble)
            return;
        const onDown = (e) => {
            const t = e.target;
            if (t && (bubbleRef.current?.contains(t) || cellRef.current?.contains(t)))
                return;
            setBubble(null);
        };
        document.addEventListener('mousedown', onDown);
        return () => document.removeEventListener('mousedown', onDown);
    }, [bubble, bubbleRef, cellRef]);
    return { bubble, runStash, onStashCell };
}
