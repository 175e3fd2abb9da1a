// The annotation page's data: marks, the style new marks get, how the legend
// is placed, and the leader configuration, the one record kept in storage.
import { booleanOr, defineRecord, isPlainObject } from '../common/storage';
export const NEW_MARK_TEXT = '新标注';
export const lineStyleOptions = [
    { value: 'dashed', label: '虚线' },
    { value: 'solid', label: '实线' },
    { value: 'dotted', label: '点线' },
    { value: 'wavy', label: '波浪线' },
];
export const listPositionOptions = [
    { value: 'right', label: '右' },
    { value: 'left', label: '左' },
    { value: 'bottom', label: '底' },
    { value: 'on-image', label: '图上' },
];
export const typeLabels = { point: '点', box: '框', ellipse: '圆', arrow: '箭头' };
export const defaultAnnotationStyles = Object.freeze({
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
export const DEFAULT_POSITION = 'right';
export const DEFAULT_LIST_BG = '#ffffff';
export const DEFAULT_LIST_TITLE = '批注清单';
export const LIST_TITLE_MAX = 12;
export const defaultLeaderConfig = Object.freeze({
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
};
const LEADER_STYLES = ['solid', 'dashed', 'dotted'];
/** The first `max` code points: a surrogate pair is never cut in half. */
export function firstCodePoints(text, max) {
    return Array.from(text).slice(0, max).join('');
}
function rangedNumber(value, [min, max], fallback) {
    if (typeof value !== 'number' || !Number.isFinite(value))
        return fallback;
    return Math.min(max, Math.max(min, value));
}
/**
 * Reads any stored value. A field that fails its rule takes its default;
 * numbers are held to the tool bar's ranges (a stored gap of 1e6 would make
 * a canvas no encoder takes) and a style other than the three is "solid".
 */
export function readLeaderConfig(raw) {
    const d = defaultLeaderConfig;
    if (!isPlainObject(raw))
        return { ...d };
    const title = typeof raw.listTitle === 'string' && raw.listTitle.trim() !== '' ? firstCodePoints(raw.listTitle, LIST_TITLE_MAX) : d.listTitle;
    return {
        listTitle: title,
        showOrder: booleanOr(raw.showOrder, d.showOrder),
        showLeaders: booleanOr(raw.showLeaders, d.showLeaders),
        leaderWidth: rangedNumber(raw.leaderWidth, leaderRanges.leaderWidth, d.leaderWidth),
        leaderStyle: LEADER_STYLES.includes(raw.leaderStyle) ? raw.leaderStyle : d.leaderStyle,
        leaderGap: rangedNumber(raw.leaderGap, leaderRanges.leaderGap, d.leaderGap),
        leaderOpacity: rangedNumber(raw.leaderOpacity, leaderRanges.leaderOpacity, d.leaderOpacity),
        badgeFollowPoint: booleanOr(raw.badgeFollowPoint, d.badgeFollowPoint),
        badgeSize: rangedNumber(raw.badgeSize, leaderRanges.badgeSize, d.badgeSize),
    };
}
export const LEADER_CONFIG_KEY = 'annotation_leader_config_v2';
export const leaderConfigRecord = defineRecord({
    key: LEADER_CONFIG_KEY,
    validate: (raw) => readLeaderConfig(raw),
    defaults: () => ({ ...defaultLeaderConfig }),
    reset: true,
    resetOrder: 19,
});
export const ANNOTATION_SUFFIX = '_批注';
