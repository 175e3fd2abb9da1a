// Dates and times as the cards print them.
const WEEKDAYS = ['星期日', '星期一', '星期二', '星期三', '星期四', '星期五', '星期六'];
const LEADING_DATE = /^(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})/;
const CLOCK_AFTER_DATE = /^\d{4}[-/.年]\d{1,2}[-/.月]\d{1,2}日?[\sT]+(\d{1,2}):(\d{1,2})/;
const pad2 = (n) => String(n).padStart(2, '0');
export function weekdayOf(text) {
    const m = LEADING_DATE.exec(text ?? '');
    if (!m)
        return undefined;
    const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return undefined;
    // Date rolls a day past the month's end into the next month, as intended.
    const date = new Date(year, month - 1, day);
    date.setFullYear(year);
    return WEEKDAYS[date.getDay()];
}
export function dateOf(text) {
    const m = LEADING_DATE.exec(text ?? '');
    return m ? `${m[1]}-${pad2(m[2])}-${pad2(m[3])}` : undefined;
}
export function nowDateTimeText(now = new Date()) {
    return `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())} ${pad2(now.getHours())}:${pad2(now.getMinutes())}`;
}
/** A capture time 'YYYY-MM-DD HH:MM:SS' without its seconds. */
export function captureTimeText(dateTime) {
    return dateTime.slice(0, 16);
}
/** HH:MM of a text that starts with a date and a time, else the text itself. */
export function clockText(text) {
    const m = CLOCK_AFTER_DATE.exec(text);
    return m ? `${pad2(m[1])}:${pad2(m[2])}` : text;
}
