// The picture area both marking pages share: the empty state, the
// comparison, the zoomed and panned picture shown at the pixels its box
// takes, the page's layers over it, the pending rectangle and the brush
// ring. The page keeps its own gestures and hands their handlers in.
import { useRef, useState, type DOMAttributes, type ReactNode, type RefObject } from 'react';
import { CanvasEmptyState } from '../../../common';
import type { Point, Rect } from '../../../imaging/geometry';
import { PreviewCanvas, type PreviewPicture } from '../../../watermark/ui';
import { toImagePoint } from '../view';
import type { ZoomView } from './useZoomView';

type StageHandlers = Pick<DOMAttributes<HTMLDivElement>, 'onPointerDown' | 'onPointerMove' | 'onPointerUp' | 'onPointerCancel' | 'onPointerLeave' | 'onDoubleClick'>;

export interface MarkingStageProps extends StageHandlers {
  areaRef: RefObject<HTMLDivElement | null>;
  pictureRef: RefObject<HTMLDivElement | null>;
  /** The picture's own size: what marks are measured in. */
  size: { width: number; height: number } | null;
  view: ZoomView;
  shown: PreviewPicture | null;
  /** A new key shows a new canvas (the source and the result are not one picture). */
  shownKey: string;
  comparing: boolean;
  /** The two halves, shown instead of the picture while comparing. */
  compare: ReactNode;
  background?: string;
  cursor: string;
  pending: Rect | null;
  pendingClass?: string;
  /** The brush ring, in the area's own pixels. */
  ring: { at: Point; diameter: number } | null;
  /** Layers over the picture, in the picture's pixels. */
  children?: ReactNode;
  /** What floats over the area (the run's progress). */
  overlay?: ReactNode;
}

export function MarkingStage(p: MarkingStageProps) {
  const { size } = p;
  const scale = p.view.zoom / 100;
  return (
    <div
      ref={p.areaRef}
      className="aipage-stage"
      style={{ cursor: p.cursor }}
      onPointerDown={p.onPointerDown}
      onPointerMove={p.onPointerMove}
      onPointerUp={p.onPointerUp}
      onPointerCancel={p.onPointerCancel}
      onPointerLeave={p.onPointerLeave}
      onDoubleClick={p.onDoubleClick}
    >
      {!size ? <CanvasEmptyState title="暂无图片预览" subtitle="请先从下方图片库选择或上传一张图片" /> : null}
      {p.comparing ? p.compare : null}
      <div
        ref={p.pictureRef}
        className="aipage-picture"
        data-picture-width={size?.width}
        data-picture-height={size?.height}
        style={{
          display: size && !p.comparing ? 'block' : 'none',
          width: size?.width,
          height: size?.height,
          background: p.background,
          transform: `translate(-50%, -50%) translate(${p.view.pan.x}px, ${p.view.pan.y}px) scale(${scale})`,
        }}
      >
        {p.shown && size ? <PreviewCanvas key={p.shownKey} picture={p.shown} box={size} zoom={p.view.zoom} style={{ position: 'absolute', left: 0, top: 0 }} /> : null}
        {p.children}
        {p.pending ? (
          <div className={p.pendingClass ? `aipage-pending ${p.pendingClass}` : 'aipage-pending'} style={{ left: p.pending.x, top: p.pending.y, width: p.pending.w, height: p.pending.h, borderWidth: 1 / scale }} />
        ) : null}
      </div>
      {p.ring ? <div className="aipage-ring" style={{ left: p.ring.at.x, top: p.ring.at.y, width: p.ring.diameter * scale, height: p.ring.diameter * scale }} /> : null}
      {p.overlay}
    </div>
  );
}

/** The pending rectangle: events can come faster than renders, so a gesture reads the box it last set, not the rendered one. */
export function usePendingRect(): { pending: Rect | null; latest: () => Rect | null; setPending: (r: Rect | null) => void } {
  const [pending, setState] = useState<Rect | null>(null);
  const ref = useRef<Rect | null>(null);
  const setPending = (r: Rect | null) => {
    ref.current = r;
    setState(r);
  };
  return { pending, latest: () => ref.current, setPending };
}

/** The pointer in the picture's own pixels, from the picture's box on the screen. */
export function pointOnPicture(picture: HTMLElement | null, size: { width: number; height: number } | null, e: { clientX: number; clientY: number }): Point | null {
  if (!picture || !size) return null;
  return toImagePoint(e.clientX, e.clientY, picture.getBoundingClientRect(), size);
}
