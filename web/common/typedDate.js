// Dates and times typed as text. The web view's date and time inputs open a
// calendar that swallows typed digits, so the pages take plain text and
// accept the usual ways of writing a date or a time.
const pad = (n) => String(n).padStart(2, '0');
function validDate(y, m, d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= new Date(Date.UTC(y, m, 0)).getUTCDate();
}
/** "2024-05-01", "2024/5/1", "2024.05.01", "2024年5月1日" or "20240501" -> "2024-05-01"; null when it is no date. */
export function parseTypedDate(text) {
    const t = text.trim();
    const m = /^(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?$/.exec(t) ?? /^(\d{4})(\d{2})(\d{2})$/.exec(t);
    if (!m)
        return null;
    const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
    return validDate(y, mo, d) ? `${m[1]}-${pad(mo)}-${pad(d)}` : null;
}
/** "8:30", "08:30", "08：30" or "0830" -> "08:30"; null when it is no time of day. */
export function parseTypedTime(text) {
    const t = text.trim();
    const m = /^(\d{1,2})\s*[:：]\s*(\d{2})$/.exec(t) ?? /^(\d{2})(\d{2})$/.exec(t);
    if (!m)
        return null;
    const [h, min] = [Number(m[1]), Number(m[2])];
    return h <= 23 && min <= 59 ? `${pad(h)}:${pad(min)}` : null;
}
/** A date and a time of day separated by blanks or "T" -> "YYYY-MM-DDTHH:MM"; null otherwise. */
export function parseTypedDateTime(text) {
    const m = /^(.+?)(?:\s+|T)(\d{1,2}\s*[:：]\s*\d{2}|\d{4})$/.exec(text.trim());
    if (!m)
        return null;
    const date = parseTypedDate(m[1]);
    const time = parseTypedTime(m[2]);
    return date && time ? `${date}T${time}` : null;
}
