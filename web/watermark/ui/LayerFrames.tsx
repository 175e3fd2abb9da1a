// Frames over the layers on the preview: the active one with its turn,
// scale and copy handles, the others invisible but clickable.
import { useRef, type PointerEvent as ReactPointerEvent } from 'react';
import { DuplicateIcon } from '../../common';
import { computeWatermarkBox } from '../renderer';
import type { WatermarkConfig, WatermarkLayer } from '../layers';
import { IDLE, gestureMove, startMove, startScale, startTurn, type Gesture } from './frameGesture';
import { frameRect, handleScale, layerCentre, pointerFraction, scaleLayerForPreview, type Point, type WrapperGeometry } from './previewMath';
import type { Preview } from './usePreviewImage';

export interface LayerFramesProps {
  layers: readonly WatermarkLayer[];
  activeLayerId: string;
  preview: Preview;
  shown: { width: number; height: number };
  zoom: number;
  showHandles: boolean;
  /** True while the hand tool or Space pans instead. */
  panning: boolean;
  wrapperRef: { current: HTMLElement | null };
  onActivate: (id: string) => void;
  onChange: (id: string, partial: Partial<WatermarkConfig>) => void;
  onDuplicate: (id: string) => void;
  onGesture: (active: boolean) => void;
}

function geometry(el: HTMLElement, zoom: number, shown: { width: number; height: number }): WrapperGeometry {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, width: shown.width, height: shown.height, zoom, imageWidth: shown.width, imageHeight: shown.height };
}

export function LayerFrames(props: LayerFramesProps) {
  const { layers, activeLayerId, preview, shown, zoom, showHandles, panning } = props;
  const gesture = useRef<Gesture>(IDLE);
  const previewSize = { width: preview.width, height: preview.height };

  const boxOf = (layer: WatermarkLayer) => (layer.position === 'tile' && layer.type !== 'infoCard' ? null : computeWatermarkBox(scaleLayerForPreview(layer, preview.scale), preview.width, preview.height));

  const begin = (e: ReactPointerEvent, next: Gesture) => {
    if (next.kind === 'idle') return;
    e.stopPropagation();
    e.preventDefault();
    gesture.current = next;
    props.onGesture(true);
    const el = e.currentTarget as HTMLElement;
    el.setPointerCapture?.(e.pointerId);
    const move = (ev: PointerEvent) => {
      const wrapper = props.wrapperRef.current;
      if (!wrapper) return;
      const fraction = pointerFraction(ev.clientX, ev.clientY, geometry(wrapper, zoom, shown));
      const partial = gestureMove(gesture.current, fraction, { x: ev.clientX, y: ev.clientY });
      if (partial && gesture.current.kind !== 'idle') props.onChange(gesture.current.layerId, partial);
    };
    const end = () => {
      el.removeEventListener('pointermove', move);
      el.removeEventListener('pointerup', end);
      el.removeEventListener('pointercancel', end);
      gesture.current = IDLE;
      props.onGesture(false);
    };
    el.addEventListener('pointermove', move);
    el.addEventListener('pointerup', end);
    el.addEventListener('pointercancel', end);
  };

  const screenCentre = (el: HTMLElement): Point => {
    const frame = el.closest('.layer-frame') as HTMLElement | null;
    const r = (frame ?? el).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };

  const pressFrame = (e: ReactPointerEvent, layer: WatermarkLayer, box: { centerX: number; centerY: number }) => {
    if (panning || e.button !== 0) return;
    const wrapper = props.wrapperRef.current;
    if (!wrapper) return;
    if (layer.id !== activeLayerId) props.onActivate(layer.id);
    const pointer = pointerFraction(e.clientX, e.clientY, geometry(wrapper, zoom, shown));
    const centre = layerCentre(layer, box, preview.width, preview.height) ?? { x: 0.5, y: 0.5 };
    begin(e, startMove(layer.id, pointer, centre));
  };

  const hs = handleScale(zoom);
  const others = layers.length > 1 ? layers.filter((l) => l.visible && l.id !== activeLayerId) : [];
  const active = layers.find((l) => l.id === activeLayerId);

  const frameStyle = (layer: WatermarkLayer, box: NonNullable<ReturnType<typeof boxOf>>) => {
    const f = frameRect(box, previewSize, shown, shown, zoom);
    return { left: f.left, top: f.top, width: f.width, height: f.height, transform: `rotate(${layer.rotation ?? 0}deg)`, transformOrigin: `${f.originX}px ${f.originY}px` };
  };

  return (
    <div className="layer-frames">
      {others.map((layer) => {
        const box = boxOf(layer);
        if (!box) return null;
        return <div key={layer.id} className="layer-frame layer-frame-other" title="点击编辑这一层（按住可直接拖动）" style={frameStyle(layer, box)} onPointerDown={(e) => pressFrame(e, layer, box)} />;
      })}
      {active?.visible !== false &&
        active &&
        (() => {
          const box = boxOf(active);
          if (!box) return null;
          return (
            <div
              className={`layer-frame layer-frame-active${showHandles ? '' : ' frame-hidden'}`}
              data-layer-id={active.id}
              title="按住拖动画框可调整水印位置"
              style={frameStyle(active, box)}
              onPointerDown={(e) => pressFrame(e, active, box)}
            >
              {showHandles && (
                <>
                  <div
                    className="frame-handle handle-turn"
                    title="拖动旋转水印"
                    // Scaled about the frame's top edge, so its distance above the frame keeps its screen size too.
                    style={{ transform: `translateX(-50%) scale(${hs})`, transformOrigin: '50% 26px' }}
                    onPointerDown={(e) => begin(e, startTurn(active, { x: e.clientX, y: e.clientY }, screenCentre(e.currentTarget as HTMLElement)))}
                  />
                  <div
                    className="frame-handle handle-scale"
                    title={active.type === 'infoCard' ? '拖动缩放字号' : '拖动缩放水印'}
                    style={{ transform: `scale(${hs})` }}
                    onPointerDown={(e) => begin(e, startScale(active, { x: e.clientX, y: e.clientY }, screenCentre(e.currentTarget as HTMLElement)))}
                  />
                  <button
                    type="button"
                    className="frame-handle handle-copy"
                    title="复制这个水印（副本盖在它上面，位置右下各错开 2%）"
                    style={{ transform: `scale(${hs})` }}
                    onPointerDown={(e) => e.stopPropagation()}
                    onClick={(e) => {
                      e.stopPropagation();
                      props.onDuplicate(active.id);
                    }}
                  >
                    <DuplicateIcon size={9} />
                  </button>
                </>
              )}
            </div>
          );
        })()}
    </div>
  );
}
