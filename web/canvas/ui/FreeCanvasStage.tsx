// The board view: one canvas the painter draws on, with DOM layers (the text
// editor, panels, the minimap, hints) laid over it by the tools. The stage
// draws from the store and the view store without React renders.
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef, type HTMLAttributes, type ReactNode } from 'react';
import type { PictureCache } from '../render/pictureCache';
import { StagePainter, type StageSource } from '../stage/StagePainter';
import type { ViewStore } from '../stage/viewStore';
import { useFreeCanvasStore } from './FreeCanvasProvider';
import { noteRender } from '../stage/frameProbe';

export interface FreeCanvasStageHandle {
  /** Draws on the next animation frame (after a change the store does not announce: a gesture's state). */
  requestDraw(): void;
  readonly canvas: HTMLCanvasElement | null;
  readonly painter: StagePainter | null;
  /** The stage's CSS size. */
  size(): { width: number; height: number };
}

export interface FreeCanvasStageProps {
  source: StageSource;
  view: ViewStore;
  pictures: PictureCache;
  /** Pointer, wheel and key handlers of the tools, on the canvas. */
  canvasProps?: HTMLAttributes<HTMLCanvasElement>;
  /** Called with the CSS size whenever it changes. */
  onResize?: (width: number, height: number) => void;
  children?: ReactNode;
}

export const FreeCanvasStage = forwardRef<FreeCanvasStageHandle, FreeCanvasStageProps>(function FreeCanvasStage(
  { source, view, pictures, canvasProps, onResize, children },
  ref,
) {
  noteRender('FreeCanvasStage');
  const store = useFreeCanvasStore();
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const painterRef = useRef<StagePainter | null>(null);
  const sizeRef = useRef({ width: 0, height: 0 });
  const sourceRef = useRef(source);
  sourceRef.current = source;
  const onResizeRef = useRef(onResize);
  onResizeRef.current = onResize;

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    const box = boxRef.current;
    if (!canvas || !box) return undefined;
    // The painter reads the latest source each frame, so a new source object needs no new painter.
    const painter = new StagePainter(
      canvas,
      store,
      {
        getView: () => sourceRef.current.getView(),
        getDrawState: () => sourceRef.current.getDrawState(),
        drawOverlay: (ctx, frame) => sourceRef.current.drawOverlay?.(ctx, frame),
        isAnimating: () => sourceRef.current.isAnimating?.() ?? false,
      },
      pictures,
    );
    painterRef.current = painter;
    const measure = () => {
      const r = box.getBoundingClientRect();
      sizeRef.current = { width: r.width, height: r.height };
      painter.resize(r.width, r.height, window.devicePixelRatio || 1);
      onResizeRef.current?.(r.width, r.height);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    const offView = view.subscribe(painter.requestDraw);
    return () => {
      observer.disconnect();
      offView();
      painter.dispose();
      painterRef.current = null;
    };
  }, [store, view, pictures]);

  // A new draw state (selection, guides, moving set) arrives with a render of the tools.
  useEffect(() => painterRef.current?.requestDraw());

  useImperativeHandle(
    ref,
    () => ({
      requestDraw: () => painterRef.current?.requestDraw(),
      get canvas() {
        return canvasRef.current;
      },
      get painter() {
        return painterRef.current;
      },
      size: () => sizeRef.current,
    }),
    [],
  );

  return (
    <div ref={boxRef} className="freecanvas-stage vq-preview-surface">
      <canvas ref={canvasRef} className="freecanvas-stage-canvas" {...canvasProps} />
      {children}
    </div>
  );
});
