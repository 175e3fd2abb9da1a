// The picture area of the background-removal page: the source with the
// green hint marks before a run, the cut-out on its backdrop after, the
// lasso of the fix-ups, and panning.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { CanvasEmptyState } from '../../../common';
import { useDrawn } from '../../shared/ui/useDrawn';
import type { ZoomView } from '../../shared/ui/useZoomView';
import { capturePointer, toImagePoint } from '../../shared/view';
import { brushSegment, type Point as ErasePoint } from '../../erase/model';
import { backdropStyle, commitRect, HINT_COLOR, LASSO_COLORS, lassoClick, strokeCounts, type Backdrop, type FixMode, type Point, type Rect, type Stroke } from '../model';

export interface RemoveBgStageProps {
  areaRef: React.RefObject<HTMLDivElement | null>;
  source: HTMLCanvasElement | null;
  result: HTMLCanvasElement | null;
  resultVersion: number;
  view: ZoomView;
  tool: 'brush' | 'rect';
  brushSize: number;
  strokes: readonly Stroke[];
  rects: readonly Rect[];
  onStroke: (s: Stroke) => void;
  onRect: (r: Rect) => void;
  fixMode: FixMode;
  lasso: readonly Point[];
  onLasso: (pts: Point[]) => void;
  onPolygon: (pts: Point[]) => void;
  hand: boolean;
  spaceHeld: boolean;
  comparing: boolean;
  running: boolean;
  backdrop: Backdrop;
  customColor: string;
  children?: React.ReactNode;
}

function drawMarks(g: CanvasRenderingContext2D, strokes: readonly Stroke[], rects: readonly Rect[]) {
  g.fillStyle = HINT_COLOR;
  g.strokeStyle = HINT_COLOR;
  for (const r of rects) g.fillRect(r.x, r.y, r.w, r.h);
  for (const s of strokes) for (let i = 0; i < s.pts.length; i++) drawSeg(g, s.pts[Math.max(0, i - 1)], s.pts[i], s.size);
}

function drawSeg(g: CanvasRenderingContext2D, from: ErasePoint, to: ErasePoint, size: number) {
  const seg = brushSegment(from, to, size);
  g.beginPath();
  if (seg.kind === 'dot') {
    g.arc(seg.at.x, seg.at.y, seg.radius, 0, Math.PI * 2);
    g.fill();
    return;
  }
  g.lineWidth = seg.width;
  g.lineCap = 'round';
  g.lineJoin = 'round';
  g.moveTo(seg.points[0].x, seg.points[0].y);
  for (const p of seg.points.slice(1)) g.lineTo(p.x, p.y);
  g.stroke();
}

function Halves({ source, result, version, backdrop }: { source: HTMLCanvasElement | null; result: HTMLCanvasElement | null; version: number; backdrop: string }) {
  const a = useRef<HTMLCanvasElement | null>(null);
  const b = useRef<HTMLCanvasElement | null>(null);
  useDrawn(a, source, 1600);
  useDrawn(b, result, 1600, version);
  return (
    <div className="aipage-compare">
      <figure>
        <figcaption>原图</figcaption>
        <canvas ref={a} />
      </figure>
      <figure>
        <figcaption>抠图结果</figcaption>
        <canvas ref={b} style={{ background: backdrop }} />
      </figure>
    </div>
  );
}

