// The preview of the selected photo with the page's effect: zoom, pan,
// comparison, the layer frames (watermark) or the crop, border and corner
// overlays (modify).
import { useCallback, useEffect, useImperativeHandle, useRef, useState, type ReactNode, type Ref } from 'react';
import { CanvasEmptyState, useSpaceHeld } from '../../common';
import { computeWatermarkBox } from '../renderer';
import type { DuplicateOffset, WatermarkConfig, WatermarkLayer } from '../layers';
import { operationGuides, watermarkGuide, type Guide } from './guides';
import { LayerFrames } from './LayerFrames';
import type { PanelImage } from './panelImage';
import { DUPLICATE_OFFSET, displaySize, layerCentre, pictureUnderPointer, scaleLayerForPreview } from './previewMath';
import { PreviewCanvas } from './PreviewCanvas';
import { PreviewPopover } from './PreviewPopover';
import { dragFrameRecord, PreviewToolbar } from './PreviewToolbar';
import { usePreviewKeys, type PreviewKeyTargets } from './usePreviewKeys';
import type { PreviewEffect } from './previewEffect';
import { usePreviewImage, type PreviewMode } from './usePreviewImage';
import { usePreviewView } from './usePreviewView';

export interface PreviewPanelHandle {
  getDuplicateOffset: (layerId: string) => DuplicateOffset | undefined;
}

export interface PreviewPanelProps {
  images: readonly PanelImage[];
  /** The page's settings: the watermark config, or what `effect` draws with. */
  config: unknown;
  /** The modify mode's effect, overlays and geometry (the adjustment page's). */
  effect?: PreviewEffect;
  onImageUpdate?: (id: string, changes: Partial<PanelImage>) => void;
  onConfigChange?: (changes: Record<string, unknown>) => void;
  selectedImageId: string | null;
  mode: PreviewMode;
  perspectiveMode?: boolean;
  onPerspectiveExit?: (how: 'cancel' | 'confirm') => void;
  guideTab?: 'rotate' | 'size' | 'filter';
  viewResetKey?: string | number;
  layers?: readonly WatermarkLayer[];
  activeLayerId?: string;
  onActiveLayerChange?: (id: string) => void;
  onLayerConfigChange?: (id: string, changes: Partial<WatermarkConfig>) => void;
  onDuplicateLayer?: (id: string) => void;
  layerPanel?: ReactNode;
  layerCount?: number;
  ref?: Ref<PreviewPanelHandle>;
}

export { dragFrameRecord } from './PreviewToolbar';

