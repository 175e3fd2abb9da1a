// The picture area of the erase page: the shown picture with the mask over
// it, the pending rectangle, the brush ring, and panning.
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { CanvasEmptyState } from '../../../common';
import { capturePointer, toImagePoint } from '../../shared/view';
import { useDrawn } from '../../shared/ui/useDrawn';
import type { ZoomView } from '../../shared/ui/useZoomView';
import { MASK_OPACITY, normalisedRect, padRect, type EraseTool, type Point, type Rect } from '../model';
import type { EraseMask } from './useEraseMask';

export interface EraseStageProps {
  areaRef: React.RefObject<HTMLDivElement | null>;
  shown: HTMLCanvasElement | null;
  source: HTMLCanvasElement | null;
  result: HTMLCanvasElement | null;
  mask: EraseMask;
  view: ZoomView;
  tool: EraseTool;
  brushSize: number;
  expand: boolean;
  hand: boolean;
  spaceHeld: boolean;
  comparing: boolean;
  locked: boolean;
  children?: React.ReactNode;
}

function CompareHalves({ source, result }: { source: HTMLCanvasElement | null; result: HTMLCanvasElement | null }) {
  const a = useRef<HTMLCanvasElement | null>(null);
  const b = useRef<HTMLCanvasElement | null>(null);
  useDrawn(a, source, 1600);
  useDrawn(b, result, 1600);
  return (
    <div className="aipage-compare">
      <figure>
        <figcaption>原图</figcaption>
        <canvas ref={a} />
      </figure>
      <figure>
        <figcaption>效果图</figcaption>
        <canvas ref={b} />
      </figure>
    </div>
  );
}

export function EraseStage(p: EraseStageProps) {
  const shownRef = useRef<HTMLCanvasElement | null>(null);
  useDrawn(shownRef, p.shown);
  const gesture = useRef<{ kind: 'pan'; x: number; y: number; pan: Point } | { kind: 'paint'; last: Point } | { kind: 'rect'; start: Point } | null>(null);
  const [pending, setPendingState] = useState<Rect | null>(null);
  // Events can arrive faster than renders: the gesture reads the box it last set, not the rendered one.
  const pendingRef = useRef<Rect | null>(null);
  const setPending = (r: Rect | null) => {
    pendingRef.current = r;
    setPendingState(r);
  };
  const [ring, setRing] = useState<Point | null>(null);
  const size = p.source ? { width: p.source.width, height: p.source.height } : null;
  const panning = p.hand || p.spaceHeld;

  const imagePoint = (e: ReactPointerEvent) => {
    const el = shownRef.current;
    if (!el || !size) return null;
    return toImagePoint(e.clientX, e.clientY, el.getBoundingClientRect(), size);
  };

  const onDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (!size || p.comparing) return;
    if (panning || e.button === 1) {
      capturePointer(e.currentTarget, e.pointerId);
      gesture.current = { kind: 'pan', x: e.clientX, y: e.clientY, pan: p.view.pan };
      return;
    }
    if (e.button !== 0 || p.locked) return;
    const at = imagePoint(e);
    if (!at) return;
    capturePointer(e.currentTarget, e.pointerId);
    if (p.tool === 'brush') {
      p.mask.snapshot();
      p.mask.drawSegment(at, at, p.brushSize);
      gesture.current = { kind: 'paint', last: at };
    } else gesture.current = { kind: 'rect', start: at };
  };

  const onMove = (e: ReactPointerEvent<HTMLDivElement>) => {
    const g = gesture.current;
    const area = p.areaRef.current?.getBoundingClientRect();
    setRing(area && p.tool === 'brush' && !panning && !p.comparing ? { x: e.clientX - area.left, y: e.clientY - area.top } : null);
    if (!g) return;
    if (g.kind === 'pan') {
      p.view.setPan({ x: g.pan.x + e.clientX - g.x, y: g.pan.y + e.clientY - g.y });
      return;
    }
    const at = imagePoint(e);
    if (!at || !size) return;
    if (g.kind === 'paint') {
      p.mask.drawSegment(g.last, at, p.brushSize);
      g.last = at;
    } else {
      const r = normalisedRect(g.start, at);
      if (r) setPending(p.expand ? padRect(r, size.width, size.height) : r);
    }
  };

  const onUp = () => {
    const g = gesture.current;
    gesture.current = null;
    const box = pendingRef.current;
    if (g?.kind === 'rect' && box) {
      p.mask.snapshot();
      p.mask.fillRect(box);
    }
    setPending(null);
  };

  const scale = p.view.zoom / 100;
  const cursor = !p.source || p.comparing ? 'default' : panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : 'crosshair';
  return (
    <div
      ref={p.areaRef}
      className="aipage-stage"
      style={{ cursor }}
      onPointerDown={onDown}
      onPointerMove={onMove}
      onPointerUp={onUp}
      onPointerCancel={onUp}
      onPointerLeave={() => setRing(null)}
    >
      {!p.source ? <CanvasEmptyState title="暂无图片预览" subtitle="请先从下方图片库选择或上传一张图片" /> : null}
      {p.comparing ? <CompareHalves source={p.source} result={p.result} /> : null}
      <div
        className="aipage-picture"
        style={{
          display: p.source && !p.comparing ? 'block' : 'none',
          width: size?.width,
          height: size?.height,
          transform: `translate(-50%, -50%) translate(${p.view.pan.x}px, ${p.view.pan.y}px) scale(${scale})`,
        }}
      >
        <canvas ref={shownRef} className="aipage-layer" />
        <canvas ref={p.mask.canvasRef} className="aipage-layer" style={{ opacity: MASK_OPACITY }} data-role="mask" />
        {pending ? <div className="aipage-pending" style={{ left: pending.x, top: pending.y, width: pending.w, height: pending.h, borderWidth: 1 / scale }} /> : null}
      </div>
      {ring && p.source && p.tool === 'brush' ? (
        <div className="aipage-ring" style={{ left: ring.x, top: ring.y, width: p.brushSize * scale, height: p.brushSize * scale }} />
      ) : null}
      {p.children}
    </div>
  );
}
