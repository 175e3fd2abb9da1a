// Numeric fields and the editor's rules: what one edit of a mark changes in
// the other marks of its type and in the style new marks get.
import type { AnnotationLastStyle, AnnotationType, ImageAnnotation, LabelSide, LineStyle } from './records';

function parsed(text: string): number | null {
  const t = text.trim();
  if (t === '') return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** While typing: a number is applied rounded, held below the maximum only. */
export function typedValue(text: string, max: number): number | null {
  const n = parsed(text);
  return n === null ? null : Math.min(max, Math.round(n));
}

/** On leaving the field: rounded and held to the range; anything else is the fallback. */
export function committedValue(text: string, min: number, max: number, fallback: number): number {
  const n = parsed(text);
  return n === null ? fallback : Math.min(max, Math.max(min, Math.round(n)));
}

export type SyncKey =
  | 'pointSize'
  | 'pointColor'
  | 'boxWidth'
  | 'boxColor'
  | 'ellipseWidth'
  | 'ellipseColor'
  | 'arrowWidth'
  | 'arrowColor'
  | 'arrowHead';

export type SyncState = Readonly<Record<SyncKey, boolean>>;

export const noSync: SyncState = Object.freeze({
  pointSize: false,
  pointColor: false,
  boxWidth: false,
  boxColor: false,
  ellipseWidth: false,
  ellipseColor: false,
  arrowWidth: false,
  arrowColor: false,
  arrowHead: false,
});

export type MarkEdit =
  | { field: 'size'; value: number }
  | { field: 'color'; value: string }
  | { field: 'lineWidth'; value: number }
  | { field: 'headSize'; value: number }
  | { field: 'lineStyle'; value: LineStyle }
  | { field: 'labelSide'; value: LabelSide }
  | { field: 'text'; value: string };

const COLOR_KEY: Record<AnnotationType, SyncKey> = { point: 'pointColor', box: 'boxColor', ellipse: 'ellipseColor', arrow: 'arrowColor' };
const WIDTH_KEY: Partial<Record<AnnotationType, SyncKey>> = { box: 'boxWidth', ellipse: 'ellipseWidth', arrow: 'arrowWidth' };
const STYLE_COLOR: Record<AnnotationType, keyof AnnotationLastStyle> = {
  point: 'pointColor',
  box: 'boxColor',
  ellipse: 'ellipseColor',
  arrow: 'arrowColor',
};
const STYLE_WIDTH: Partial<Record<AnnotationType, keyof AnnotationLastStyle>> = {
  box: 'boxLineWidth',
  ellipse: 'ellipseLineWidth',
  arrow: 'arrowLineWidth',
};

/** The check boxes an editor of this type shows. */
export function syncKeysOf(type: AnnotationType): SyncKey[] {
  if (type === 'point') return ['pointSize', 'pointColor'];
  if (type === 'arrow') return ['arrowWidth', 'arrowColor', 'arrowHead'];
  return [WIDTH_KEY[type] as SyncKey, COLOR_KEY[type]];
}

export interface EditResult {
  marks: ImageAnnotation[];
  lastStyle: AnnotationLastStyle;
}

/** One edit of one mark, with what it carries to the other marks of its type and to new marks. */
export function applyEdit(
  marks: readonly ImageAnnotation[],
  lastStyle: AnnotationLastStyle,
  markId: string,
  edit: MarkEdit,
  sync: SyncState,
): EditResult {
  const target = marks.find((m) => m.id === markId);
  if (!target) return { marks: [...marks], lastStyle };
  const type = target.type;
  let style = lastStyle;
  let all = false;
  let change: Partial<ImageAnnotation>;
  switch (edit.field) {
    case 'size':
      if (type !== 'point') return { marks: [...marks], lastStyle };
      change = { size: edit.value };
      if (sync.pointSize) {
        all = true;
        style = { ...style, pointSize: edit.value };
      }
      break;
    case 'color':
      change = { color: edit.value };
      if (sync[COLOR_KEY[type]]) {
        all = true;
        style = { ...style, [STYLE_COLOR[type]]: edit.value };
      }
      break;
    case 'lineWidth': {
      const key = STYLE_WIDTH[type];
      if (!key) return { marks: [...marks], lastStyle };
      change = { lineWidth: edit.value };
      style = { ...style, [key]: edit.value };
      all = sync[WIDTH_KEY[type] as SyncKey];
      break;
    }
    case 'headSize':
      if (type !== 'arrow') return { marks: [...marks], lastStyle };
      change = { headSize: edit.value };
      style = { ...style, arrowHeadSize: edit.value };
      all = sync.arrowHead;
      break;
    default:
      change = { [edit.field]: edit.value };
  }
  return {
    marks: marks.map((m) => (m.id === markId || (all && m.type === type) ? { ...m, ...change } : m)),
    lastStyle: style,
  };
}

/** Checking a box: the selected mark's current value goes to every mark of its type. */
export function applySyncCheck(
  marks: readonly ImageAnnotation[],
  lastStyle: AnnotationLastStyle,
  markId: string,
  key: SyncKey,
  sync: SyncState,
): EditResult {
  const mark = marks.find((m) => m.id === markId);
  if (!mark) return { marks: [...marks], lastStyle };
  const on = { ...sync, [key]: true };
  let edit: MarkEdit;
  if (key === 'pointSize') edit = { field: 'size', value: mark.size ?? 15 };
  else if (key === 'arrowHead') edit = { field: 'headSize', value: mark.headSize ?? 18 };
  else if (key.endsWith('Color')) edit = { field: 'color', value: mark.color };
  else edit = { field: 'lineWidth', value: mark.lineWidth ?? 2 };
  return applyEdit(marks, lastStyle, markId, edit, on);
}
