// The picture area of the background-removal page: the source with the
// green hint marks before a run, the cut-out on its backdrop after, the
// lasso of the fix-ups, and panning. Pictures come at the pixels their box
// takes on the screen (the cut-out from the pixel worker, only the part in
// view when it is larger than the area); marks are vector shapes the screen
// draws at its own resolution.
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { CompareHalves } from '../../shared/ui/CompareHalves';
import { MarkingStage, pointOnPicture, usePendingRect } from '../../shared/ui/MarkingStage';
import { useCanvasPicture } from '../../shared/ui/useCanvasPicture';
import type { ZoomView } from '../../shared/ui/useZoomView';
import { capturePointer } from '../../shared/view';
import { CutoutCanvas } from './CutoutCanvas';
import type { CutoutPicture } from './useCutout';
import { backdropStyle, commitRect, HINT_COLOR, LASSO_COLORS, lassoClick, strokeCounts, type Backdrop, type FixMode, type Point, type Rect, type Stroke } from '../model';

export interface RemoveBgStageProps {
  areaRef: React.RefObject<HTMLDivElement | null>;
  source: HTMLCanvasElement | null;
  /** The cut-out as the worker renders it; null before a run. */
  result: CutoutPicture | null;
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

/** The hint marks as vector shapes over the picture: drawn by the screen at its own pixels, whatever the photo's size. */
function HintMarks({ strokes, rects, live, size }: { strokes: readonly Stroke[]; rects: readonly Rect[]; live: Stroke | null; size: { width: number; height: number } }) {
  const path = (st: Stroke) => st.pts.map((q, i) => `${i ? 'L' : 'M'}${q.x} ${q.y}`).join(' ') + (st.pts.length === 1 ? ' l0 0' : '');
  return (
    <svg className="aipage-layer" viewBox={`0 0 ${size.width} ${size.height}`} style={{ pointerEvents: 'none', opacity: 0.55 }} data-role="hint">
      <g fill={HINT_COLOR} stroke="none">
        {rects.map((r, i) => (
          <rect key={i} x={r.x} y={r.y} width={r.w} height={r.h} />
        ))}
      </g>
      <g fill="none" stroke={HINT_COLOR} strokeLinecap="round" strokeLinejoin="round">
        {[...strokes, ...(live ? [live] : [])].map((st, i) => (
          <path key={i} d={path(st)} strokeWidth={st.size} />
        ))}
      </g>
    </svg>
  );
}

export function RemoveBgStage(p: RemoveBgStageProps) {
  const pictureRef = useRef<HTMLDivElement | null>(null);
  const sourcePicture = useCanvasPicture(p.source);
  // The cut-out is drawn by its own canvas (below), the source through the stage's preview canvas.
  const shown = p.result ? null : sourcePicture;
  const [live, setLive] = useState<Stroke | null>(null);
  const size = p.source ? { width: p.source.width, height: p.source.height } : null;
  const gesture = useRef<{ kind: 'pan'; x: number; y: number; pan: Point } | { kind: 'stroke'; pts: Point[] } | { kind: 'rect'; start: Point } | null>(null);
  const { pending, latest, setPending } = usePendingRect();
  const [pointer, setPointer] = useState<{ screen: Point; image: Point | null } | null>(null);
  const panning = p.hand || p.spaceHeld;
  const fixing = !!p.result && p.fixMode !== 'off' && !p.comparing;

  const { strokes, rects } = p;
  const imagePoint = (e: { clientX: number; clientY: number }) => pointOnPicture(pictureRef.current, size, e);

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
      const el = pictureRef.current!.getBoundingClientRect();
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
      setLive({ pts: [at], size: p.brushSize });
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
      g.pts.push(at);
      setLive({ pts: [...g.pts], size: p.brushSize });
    }
  };

  const onUp = () => {
    const g = gesture.current;
    gesture.current = null;
    const box = latest();
    if (g?.kind === 'rect' && box && size) {
      const r = commitRect(box, size.width, size.height);
      if (r) p.onRect(r);
    } else if (g?.kind === 'stroke') {
      // A short click leaves nothing: only the committed marks stay drawn.
      if (strokeCounts(g.pts)) p.onStroke({ pts: g.pts, size: p.brushSize });
    }
    setLive(null);
    setPending(null);
  };

  const scale = p.view.zoom / 100;
  const cursor = panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : !p.result && p.tool === 'rect' ? 'crosshair' : !p.result && p.source ? 'none' : fixing ? 'crosshair' : 'default';
  const lassoColor = p.fixMode === 'restore' ? LASSO_COLORS.restore : LASSO_COLORS.erase;
  const lassoPts = fixing && pointer?.image ? [...p.lasso, pointer.image] : p.lasso;
  return (
    <MarkingStage
      areaRef={p.areaRef}
      pictureRef={pictureRef}
      size={size}
      view={p.view}
      shown={shown}
      shownKey={p.result ? 'cutout' : 'source'}
      comparing={p.comparing}
      compare={<CompareHalves source={sourcePicture} result={p.result} resultLabel="抠图结果" backdrop={backdropStyle(p.backdrop, p.customColor)} />}
      background={p.result ? backdropStyle(p.backdrop, p.customColor) : undefined}
      cursor={cursor}
      pending={pending}
      pendingClass="green"
      ring={pointer && p.source && !p.result && p.tool === 'brush' && !panning ? { at: pointer.screen, diameter: p.brushSize } : null}
      overlay={
        <>
          {p.running ? <div className="aipage-progress">正在抠图，请稍候…</div> : null}
          {p.children}
        </>
      }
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
      {p.result && size ? <CutoutCanvas picture={p.result} size={size} zoom={p.view.zoom} pan={p.view.pan} areaRef={p.areaRef} /> : null}
      {!p.result && size ? <HintMarks strokes={strokes} rects={rects} live={live} size={size} /> : null}
      {lassoPts.length > 0 && size ? (
        <svg className="aipage-layer" viewBox={`0 0 ${size.width} ${size.height}`} style={{ pointerEvents: 'none', overflow: 'visible' }}>
          <polyline points={lassoPts.map((q) => `${q.x},${q.y}`).join(' ')} fill="none" stroke={lassoColor} strokeWidth={2} strokeDasharray="7 5" vectorEffect="non-scaling-stroke" />
          {p.lasso.map((q, i) => (
            <rect key={i} x={q.x - 3 / scale} y={q.y - 3 / scale} width={6 / scale} height={6 / scale} fill={lassoColor} />
          ))}
        </svg>
      ) : null}
    </MarkingStage>
  );
}
