const DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})/;
/** The time text as a datetime-local value, empty when it is not a valid date and time. */
export function toDateTimeInput(text) {
    const m = DATE_TIME.exec(text.trim());
    if (!m)
        return '';
    const month = Number(m[2]);
    const day = Number(m[3]);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return '';
    return `${m[1]}-${m[2]}-${m[3]}T${m[4]}:${m[5]}`;
}
export const fromDateTimeInput = (value) => value.replace('T', ' ').slice(0, 16);
/** Value a pointer over star t previews: half a star in its left half. */
export const starPreview = (t, leftHalf) => (leftHalf ? t - 0.5 : t);
export function starFill(value, t) {
    if (value >= t)
        return 'full';
    if (value >= t - 0.5)
        return 'half';
    return 'empty';
}
export function ratingValue(text) {
    const n = parseFloat(text);
    return Number.isFinite(n) ? n : 0;
}
/** Whether a line can move up (a visible line above before a title line) or down. */
export function canMove(lines, index, direction) {
    if (direction === 'down') {
        if (lines[index].titleBar)
            return false;
        return lines.slice(index + 1).some((l) => !l.uiHidden);
    }
    for (let i = index - 1; i >= 0; i--) {
        if (lines[i].titleBar)
            return false;
        if (!lines[i].uiHidden)
            return true;
    }
    return false;
}
