// The picture area of the erase page: the shown picture at the pixels its
// box takes on the screen, the mask over it as shapes the screen draws at
// its own resolution, the pending rectangle, the brush ring, and panning.
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { PreviewPicture } from '../../../watermark/ui';
import { capturePointer } from '../../shared/view';
import { CompareHalves } from '../../shared/ui/CompareHalves';
import { MarkingStage, pointOnPicture, usePendingRect } from '../../shared/ui/MarkingStage';
import type { ZoomView } from '../../shared/ui/useZoomView';
import type { EnginePixels } from '../../../imaging/canvas';
import { MASK_COLOR, MASK_OPACITY, normalisedRect, padRect, type EraseTool, type Point } from '../model';
import type { EraseMask, MaskShape } from './useEraseMask';
import { usePixelsPicture } from './usePixelsPicture';

export interface EraseStageProps {
  areaRef: React.RefObject<HTMLDivElement | null>;
  /** The photo, held off the page. */
  photo: PreviewPicture | null;
  /** The photo's own size: the mask's pixels. */
  size: { width: number; height: number } | null;
  result: EnginePixels | null;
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

/** The mask as the screen draws it; the engine reads the plane the same shapes were painted into. */
function MaskOverlay({ shapes, size, marked }: { shapes: readonly MaskShape[]; size: { width: number; height: number }; marked: number }) {
  const path = (pts: readonly Point[]) => pts.map((q, i) => `${i ? 'L' : 'M'}${q.x} ${q.y}`).join(' ') + (pts.length === 1 ? ' l0 0' : '');
  return (
    <svg className="aipage-layer" viewBox={`0 0 ${size.width} ${size.height}`} style={{ pointerEvents: 'none', opacity: MASK_OPACITY }} data-role="mask" data-marked={marked}>
      <g fill={MASK_COLOR} stroke="none">
        {shapes.map((s, i) => (s.kind === 'rect' ? <rect key={i} x={s.rect.x} y={s.rect.y} width={s.rect.w} height={s.rect.h} /> : null))}
      </g>
      <g fill="none" stroke={MASK_COLOR} strokeLinecap="round" strokeLinejoin="round">
        {shapes.map((s, i) => (s.kind === 'stroke' && s.pts.length > 0 ? <path key={i} d={path(s.pts)} strokeWidth={s.size} /> : null))}
      </g>
    </svg>
  );
}

export function EraseStage(p: EraseStageProps) {
  const pictureRef = useRef<HTMLDivElement | null>(null);
  const resultPicture = usePixelsPicture(p.result);
  // Until the result's copy is made the photo stays shown rather than nothing.
  const shown = (p.result ? resultPicture : null) ?? p.photo;
  const gesture = useRef<{ kind: 'pan'; x: number; y: number; pan: Point } | { kind: 'paint' } | { kind: 'rect'; start: Point } | null>(null);
  const { pending, latest, setPending } = usePendingRect();
  const [ring, setRing] = useState<Point | null>(null);
  const { size } = p;
  const panning = p.hand || p.spaceHeld;
  const imagePoint = (e: ReactPointerEvent) => pointOnPicture(pictureRef.current, size, e);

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
      p.mask.beginStroke(at, p.brushSize);
      gesture.current = { kind: 'paint' };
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
    if (g.kind === 'paint') p.mask.strokeTo(at);
    else {
      const r = normalisedRect(g.start, at);
      if (r) setPending(p.expand ? padRect(r, size.width, size.height) : r);
    }
  };

  const onUp = () => {
    const g = gesture.current;
    gesture.current = null;
    const box = latest();
    if (g?.kind === 'paint') p.mask.endStroke();
    else if (g?.kind === 'rect' && box) p.mask.fillRect(box);
    setPending(null);
  };

  const cursor = !p.photo || p.comparing ? 'default' : panning ? (gesture.current?.kind === 'pan' ? 'grabbing' : 'grab') : 'crosshair';
  return (
    <MarkingStage
      areaRef={p.areaRef}
      pictureRef={pictureRef}
      size={p.photo ? size : null}
      view={p.view}
      shown={shown}
      shownKey={shown === p.photo ? 'photo' : 'result'}
      comparing={p.comparing}
      compare={<CompareHalves source={p.photo} result={resultPicture} resultLabel="效果图" />}
      cursor={cursor}
      pending={pending}
      ring={ring && p.photo && p.tool === 'brush' ? { at: ring, diameter: p.brushSize } : null}
      overlay={p.children}
      onPointerDown={onDown}
      onPointerMove={onMove}
      onPointerUp={onUp}
      onPointerCancel={onUp}
      onPointerLeave={() => setRing(null)}
    >
      {size ? <MaskOverlay shapes={p.mask.shapes} size={size} marked={p.mask.marked} /> : null}
    </MarkingStage>
  );
}