export function PreviewPanel(props: PreviewPanelProps) {
  const { images, selectedImageId, mode, layers, activeLayerId, perspectiveMode = false } = props;
  const areaRef = useRef<HTMLDivElement>(null);
  const wrapperRef = useRef<HTMLDivElement>(null);
  const gestureRef = useRef(false);
  const [handTool, setHandTool] = useState(mode === 'modify');
  const [compare, setCompare] = useState(false);
  const [showFrame, setShowFrame] = useState(() => dragFrameRecord.load());
  const [panning, setPanning] = useState(false);
  const { spaceHeld } = useSpaceHeld(true);
  const [areaLong, setAreaLong] = useState<number | null>(null);
  const config = props.config;
  const modify = mode === 'modify' ? props.effect : undefined;
  const cropAdjusting = modify ? modify.cropAdjusting(config) : false;

  const { preview, loading, source, sourceFailed, copy, selected, redraw } = usePreviewImage({
    images,
    selectedImageId,
    mode,
    config,
    effect: modify,
    layers,
    areaLongSide: areaLong,
    perspectiveMode,
    onImageUpdate: props.onImageUpdate,
    gestureRef,
  });

  const geometry = modify && source ? modify.geometry(config, source.width, source.height) : null;
  const shown = geometry
    ? geometry.picture
    : preview && source
      ? displaySize({ width: source.width, height: source.height }, preview)
      : source
        ? { width: source.width, height: source.height }
        : null;
  const totalBox = geometry ? geometry.total : shown;
  const resetKey = `${selectedImageId ?? ''}|${mode}|${props.viewResetKey ?? ''}`;
  const comparing = compare && !cropAdjusting;
  const { view, area, wheelPanning, fit, zoomIn, zoomOut, reset100, onWheel, startPan } = usePreviewView(areaRef, totalBox, resetKey, perspectiveMode ? 0.8 : 1, comparing);

  useEffect(() => {
    if (area) setAreaLong(Math.max(area.width, area.height));
  }, [area]);

  useEffect(() => {
    setHandTool(mode === 'modify');
  }, [mode]);
  useEffect(() => {
    if (cropAdjusting) setCompare(false);
  }, [cropAdjusting]);

  // The wheel zooms only over a visible part of a shown picture, decided by
  // the pointer's position: the layer frames and the crop overlays lie over
  // the picture and are what the events hit. The pop-overs keep their wheel.
  useEffect(() => {
    const area = areaRef.current;
    if (!area) return undefined;
    const handler = (e: WheelEvent) => {
      if (e.target instanceof Element && e.target.closest('.preview-overlay-buttons')) return;
      const pictures = [...area.querySelectorAll<HTMLElement>('.preview-picture')].map((picture) => {
        const frame = picture.closest<HTMLElement>('.compare-half') ?? area;
        return { frame, rects: { picture: picture.getBoundingClientRect(), frame: frame.getBoundingClientRect() } };
      });
      const at = pictureUnderPointer({ x: e.clientX, y: e.clientY }, pictures.map((p) => p.rects));
      if (at >= 0) onWheel(e, pictures[at].frame);
    };
    area.addEventListener('wheel', handler, { passive: false });
    return () => area.removeEventListener('wheel', handler);
  }, [onWheel]);

  const activeLayer = layers?.find((l) => l.id === activeLayerId);
  const latest = useRef({ preview, layers });
  latest.current = { preview, layers };
  const keyTargets = useRef<PreviewKeyTargets>({ preview, activeLayer });
  keyTargets.current = { preview, activeLayer, onLayerConfigChange: props.onLayerConfigChange, onConfigChange: props.onConfigChange, onPerspectiveExit: props.onPerspectiveExit };
  usePreviewKeys(mode, perspectiveMode, keyTargets);

  const getDuplicateOffset = useCallback((layerId: string): DuplicateOffset | undefined => {
    const { preview: p, layers: ls } = latest.current;
    const layer = ls?.find((l) => l.id === layerId);
    if (!p || !layer || layer.position === 'tile') return undefined;
    const box = computeWatermarkBox(scaleLayerForPreview(layer, p.scale), p.width, p.height);
    const c = layerCentre(layer, box, p.width, p.height);
    return c ? { nx: c.x, ny: c.y, dx: DUPLICATE_OFFSET, dy: DUPLICATE_OFFSET } : undefined;
  }, []);
  useImperativeHandle(props.ref, () => ({ getDuplicateOffset }), [getDuplicateOffset]);

  const [gestureEnds, setGestureEnds] = useState(0);
  const onGesture = useCallback((active: boolean) => {
    gestureRef.current = active;
    if (!active) setGestureEnds((n) => n + 1);
  }, []);
  // One redraw when a layer gesture ends, after the last change of the gesture is rendered.
  useEffect(() => {
    if (gestureEnds > 0) void redraw();
  }, [gestureEnds, redraw]);

  const panMode = handTool || spaceHeld;
  const onAreaPointerDown = (e: React.PointerEvent<HTMLDivElement>) => {
    if (!panMode || e.button !== 0) return;
    setPanning(true);
    (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
    startPan(e.clientX, e.clientY, e.currentTarget);
    const done = () => {
      setPanning(false);
      window.removeEventListener('pointerup', done);
    };
    window.addEventListener('pointerup', done);
  };

  const guide: Guide = mode === 'watermark' ? watermarkGuide : operationGuides[props.guideTab ?? 'rotate'];
  // Until the effect is drawn (or while it no longer fits the crop frame) the modify page shows the photo itself.
  const modifyPicture = preview && geometry && (!cropAdjusting || Math.abs(preview.width / preview.height - geometry.picture.width / geometry.picture.height) < 0.01) ? preview.picture : copy;
  const effect = mode === 'modify' ? modifyPicture : preview?.picture;
  const zoomStyle = { transform: `translate(-50%, -50%) scale(${view.zoom / 100}) translate(${view.pan.x}px, ${view.pan.y}px)` };

  let body: ReactNode;
  if (images.length === 0) body = <CanvasEmptyState title="暂无图片预览" subtitle="请先在下方「源图库」中选择图片" />;
  else if (!selected) body = <CanvasEmptyState title="未选择图片" subtitle="请在下方「源图库」中点击选择一张图片" />;
  else if (!effect || !shown || !totalBox) {
    body = loading || (!source && !sourceFailed) ? (
      <div className="preview-status">
        <span className="spinner" />
        生成预览中...
      </div>
    ) : (
      <CanvasEmptyState title="无法生成预览" />
    );
  } else if (comparing) {
    body = (
      <div className="preview-compare">
        {(
          [
            ['原图', copy],
            ['水印图', effect],
          ] as const
        ).map(([label, picture]) => (
          <div key={label} className="compare-half">
            <span className="compare-label">{mode === 'modify' && label === '水印图' ? '效果图' : label}</span>
            <div className="preview-wrapper" style={{ ...zoomStyle, width: shown.width, height: shown.height }}>
              {picture && <PreviewCanvas picture={picture} box={shown} zoom={view.zoom} style={{ width: shown.width, height: shown.height }} />}
            </div>
          </div>
        ))}
      </div>
    );
  } else {
    body = (
      <div ref={wrapperRef} className="preview-wrapper" style={{ ...zoomStyle, width: totalBox.width, height: totalBox.height }}>
        <PreviewCanvas
          picture={effect}
          box={shown}
          zoom={view.zoom}
          style={geometry ? { position: 'absolute', left: geometry.offset.x, top: geometry.offset.y, width: shown.width, height: shown.height } : { width: shown.width, height: shown.height }}
        />
        {mode === 'watermark' && preview && layers && activeLayerId && !panMode && (
          <LayerFrames
            layers={layers}
            activeLayerId={activeLayerId}
            preview={preview}
            shown={shown}
            zoom={view.zoom}
            showHandles={showFrame}
            panning={panMode}
            wrapperRef={wrapperRef}
            onActivate={(id) => props.onActiveLayerChange?.(id)}
            onChange={(id, c) => (props.onLayerConfigChange ? props.onLayerConfigChange(id, c) : props.onConfigChange?.(c))}
            onDuplicate={(id) => props.onDuplicateLayer?.(id)}
            onGesture={onGesture}
          />
        )}
        {modify &&
          geometry &&
          source &&
          modify.overlays({
            config,
            geometry,
            zoom: view.zoom,
            source: { width: source.width, height: source.height },
            perspectiveMode,
            spaceHeld,
            onConfigChange: (c) => props.onConfigChange?.(c),
          })}
      </div>
    );
  }

  return (
    <div className="preview-panel">
      <PreviewToolbar
        mode={mode}
        handTool={handTool}
        onToggleHand={() => setHandTool((h) => !h)}
        zoom={view.zoom}
        onFit={fit}
        onZoomIn={zoomIn}
        onZoomOut={zoomOut}
        onReset100={reset100}
        compare={compare}
        cropAdjusting={cropAdjusting}
        onToggleCompare={() => setCompare((c) => !c)}
        showFrame={showFrame}
        onShowFrameChange={setShowFrame}
      />
      <div
        ref={areaRef}
        className={`preview-area vq-preview-surface${panMode ? (panning ? ' grabbing' : ' grab') : ''}${wheelPanning ? ' wheel-panning' : ''}`}
        onPointerDown={onAreaPointerDown}
      >
        {body}
        <div className="preview-overlay-buttons">
          <PreviewPopover label="操作指南" title={mode === 'watermark' ? '查看水印操作指南' : `查看${guide.title}`} align="left">
            <div className="guide">
              <h4>{guide.title}</h4>
              {guide.items.map((item) => (
                <p key={item.heading}>
                  <b>{item.heading}</b> {item.text}
                </p>
              ))}
              <p className="guide-note">{guide.note}</p>
            </div>
          </PreviewPopover>
          {mode === 'watermark' && props.layerPanel && (
            <PreviewPopover label={`水印图层 ${props.layerCount ?? layers?.length ?? 0}`} title="图层列表：点一行切换编辑对象，可拖动排序 / 隐藏 / 删除" align="right" className="layers-button">
              {props.layerPanel}
            </PreviewPopover>
          )}
        </div>
      </div>
    </div>
  );
}
