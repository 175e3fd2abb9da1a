// The page's layer stack as React state over the pure stack operations.
import { useCallback, useMemo, useState } from 'react';
import * as ops from './layers';
import type { DuplicateOffset, LayerStack, WatermarkConfig, WatermarkLayer, WatermarkType } from './layers';

export function useWatermarkLayers(config: WatermarkConfig = ops.defaultWatermarkConfig) {
  const [stack, setStack] = useState<LayerStack>(() => ops.createLayerStack(config));
  // Every operation maps the record; one that changes nothing hands back the same record, so React skips the render.
  const apply = useCallback((fn: (s: LayerStack) => LayerStack) => setStack(fn), []);
  const activeLayer = ops.activeLayerOf(stack);
  const actions = useMemo(
    () => ({
      setActiveLayerId: (id: string) => apply((s) => ops.setActiveLayerId(s, id)),
      setActiveLayerConfig: (c: WatermarkConfig | ((active: WatermarkLayer) => WatermarkConfig)) => apply((s) => ops.setActiveLayerConfig(s, c)),
      updateLayerConfig: (id: string, partial: Partial<WatermarkConfig>) => apply((s) => ops.updateLayerConfig(s, id, partial)),
      addLayer: (type: WatermarkType) => apply((s) => ops.addLayer(s, type)),
      duplicateLayerById: (id?: string, offset?: DuplicateOffset) => apply((s) => ops.duplicateLayerById(s, id, offset)),
      pasteLayer: (snapshot: WatermarkLayer, offset?: DuplicateOffset, name?: string) => apply((s) => ops.pasteLayer(s, snapshot, offset, name)),
      removeLayerById: (id: string) => apply((s) => ops.removeLayerById(s, id)),
      toggleVisibleById: (id: string) => apply((s) => ops.toggleVisibleById(s, id)),
      moveLayerRow: (fromRow: number, toRow: number) => apply((s) => ops.moveLayerRow(s, fromRow, toRow)),
      resetLayers: (c: WatermarkConfig = ops.defaultWatermarkConfig) => apply(() => ops.resetLayers(c)),
      replaceLayers: (stored: unknown) => apply((s) => ops.replaceLayers(s, stored)),
    }),
    [apply],
  );
  return { layers: stack.layers, activeLayerId: activeLayer.id, activeLayer, ...actions };
}
