// The board's records. Documents are immutable values: every edit builds new
// lists and new records for what it changes only, so history entries share
// everything else.

export type Side = 'top' | 'right' | 'bottom' | 'left';
export type HubDir = 'out' | 'in';

interface ElementBase {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  baseW: number;
  baseH: number;
  rotation: number;
  opacity: number;
  z: number;
  groupId?: string;
  locked?: boolean;
}

export interface ImageMark {
  id: string;
  kind: 'point' | 'box' | 'circle';
  x: number;
  y: number;
  w?: number;
  h?: number;
  r?: number;
  borderRadius?: number;
  strokeWidth: number;
  strokeDash: 'dashed' | 'solid';
  strokeColor?: string;
  pointSize?: number;
}

export interface ImageElement extends ElementBase {
  kind: 'image';
  src: string;
  blob?: Blob;
  imageId: string;
  naturalW: number;
  naturalH: number;
  annotations: ImageMark[];
  borderRadius: number;
  strokeWidth: number;
  strokeColor: string;
  fit: 'cover' | 'contain';
}

export interface TextElement extends ElementBase {
  kind: 'text';
  content: string;
  fontSize: number;
  color: string;
  fontFamily: string;
  align: 'left' | 'center' | 'right';
  bold: boolean;
  italic?: boolean;
  underline?: boolean;
  strikethrough?: boolean;
  bgColor: string;
  borderRadius: number;
  strokeWidth: number;
  strokeColor: string;
  direction: 'horizontal' | 'vertical';
}

export type ShapeKind = 'rect' | 'circle' | 'triangle';

export interface ShapeElement extends ElementBase {
  kind: 'shape';
  shapeKind: ShapeKind;
  fillColor: string;
  strokeWidth: number;
  strokeColor: string;
  borderRadius?: number;
}

export interface LineStyle {
  strokeColor: string;
  strokeWidth: number;
  strokeDash: 'solid' | 'dashed' | 'dotted';
  arrowStart: boolean;
  arrowEnd: boolean;
}

export interface LineElement extends ElementBase, LineStyle {
  kind: 'line';
}

export interface DimensionStyle {
  labelText: string;
  labelT?: number;
  tickAngle: number;
  tickMode: 'parallel' | 'mirrorIn' | 'mirrorOut';
  tickSize: number;
  labelOffset: number;
  strokeColor: string;
  strokeWidth: number;
  fontSize: number;
  labelFill: string;
  labelColor: string;
}

export interface DimensionElement extends ElementBase, DimensionStyle {
  kind: 'dimension';
}

export type CanvasElement = ImageElement | TextElement | ShapeElement | LineElement | DimensionElement;
export type SegmentElement = LineElement | DimensionElement;

export interface ElementEnd {
  type: 'element';
  elementId: string;
  side: Side;
  t?: number;
}

export interface MarkEnd {
  type: 'annotation';
  imageElementId: string;
  annotationId: string;
  side?: Side;
}

export type ConnectorEnd = ElementEnd | MarkEnd;

export interface ConnectorStyle {
  strokeDash: 'solid' | 'dashed';
  strokeWidth: number;
  strokeColor: string;
  curveTension: number;
}

export interface Connector extends ConnectorStyle {
  id: string;
  from: ConnectorEnd;
  to: ElementEnd;
  styleDetached?: boolean;
  labelOverride?: string;
  labelT?: number;
  followSourceStroke?: boolean;
}

export interface Hub {
  elementId: string;
  side: Side;
  t: number;
  dir: HubDir;
}

export interface ElementGroup {
  id: string;
  name: string;
  memberIds: string[];
  locked: boolean;
}

export interface FreeCanvasDoc {
  bg: { kind: 'transparent' } | { kind: 'solid'; color: string };
  elements: CanvasElement[];
  connectors: Connector[];
  hubs: Hub[];
  groups: ElementGroup[];
  followSourceStroke?: boolean;
}

export const emptyDoc = (): FreeCanvasDoc => ({ bg: { kind: 'transparent' }, elements: [], connectors: [], hubs: [], groups: [] });

export const defaultConnectorStyle: ConnectorStyle = Object.freeze({ strokeDash: 'solid', strokeWidth: 2, strokeColor: '#185FA5', curveTension: 1 });

export const defaultLineStyle: LineStyle = Object.freeze({ strokeColor: '#1a1a1a', strokeWidth: 2, strokeDash: 'solid', arrowStart: false, arrowEnd: false });

export const defaultDimensionStyle: DimensionStyle = Object.freeze({
  labelText: '',
  tickAngle: 0,
  tickMode: 'parallel',
  tickSize: 15,
  labelOffset: 0,
  strokeColor: '#e24b4a',
  strokeWidth: 1.5,
  fontSize: 10,
  labelFill: '#e24b4a',
  labelColor: '#ffffff',
});

export const DEFAULT_TEXT_CONTENT = '双击编辑文字';

export const textDefaults = {
  fontSize: 24,
  color: '#1a1a1a',
  fontFamily: 'sans-serif',
  align: 'left',
  bold: false,
  bgColor: 'transparent',
  borderRadius: 0,
  strokeWidth: 0,
  strokeColor: '#000000',
  direction: 'horizontal',
} as const;

export const shapeDefaults = { fillColor: '#007bff', strokeWidth: 0, strokeColor: 'transparent' } as const;

export const imageDefaults = { borderRadius: 0, strokeWidth: 0, strokeColor: 'transparent', fit: 'cover' } as const;

export const hubKey = (dir: HubDir, elementId: string, side: Side): string => `${dir}:${elementId}:${side}`;

export type IdPrefix = 'img' | 'txt' | 'shape' | 'line' | 'dim' | 'con' | 'ann' | 'grp';

/** Makes element ids from one counter shared by the page; the clock and randomness come in so tests can pin them. */
export function createIdMaker(now: () => number = Date.now, random: () => number = Math.random) {
  let counter = 0;
  return (prefix: IdPrefix): string => {
    counter += 1;
    const tail = random().toString(36).split('.')[1] ?? '';
    return `${prefix}_${now().toString(36)}_${counter}_${tail.slice(0, 4)}`;
  };
}

export const makeElementId = createIdMaker();

/** Page settings kept beside the history: neither in the document nor undone. */
export interface CanvasSettings {
  selectedId: string | null;
  tool: 'select' | 'text' | 'annotation' | 'shape' | 'connect' | 'dimension';
  annotationKind: ImageMark['kind'];
  shapeKind: ShapeKind | 'line';
  connectorStyle: ConnectorStyle;
  mergeOutput: boolean;
  mergeInput: boolean;
  labelFollowCurve: boolean;
  smartConnect: boolean;
  alignEnabled: boolean;
  showGrid: boolean;
  snapToGrid: boolean;
  gridSize: number;
}

export const initialSettings = (): CanvasSettings => ({
  selectedId: null,
  tool: 'select',
  annotationKind: 'point',
  shapeKind: 'rect',
  connectorStyle: defaultConnectorStyle,
  mergeOutput: true,
  mergeInput: true,
  labelFollowCurve: false,
  smartConnect: false,
  alignEnabled: true,
  showGrid: false,
  snapToGrid: false,
  gridSize: 20,
});

/** What a reset of all pages does to the settings; the board and its history stay. */
export const resetSettings = (s: CanvasSettings): CanvasSettings => ({
  ...s,
  connectorStyle: defaultConnectorStyle,
  labelFollowCurve: true,
  smartConnect: true,
});
