// The annotation page's data: marks, the style new marks get, how the legend
// is placed, and the leader configuration, the one record kept in storage.
import { booleanOr, defineRecord, isPlainObject } from '../common/storage';

export type AnnotationType = 'point' | 'box' | 'ellipse' | 'arrow';
export type LineStyle = 'dashed' | 'solid' | 'dotted' | 'wavy';
export type LabelSide = 'bottom' | 'top';
export type ListPosition = 'right' | 'left' | 'bottom' | 'on-image';
export type LeaderStyle = 'solid' | 'dashed' | 'dotted';

/** One mark; positions are fractions of the image's width and height. */
export interface ImageAnnotation {
  id: string;
  order: number;
  type: AnnotationType;
  color: string;
  text: string;
  x: number;
  y: number;
  /** Points: radius in image pixels. */
  size?: number;
  /** Boxes and ellipses: the extent (never negative); arrows: the signed tip offset. */
  width?: number;
  height?: number;
  lineStyle?: LineStyle;
  /** Pixels per 1000 pixels of the image's long side. */
  lineWidth?: number;
  headSize?: number;
  labelSide?: LabelSide;
}

export type NewAnnotation = Omit<ImageAnnotation, 'id' | 'order'>;

export const NEW_MARK_TEXT = '新标注';

export const lineStyleOptions: readonly { value: LineStyle; label: string }[] = [
  { value: 'dashed', label: '虚线' },
  { value: 'solid', label: '实线' },
  { value: 'dotted', label: '点线' },
  { value: 'wavy', label: '波浪线' },
];

export const listPositionOptions: readonly { value: ListPosition; label: string }[] = [
  { value: 'right', label: '右' },
  { value: 'left', label: '左' },
  { value: 'bottom', label: '底' },
  { value: 'on-image', label: '图上' },
];

export const typeLabels: Readonly<Record<AnnotationType, string>> = { point: '点', box: '框', ellipse: '圆', arrow: '箭头' };

export interface AnnotationLastStyle {
  pointColor: string;
  pointSize: number;
  boxColor: string;
  boxLineStyle: LineStyle;
  boxLineWidth: number;
  ellipseColor: string;
  ellipseLineStyle: LineStyle;
  ellipseLineWidth: number;
  arrowColor: string;
  arrowLineStyle: LineStyle;
  arrowLineWidth: number;
  arrowHeadSize: number;
}

export const defaultAnnotationStyles: Readonly<AnnotationLastStyle> = Object.freeze({
  pointColor: '#e23b3b',
  pointSize: 15,
  boxColor: '#e08a00',
  boxLineStyle: 'dashed',
  boxLineWidth: 2,
  ellipseColor: '#8e44ad',
  ellipseLineStyle: 'dashed',
  ellipseLineWidth: 2,
  arrowColor: '#1f8b4c',
  arrowLineStyle: 'solid',
  arrowLineWidth: 2,
  arrowHeadSize: 18,
});

export interface AnnotationDisplay {
  position: ListPosition;
  bgColor: string;
  /** The legend width in pixels of the exported image (the automatic one while `widthAuto`). */
  width: number;
  widthAuto: boolean;
}

export const DEFAULT_POSITION: ListPosition = 'right';
export const DEFAULT_LIST_BG = '#ffffff';

export interface LeaderConfig {
  listTitle: string;
  showOrder: boolean;
  showLeaders: boolean;
  leaderWidth: number;
  leaderStyle: LeaderStyle;
  leaderGap: number;
  leaderOpacity: number;
  badgeFollowPoint: boolean;
  badgeSize: number;
}

export const DEFAULT_LIST_TITLE = '批注清单';
export const LIST_TITLE_MAX = 12;

export const defaultLeaderConfig: Readonly<LeaderConfig> = Object.freeze({
  listTitle: DEFAULT_LIST_TITLE,
  showOrder: true,
  showLeaders: false,
  leaderWidth: 2,
  leaderStyle: 'solid',
  leaderGap: 0,
  leaderOpacity: 50,
  badgeFollowPoint: true,
  badgeSize: 15,
});

/** The tool bar's ranges; stored numbers are held to them too. */
export const leaderRanges = {
  leaderWidth: [1, 10],
  leaderGap: [0, 100],
  leaderOpacity: [10, 100],
  badgeSize: [10, 100],
} as const satisfies Partial<Record<keyof LeaderConfig, readonly [number, number]>>;

const LEADER_STYLES: readonly LeaderStyle[] = ['solid', 'dashed', 'dotted'];

/** The first `max` code points: a surrogate pair is never cut in half. */
export function firstCodePoints(text: string, max: number): string {
  return Array.from(text).slice(0, max).join('');
}

function rangedNumber(value: unknown, [min, max]: readonly [number, number], fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, value));
}

/**
 * Reads any stored value. A field that fails its rule takes its default;
 * numbers are held to the tool bar's ranges (a stored gap of 1e6 would make
 * a canvas no encoder takes) and a style other than the three is "solid".
 */
export function readLeaderConfig(raw: unknown): LeaderConfig {
  const d = defaultLeaderConfig;
  if (!isPlainObject(raw)) return { ...d };
  const title = typeof raw.listTitle === 'string' && raw.listTitle.trim() !== '' ? firstCodePoints(raw.listTitle, LIST_TITLE_MAX) : d.listTitle;
  return {
    listTitle: title,
    showOrder: booleanOr(raw.showOrder, d.showOrder),
    showLeaders: booleanOr(raw.showLeaders, d.showLeaders),
    leaderWidth: rangedNumber(raw.leaderWidth, leaderRanges.leaderWidth, d.leaderWidth),
    leaderStyle: LEADER_STYLES.includes(raw.leaderStyle as LeaderStyle) ? (raw.leaderStyle as LeaderStyle) : d.leaderStyle,
    leaderGap: rangedNumber(raw.leaderGap, leaderRanges.leaderGap, d.leaderGap),
    leaderOpacity: rangedNumber(raw.leaderOpacity, leaderRanges.leaderOpacity, d.leaderOpacity),
    badgeFollowPoint: booleanOr(raw.badgeFollowPoint, d.badgeFollowPoint),
    badgeSize: rangedNumber(raw.badgeSize, leaderRanges.badgeSize, d.badgeSize),
  };
}

export const LEADER_CONFIG_KEY = 'annotation_leader_config_v2';

export const leaderConfigRecord = defineRecord<LeaderConfig>({
  key: LEADER_CONFIG_KEY,
  validate: (raw) => readLeaderConfig(raw),
  defaults: () => ({ ...defaultLeaderConfig }),
  reset: true,
  resetOrder: 19,
});

export const ANNOTATION_SUFFIX = '_批注';
