// Keyboard copy, paste and delete of layers on the whole document.
import { useEffect, useRef } from 'react';
import { classifyCopyPasteShortcut, shortcutInfoFromEvent } from '../../common';
import { MAX_WATERMARK_LAYERS } from '../layers';
import { LAYER_LIMIT_HINT, pastePlan } from './pageLogic';
function inTextEntry(t) {
    return t instanceof HTMLElement && (t.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(t.tagName));
}
export function useLayerShortcuts(targets) {
    const latest = useRef(targets);
    latest.current = targets;
    const clipboard = useRef(null);
    const pastes = useRef(0);
    useEffect(() => {
        const onKey = (e) => {
            const t = latest.current;
            const kind = classifyCopyPasteShortcut(shortcutInfoFromEvent(e));
            if (kind === 'copy') {
                e.preventDefault();
                clipboard.current = { layer: { ...t.activeLayer }, offset: t.getDuplicateOffset(t.activeLayer.id) };
                pastes.current = 0;
                t.showHint('已复制当前水印');
                return;
            }
            if (kind === 'paste') {
                e.preventDefault();
                const clip = clipboard.current;
                if (!clip)
                    return;
                if (t.layers.length >= MAX_WATERMARK_LAYERS) {
                    t.showHint(LAYER_LIMIT_HINT);
                    return;
                }
                pastes.current += 1;
                const plan = pastePlan(clip.layer, clip.offset, pastes.current);
                t.pasteLayer(clip.layer, plan.offset, plan.name);
                return;
            }
            if ((e.key === 'Delete' || e.key === 'Backspace') && !e.ctrlKey && !e.metaKey && !e.altKey && !inTextEntry(e.target)) {
                if (t.layers.length <= 1) {
                    t.showHint('至少保留一层水印');
                    return;
                }
                t.removeLayerById(t.activeLayer.id);
            }
        };
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
    }, []);
}
