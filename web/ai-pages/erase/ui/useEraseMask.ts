// The painted mask: the alpha plane the engine reads, the shapes the screen
// draws over the picture at its own resolution, and the undo steps (the
// changed box of each gesture, at most five).
import { useCallback, useRef, useState } from 'react';
import { brushSegment, type MaskPlane, type Point, type Rect } from '../model';
import { emptyMask, paintRect, paintSegment, pushUndo, rectBox, segmentBox, StepRecorder, undoStep, type PaintedMask, type UndoStep } from '../maskPaint';

/** What the overlay draws: a stroke through its points (round ends and joins) or a filled rectangle. */
export type MaskShape = { kind: 'stroke'; pts: Point[]; size: number } | { kind: 'rect'; rect: Rect };

export interface EraseMask {
  hasMask: boolean;
  /** Pixels the engine counts as marked. */
  marked: number;
  undoCount: number;
  shapes: readonly MaskShape[];
  /** An empty plane of the picture's size, with no history. */
  reset: (width: number, height: number) => void;
  /** Starts a stroke with a dot under the pointer. */
  beginStroke: (at: Point, size: number) => void;
  strokeTo: (at: Point) => void;
  endStroke: () => void;
  fillRect: (r: Rect) => void;
  undo: () => void;
  clear: () => void;
  /** A copy of the current plane, or null without a picture. */
  plane: () => MaskPlane | null;
}

interface Stroke {
  recorder: StepRecorder;
  last: Point;
  size: number;
  pts: Point[];
}

export function useEraseMask(onFlag: (on: boolean) => void): EraseMask {
  const maskRef = useRef<PaintedMask>(emptyMask(0, 0));
  const undoRef = useRef<UndoStep[]>([]);
  const shapesRef = useRef<MaskShape[]>([]);
  const strokeRef = useRef<Stroke | null>(null);
  const [shapes, setShapes] = useState<readonly MaskShape[]>([]);
  const [marked, setMarked] = useState(0);
  const [undoCount, setUndoCount] = useState(0);

  // The flag follows the plane's count: a stroke wholly off the picture, or undoing back to nothing, leaves it off.
  const publish = useCallback(() => {
    const n = maskRef.current.marked;
    setMarked(n);
    onFlag(n > 0);
    setShapes([...shapesRef.current]);
    setUndoCount(undoRef.current.length);
  }, [onFlag]);

  const forget = () => {
    undoRef.current = [];
    shapesRef.current = [];
    strokeRef.current = null;
  };

  const reset = useCallback(
    (width: number, height: number) => {
      maskRef.current = emptyMask(width, height);
      forget();
      publish();
    },
    [publish],
  );

  const paint = (stroke: Stroke, to: Point) => {
    const m = maskRef.current;
    const seg = brushSegment(stroke.last, to, stroke.size);
    stroke.recorder.touch(segmentBox(seg, m.width, m.height));
    paintSegment(m, seg);
    stroke.last = to;
    stroke.pts.push(to);
    shapesRef.current[shapesRef.current.length - 1] = { kind: 'stroke', pts: [...stroke.pts], size: stroke.size };
  };

  const beginStroke = useCallback(
    (at: Point, size: number) => {
      const stroke: Stroke = { recorder: new StepRecorder(maskRef.current, shapesRef.current.length), last: at, size, pts: [] };
      strokeRef.current = stroke;
      shapesRef.current.push({ kind: 'stroke', pts: [], size });
      paint(stroke, at);
      publish();
    },
    [publish],
  );

  const strokeTo = useCallback(
    (at: Point) => {
      const stroke = strokeRef.current;
      if (!stroke) return;
      paint(stroke, at);
      publish();
    },
    [publish],
  );

  const endStroke = useCallback(() => {
    const stroke = strokeRef.current;
    strokeRef.current = null;
    const step = stroke?.recorder.finish();
    if (step) undoRef.current = pushUndo(undoRef.current, step);
    publish();
  }, [publish]);

  const fillRect = useCallback(
    (r: Rect) => {
      const m = maskRef.current;
      const recorder = new StepRecorder(m, shapesRef.current.length);
      recorder.touch(rectBox(r, m.width, m.height));
      paintRect(m, r);
      shapesRef.current.push({ kind: 'rect', rect: r });
      const step = recorder.finish();
      if (step) undoRef.current = pushUndo(undoRef.current, step);
      publish();
    },
    [publish],
  );

  const undo = useCallback(() => {
    const step = undoRef.current[undoRef.current.length - 1];
    if (!step || strokeRef.current) return;
    undoRef.current = undoRef.current.slice(0, -1);
    undoStep(maskRef.current, step);
    shapesRef.current = shapesRef.current.slice(0, step.shapes);
    publish();
  }, [publish]);

  const clear = useCallback(() => {
    // Emptied in place: fresh memory of a photo's size is slow to get here.
    const m = maskRef.current;
    m.alpha.fill(0);
    m.marked = 0;
    forget();
    publish();
  }, [publish]);

  const plane = useCallback((): MaskPlane | null => {
    const m = maskRef.current;
    return m.width > 0 && m.height > 0 ? { width: m.width, height: m.height, alpha: m.alpha.slice() } : null;
  }, []);

  return { hasMask: marked > 0, marked, undoCount, shapes, reset, beginStroke, strokeTo, endStroke, fillRect, undo, clear, plane };
}