export function RemoveBgStage(p: RemoveBgStageProps) {
  const shownRef = useRef<HTMLCanvasElement | null>(null);
  const hintRef = useRef<HTMLCanvasElement | null>(null);
  const shown = p.result ?? p.source;
  useDrawn(shownRef, shown, Infinity, p.resultVersion);
  const size = p.source ? { width: p.source.width, height: p.source.height } : null;
  const gesture = useRef<{ kind: 'pan'; x: number; y: number; pan: Point } | { kind: 'stroke'; pts: Point[] } | { kind: 'rect'; start: Point } | null>(null);
  const [pending, setPendingState] = useState<Rect | null>(null);
  // Events can arrive faster than renders: the gesture reads the box it last set, not the rendered one.
  const pendingRef = useRef<Rect | null>(null);
  const setPending = (r: Rect | null) => {
    pendingRef.current = r;
    setPendingState(r);
  };
  const [pointer, setPointer] = useState<{ screen: Point; image: Point | null } | null>(null);
  const panning = p.hand || p.spaceHeld;
  const fixing = !!p.result && p.fixMode !== 'off' && !p.comparing;

  // The hint overlay: every committed mark, redrawn when they change.
  const { strokes, rects } = p;
  useEffect(() => {
    const c = hintRef.current;
    if (!c || !size) return;
    if (c.width !== size.width || c.height !== size.height) {
      c.width = size.width;
      c.height = size.height;
    }
    const g = c.getContext('2d');
    if (!g) return;
    g.clearRect(0, 0, c.width, c.height);
    drawMarks(g, strokes, rects);
  }, [strokes, rects, size?.width, size?.height]); // eslint-disable-line react-hooks/exhaustive-deps

  const imagePoint = (e: { clientX: number; clientY: number }) => {
    const el = shownRef.current;
    if (!el || !size) return null;
    return toImagePoint(e.clientX, e.clientY, el.getBoundingClientRect(), size);
  };

  const onDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (!size) return;
    if (panning || e.button === 1) {
      capturePointer(e.currentTarget, e.pointerId);
      gesture.current = { kind: 'pan', x: e.clientX, y: e.clientY, pan: p.view.pan };
      return;
    }
    if (e.button !== 0 || p.running) return;
    const at = imagePoint(e);
    if (!at) return;
    if (fixing) {
      const first = p.lasso[0];
      const el = shownRef.current!.getBoundingClientRect();
      const toScreen = (q: Point) => ({ x: el.left + (q.x / size.width) * el.width, y: el.top + (q.y / size.height) * el.height });
      const d = first ? Math.hypot(toScreen(first).x - e.clientX, toScreen(first).y - e.clientY) : Infinity;
      const step = lassoClick(p.lasso, at, d);
      if (step.kind === 'close') p.onPolygon(step.pts);
      else if (step.kind === 'add') p.onLasso(step.pts);
      return;
    }
    if (p.result || p.comparing) return;
    capturePointer(e.currentTarget, e.pointerId);
    if (p.tool === 'rect') gesture.current = { kind: 'rect', start: at };
    else {
      gesture.current = { kind: 'stroke', pts: [at] };
      const g = hintRef.current?.getContext('2d');
      if (g) {
        g.fillStyle = HINT_COLOR;
        drawSeg(g, at, at, p.brushSize);
      }
    }
  };

  const onMove = (e: ReactPointerEvent<HTMLDivElement>) => {
    const area = p.areaRef.current?.getBoundingClientRect();
    const at = imagePoint(e);
    if (area) setPointer({ screen: { x: e.clientX - area.left, y: e.clientY - area.top }, image: at });
    const g = gesture.current;
    if (!g) return;
    if (g.kind === 'pan') {
      p.view.setPan({ x: g.pan.x + e.clientX - g.x, y: g.pan.y + e.clientY - g.y });
      return;
    }
    if (!at) return;
    if (g.kind === 'rect') {
      setPending({ x: Math.min(g.start.x, at.x), y: Math.min(g.start.y, at.y), w: Math.abs(at.x - g.start.x), h: Math.abs(at.y - g.start.y) });
    } else {
      const ctx = hintRef.current?.getContext('2d');
      if (ctx) {
        ctx.strokeStyle = HINT_COLOR;
        ctx.fillStyle = HINT_COLOR;
        drawSeg(ctx, g.pts[g.pts.length - 1], at, p.brushSize);
      }
      g.pts.push(at);
    }
  };

  const onUp = () => {
    const g = gesture.current;
    gesture.current = null;
    const box = pendingRef.current;
    if (g?.kind === 'rect' && box && size) {
      const r = commitRect(box, size.width, size.height);
      if (r) p.onRect(r);
    } else if (g?.kind === 'stroke') {
      if (strokeCounts(g.pts)) p.onStroke({ pts: g.pts, size: p.brushSize });
      else {
        // A short click leaves nothing: the overlay goes back to the committed marks.
        const c = hintRef.current;
        const ctx = c?.getContext('2d');
        if (c && ctx) {
          ctx.clearRect(0, 0, c.width, c.height);
          drawMarks(ctx, strokes, rects);
        }
      }
    }
    setPending(null);
  };

  const scale = p.view.zoom / 100;
  const cursor = panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : !p.result && p.tool === 'rect' ? 'crosshair' : !p.result && p.source ? 'none' : fixing ? 'crosshair' : 'default';
  const lassoColor = p.fixMode === 'restore' ? LASSO_COLORS.restore : LASSO_COLORS.erase;
  const lassoPts = fixing && pointer?.image ? [...p.lasso, pointer.image] : p.lasso;
  return (
    <div
      ref={p.areaRef}
      className="aipage-stage"
      style={{ cursor }}
      onPointerDown={onDown}
      onPointerMove={onMove}
      onPointerUp={onUp}
      onPointerCancel={onUp}
      onPointerLeave={() => setPointer(null)}
      onDoubleClick={(e) => {
        const at = fixing ? imagePoint(e) : null;
        if (!at) return;
        const step = lassoClick(p.lasso, at, Infinity, true);
        if (step.kind === 'close') p.onPolygon(step.pts);
      }}
    >
      {!p.source ? <CanvasEmptyState title="暂无图片预览" subtitle="请先从下方图片库选择或上传一张图片" /> : null}
      {p.comparing ? <Halves source={p.source} result={p.result} version={p.resultVersion} backdrop={backdropStyle(p.backdrop, p.customColor)} /> : null}
      <div
        className="aipage-picture"
        style={{
          display: p.source && !p.comparing ? 'block' : 'none',
          width: size?.width,
          height: size?.height,
          background: p.result ? backdropStyle(p.backdrop, p.customColor) : undefined,
          transform: `translate(-50%, -50%) translate(${p.view.pan.x}px, ${p.view.pan.y}px) scale(${scale})`,
        }}
      >
        <canvas ref={shownRef} className="aipage-layer" aria-label={p.result ? '抠图结果' : '原图预览'} />
        <canvas ref={hintRef} className="aipage-layer" style={{ display: p.result ? 'none' : 'block', opacity: 0.55 }} data-role="hint" />
        {pending ? <div className="aipage-pending green" style={{ left: pending.x, top: pending.y, width: pending.w, height: pending.h, borderWidth: 1 / scale }} /> : null}
        {lassoPts.length > 0 && size ? (
          <svg className="aipage-layer" viewBox={`0 0 ${size.width} ${size.height}`} style={{ pointerEvents: 'none', overflow: 'visible' }}>
            <polyline points={lassoPts.map((q) => `${q.x},${q.y}`).join(' ')} fill="none" stroke={lassoColor} strokeWidth={2} strokeDasharray="7 5" vectorEffect="non-scaling-stroke" />
            {p.lasso.map((q, i) => (
              <rect key={i} x={q.x - 3 / scale} y={q.y - 3 / scale} width={6 / scale} height={6 / scale} fill={lassoColor} />
            ))}
          </svg>
        ) : null}
      </div>
      {pointer && p.source && !p.result && p.tool === 'brush' && !panning ? (
        <div className="aipage-ring" style={{ left: pointer.screen.x, top: pointer.screen.y, width: p.brushSize * scale, height: p.brushSize * scale }} />
      ) : null}
      {p.running ? <div className="aipage-progress">正在抠图，请稍候…</div> : null}
      {p.children}
    </div>
  );
}
