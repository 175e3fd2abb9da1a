// The preview's keys on the whole document: arrows nudge the active layer by
// a preview pixel (watermark), Escape and Enter leave the perspective mode.
import { useEffect } from 'react';
import { computeWatermarkBox } from '../renderer';
import { layerCentre, nudgeCentre, scaleLayerForPreview } from './previewMath';
const ARROWS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
export function inTextEntry(target) {
    return target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));
}
export function usePreviewKeys(mode, perspectiveMode, latest) {
    useEffect(() => {
        if (mode !== 'watermark')
            return undefined;
        const onKey = (e) => {
            if (!ARROWS.has(e.key) || inTextEntry(e.target))
                return;
            const { preview: p, activeLayer: layer, onLayerConfigChange, onConfigChange } = latest.current;
            if (!p || !layer || layer.position === 'tile')
                return;
            const box = computeWatermarkBox(scaleLayerForPreview(layer, p.scale), p.width, p.height);
            const c = layerCentre(layer, box, p.width, p.height);
            if (!c)
                return;
            e.preventDefault();
            const next = nudgeCentre(c, e.key, e.shiftKey, p.width, p.height);
            const change = { position: 'custom', customX: next.x, customY: next.y };
            if (onLayerConfigChange)
                onLayerConfigChange(layer.id, change);
            else
                onConfigChange?.(change);
        };
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
    }, [mode, latest]);
    useEffect(() => {
        if (!perspectiveMode)
            return undefined;
        const onKey = (e) => {
            if (inTextEntry(e.target))
                return;
            if (e.key === 'Escape')
                latest.current.onPerspectiveExit?.('cancel');
            else if (e.key === 'Enter')
                latest.current.onPerspectiveExit?.('confirm');
        };
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
    }, [perspectiveMode, latest]);
}
