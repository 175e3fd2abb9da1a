import type { CanvasElement, CanvasOp, CanvasSettings, ConnectorEnd, Corner, FreeCanvasDoc, IdPrefix, ImageMark, Point, ShapeKind, Side, TextMeasure, View } from '../model';

export type Tool = CanvasSettings['tool'];

export interface MarkRef {
  imageId: string;
  markId: string;
}

export interface TextEditing {
  id: string;
  value: string;
  /** The content before editing, put back by Escape. */
  before: string;
}

/** An element as it was when the gesture started. */
export type Remembered = CanvasElement;

/**
 * The gesture in progress. Each mode carries what its moves and its release
 * need, remembered at the press, so a move never depends on the one before.
 */
export type Gesture =
  | { mode: 'pan'; press: Point; origin: View }
  | { mode: 'move' | 'moveMulti'; start: Point; items: readonly Remembered[] }
  | { mode: 'groupRotate'; centre: Point; startAngle: number; items: readonly Remembered[] }
  | { mode: 'groupScale'; anchor: Point; start: Point; items: readonly Remembered[] }
  | { mode: 'marquee'; start: Point; additive: boolean; previous: readonly string[] }
  | { mode: 'moveAnn'; imageId: string; markId: string; start: Point; x: number; y: number }
  | { mode: 'resizeAnn'; imageId: string; markId: string; start: Point; x: number; y: number; w: number; h: number }
  | { mode: 'resize'; element: Remembered }
  | { mode: 'rotate'; id: string; centre: Point; startAngle: number; startRotation: number }
  | { mode: 'drawAnn'; imageId: string; kind: ImageMark['kind']; start: Point; end: Point }
  | { mode: 'drawText'; start: Point; end: Point }
  | { mode: 'drawShape'; kind: ShapeKind | 'line'; start: Point; end: Point | null }
  | { mode: 'drawDim'; start: Point; end: Point }
  | { mode: 'dimEnd' | 'lineEnd'; id: string; end: 'p0' | 'p1'; element: Remembered }
  | { mode: 'dragDimLabel'; id: string }
  | { mode: 'dragLabel'; connectorId: string }
  | { mode: 'connect'; from: ConnectorEnd; startId: string; startCorner: Corner | null };

export type GestureMode = Gesture['mode'];

export interface ConnectTarget {
  elementId: string;
  side: Side;
  t: number;
}

export interface Hover {
  /** Connect tool: the corner of the pointer in each element's frame. */
  corners: Readonly<Record<string, Corner>>;
  target: ConnectTarget | null;
  handle: 'rotate' | 'se' | null;
  /** The label under the pointer: a connector's, or the selected dimension's. */
  label: 'connector' | 'dimension' | null;
  overAnchor: boolean;
}

export interface StageState {
  view: View;
  autoFit: { count: number; adjusted: boolean };
  multi: readonly string[];
  connectorId: string | null;
  mark: MarkRef | null;
  editing: TextEditing | null;
  gesture: Gesture | null;
  preview: { from: ConnectorEnd; p: Point } | null;
  hover: Hover;
  guides: { xs: readonly number[]; ys: readonly number[] };
  marquee: { x0: number; y0: number; x1: number; y1: number } | null;
  handMode: boolean;
}

export const noHover: Hover = Object.freeze({ corners: Object.freeze({}), target: null, handle: null, label: null, overAnchor: false });
export const noGuides = Object.freeze({ xs: Object.freeze([]) as readonly number[], ys: Object.freeze([]) as readonly number[] });

export const initialStage = (): StageState => ({
  view: { ox: -400, oy: -300, zoom: 1 },
  autoFit: { count: 0, adjusted: false },
  multi: [],
  connectorId: null,
  mark: null,
  editing: null,
  gesture: null,
  preview: null,
  hover: noHover,
  guides: noGuides,
  marquee: null,
  handMode: false,
});

/** What the page knows when an input arrives: the board, its settings and the stage. */
export interface StageContext {
  doc: FreeCanvasDoc;
  settings: CanvasSettings;
  stage: StageState;
  measure: TextMeasure;
  newId: (prefix: IdPrefix) => string;
}

/**
 * What an input does. `ops` are committed together as one edit (one undo
 * step within a burst); `selectedId` is only present when it changes.
 */
export interface StageEffect {
  stage: StageState;
  ops: CanvasOp[];
  selectedId?: string | null;
  hint?: string;
  capture?: boolean;
}

export const HINT_MARKS_ON_IMAGES = '标注工具只能用在图片元素上';
export const HINT_LOCKED_DELETE = '所选元素已锁定，删除已跳过';
