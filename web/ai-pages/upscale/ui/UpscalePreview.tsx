// The preview area: the source, the result, or both side by side; zoom in
// percent of the picture's natural size, pan with the hand tool, and the
// run's progress card over it.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { CanvasEmptyState } from '../../../common';
import { PreviewCanvas } from '../../../watermark/ui';
import { clampZoom, remainingText, stageText, ZOOM_STEP, type Size } from '../model';
import type { DisplayPicture } from './useDisplayPicture';
import { RunSpinner } from './RunSpinner';
import type { SingleRunView } from './UpscaleProvider';
import { useStore, type Store } from '../../../common/store';

export interface View {
  zoom: number;
  pan: { x: number; y: number };
}

export interface UpscalePreviewProps {
  hasImage: boolean;
  source: DisplayPicture | null;
  sourceFailed: boolean;
  result: DisplayPicture | null;
  showResult: boolean;
  compare: boolean;
  outputSize: Size | null;
  view: View;
  onView: (view: View, byUser: boolean) => void;
  onFit: () => void;
  hand: boolean;
  onHand: (on: boolean) => void;
  singleRun: Store<SingleRunView>;
  runLabel: string;
  areaRef: React.RefObject<HTMLDivElement | null>;
}

function Half({ shown, box, zoom }: { shown: DisplayPicture; box: Size; zoom: number }) {
  return (
    <div className="upscale-half vq-preview-surface" style={{ width: box.width, height: box.height }}>
      <PreviewCanvas picture={shown.picture} style={{ display: 'block' }} box={box} zoom={zoom} />
    </div>
  );
}

function RunCard({ singleRun, label }: { singleRun: Store<SingleRunView>; label: string }) {
  const single = useStore(singleRun, (v) => v);
  if (!single.running) return null;
  return (
    <div className="upscale-run-card" role="status">
      <div className="upscale-run-title">
        <RunSpinner />
        正在放大 · {label}
      </div>
      <div className="upscale-bar">
        <div className="upscale-bar-fill" style={{ width: `${Math.min(100, Math.max(0, single.progress))}%` }} />
      </div>
      <div className="upscale-run-line">
        {single.tiles && single.tiles.total > 0 ? (
          <>
            <span className="upscale-tiles">
              第 {single.tiles.done} / {single.tiles.total} 块
            </span>
            <span className="upscale-remaining">{remainingText(single.tiles, single.remaining)}</span>
          </>
        ) : (
          <span>{stageText(single.progress)}</span>
        )}
      </div>
    </div>
  );
}

export function UpscalePreview(props: UpscalePreviewProps) {
  const { hasImage, source, sourceFailed, result, showResult, compare, outputSize, view, onView, onFit, hand, onHand, singleRun, runLabel, areaRef } = props;
  const drag = useRef<{ id: number; x: number; y: number; pan: { x: number; y: number } } | null>(null);
  const [dragging, setDragging] = useState(false);
  const viewRef = useRef(view);
  viewRef.current = view;

  // The wheel's default scroll is suppressed, which a passive React listener cannot do.
  useEffect(() => {
    const el = areaRef.current;
    if (!el) return undefined;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      if (e.deltaY === 0) return;
      const v = viewRef.current;
      onView({ ...v, zoom: clampZoom(v.zoom + (e.deltaY < 0 ? ZOOM_STEP : -ZOOM_STEP)) }, true);
    };
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  }, [areaRef, onView]);

  const onPointerDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (!hand || e.button !== 0) return;
    e.currentTarget.setPointerCapture(e.pointerId);
    drag.current = { id: e.pointerId, x: e.clientX, y: e.clientY, pan: view.pan };
    setDragging(true);
  };
  const onPointerMove = (e: ReactPointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d || d.id !== e.pointerId) return;
    onView({ ...viewRef.current, pan: { x: d.pan.x + e.clientX - d.x, y: d.pan.y + e.clientY - d.y } }, true);
  };
  const endDrag = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (drag.current?.id !== e.pointerId) return;
    drag.current = null;
    setDragging(false);
  };

  const base = source ?? (showResult ? result : null);
  const box: Size | null = base ? { width: source?.width ?? base.width, height: source?.height ?? base.height } : null;
  // The stage is laid out at the natural size and zoomed by a transform about its centre.
  const stage = (children: React.ReactNode) => (
    <div className="upscale-stage" style={{ transform: `translate(${view.pan.x}px, ${view.pan.y}px) scale(${view.zoom / 100})` }}>
      {children}
    </div>
  );

  let body: React.ReactNode;
  if (!hasImage) {
    body = <CanvasEmptyState title="暂无图片预览" subtitle="请先从下方图片库选择或上传一张图片" />;
  } else if (sourceFailed && !result) {
    body = <div className="upscale-note">无法生成预览</div>;
  } else if (!box) {
    body = <div className="upscale-note">加载中…</div>;
  } else if (compare && source && result) {
    const out = outputSize ?? { width: result.width, height: result.height };
    // The same element tree as a single picture's, so the source's canvas
    // stays as it is when the result joins it.
    body = (
      <>
        {stage(
          <div className="upscale-compare">
            <Half key="first" shown={source} box={box} zoom={view.zoom} />
            <Half key="second" shown={result} box={box} zoom={view.zoom} />
          </div>,
        )}
        <div className="upscale-half-label is-left">{`原图 ${source.width}×${source.height}`}</div>
        <div className="upscale-half-label is-right">{`放大后 ${out.width}×${out.height}`}</div>
      </>
    );
  } else {
    const shown = showResult && result ? result : source;
    body = shown
      ? stage(
          <div className="upscale-compare">
            <Half key="first" shown={shown} box={box} zoom={view.zoom} />
          </div>,
        )
      : null;
  }

  return (
    <div className="upscale-preview">
      <div
        ref={areaRef}
        className={`upscale-area${hand ? ' is-hand' : ''}${dragging ? ' is-dragging' : ''}`}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
      >
        {body}
        <RunCard singleRun={singleRun} label={runLabel} />
      </div>
      {hasImage ? (
        <div className="upscale-zoombar">
          <button type="button" title="缩小" onClick={() => onView({ ...view, zoom: clampZoom(view.zoom - ZOOM_STEP) }, true)}>
            −
          </button>
          <span className="upscale-zoom-readout" title="双击适应窗口" onDoubleClick={onFit}>
            {view.zoom}%
          </span>
          <button type="button" title="放大" onClick={() => onView({ ...view, zoom: clampZoom(view.zoom + ZOOM_STEP) }, true)}>
            +
          </button>
          <button type="button" onClick={onFit}>
            适应窗口
          </button>
          <button type="button" className={hand ? 'active' : ''} aria-pressed={hand} title={hand ? '抓手已开启，可拖动图片' : '开启抓手，拖动平移图片'} onClick={() => onHand(!hand)}>
            ✋
          </button>
        </div>
      ) : null}
    </div>
  );
}
