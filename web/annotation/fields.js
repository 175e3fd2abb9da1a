function parsed(text) {
    const t = text.trim();
    if (t === '')
        return null;
    const n = Number(t);
    return Number.isFinite(n) ? n : null;
}
/** While typing: a number is applied rounded, held below the maximum only. */
export function typedValue(text, max) {
    const n = parsed(text);
    return n === null ? null : Math.min(max, Math.round(n));
}
/** On leaving the field: rounded and held to the range; anything else is the fallback. */
export function committedValue(text, min, max, fallback) {
    const n = parsed(text);
    return n === null ? fallback : Math.min(max, Math.max(min, Math.round(n)));
}
export const noSync = Object.freeze({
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
const COLOR_KEY = { point: 'pointColor', box: 'boxColor', ellipse: 'ellipseColor', arrow: 'arrowColor' };
const WIDTH_KEY = { box: 'boxWidth', ellipse: 'ellipseWidth', arrow: 'arrowWidth' };
const STYLE_COLOR = {
    point: 'pointColor',
    box: 'boxColor',
    ellipse: 'ellipseColor',
    arrow: 'arrowColor',
};
const STYLE_WIDTH = {
    box: 'boxLineWidth',
    ellipse: 'ellipseLineWidth',
    arrow: 'arrowLineWidth',
};
/** The check boxes an editor of this type shows. */
export function syncKeysOf(type) {
    if (type === 'point')
        return ['pointSize', 'pointColor'];
    if (type === 'arrow')
        return ['arrowWidth', 'arrowColor', 'arrowHead'];
    return [WIDTH_KEY[type], COLOR_KEY[type]];
}
/** One edit of one mark, with what it carries to the other marks of its type and to new marks. */
export function applyEdit(marks, lastStyle, markId, edit, sync) {
    const target = marks.find((m) => m.id === markId);
    if (!target)
        return { marks: [...marks], lastStyle };
    const type = target.type;
    let style = lastStyle;
    let all = false;
    let change;
    switch (edit.field) {
        case 'size':
            if (type !== 'point')
                return { marks: [...marks], lastStyle };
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
            if (!key)
                return { marks: [...marks], lastStyle };
            change = { lineWidth: edit.value };
            style = { ...style, [key]: edit.value };
            all = sync[WIDTH_KEY[type]];
            break;
        }
        case 'headSize':
            if (type !== 'arrow')
                return { marks: [...marks], lastStyle };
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
export function applySyncCheck(marks, lastStyle, markId, key, sync) {
    const mark = marks.find((m) => m.id === markId);
    if (!mark)
        return { marks: [...marks], lastStyle };
    const on = { ...sync, [key]: true };
    let edit;
    if (key === 'pointSize')
        edit = { field: 'size', value: mark.size ?? 15 };
    else if (key === 'arrowHead')
        edit = { field: 'headSize', value: mark.headSize ?? 18 };
    else if (key.endsWith('Color'))
        edit = { field: 'color', value: mark.color };
    else
        edit = { field: 'lineWidth', value: mark.lineWidth ?? 2 };
    return applyEdit(marks, lastStyle, markId, edit, on);
}
