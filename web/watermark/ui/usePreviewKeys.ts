// The preview's keys on the whole document: arrows nudge the active layer by
// a preview pixel (watermark), Escape and Enter leave the perspective mode.
import { useEffect, type RefObject } from 'react';
import { computeWatermarkBox } from '../renderer';
import type { WatermarkConfig, WatermarkLayer } from '../layers';
import { layerCentre, nudgeCentre, scaleLayerForPreview, type ArrowKey } from './previewMath';
import type { PreviewMode } from './usePreviewImage';

const ARROWS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);

export function inTextEntry(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));
}

/** What the handlers read when a key arrives, kept current by the panel on every render. */
export interface PreviewKeyTargets {
  preview: { width: number; height: number; scale: number } | null;
  activeLayer: WatermarkLayer | undefined;
  onLayerConfigChange?: (id: string, changes: Partial<WatermarkConfig>) => void;
  onConfigChange?: (changes: Record<string, unknown>) => void;
  onPerspectiveExit?: (how: 'cancel' | 'confirm') => void;
}

export function usePreviewKeys(mode: PreviewMode, perspectiveMode: boolean, latest: RefObject<PreviewKeyTargets>): void {
  useEffect(() => {
    if (mode !== 'watermark') return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (!ARROWS.has(e.key) || inTextEntry(e.target)) return;
      const { preview: p, activeLayer: layer, onLayerConfigChange, onConfigChange } = latest.current;
      if (!p || !layer || layer.position === 'tile') return;
      const box = computeWatermarkBox(scaleLayerForPreview(layer, p.scale), p.width, p.height);
      const c = layerCentre(layer, box, p.width, p.height);
      if (!c) return;
      e.preventDefault();
      const next = nudgeCentre(c, e.key as ArrowKey, e.shiftKey, p.width, p.height);
      const change = { position: 'custom' as const, customX: next.x, customY: next.y };
      if (onLayerConfigChange) onLayerConfigChange(layer.id, change);
      else onConfigChange?.(change);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [mode, latest]);

  useEffect(() => {
    if (!perspectiveMode) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (inTextEntry(e.target)) return;
      if (e.key === 'Escape') latest.current.onPerspectiveExit?.('cancel');
      else if (e.key === 'Enter') latest.current.onPerspectiveExit?.('confirm');
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [perspectiveMode, latest]);
}
