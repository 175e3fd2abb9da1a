const isBlank = (v) => v === undefined || v === null || v === '' || v === 0;
/**
 * Keys whose edit differs from the file: null always counts, two blanks
 * (absent, "" or 0) do not, one blank does, and two values count when not
 * identical. An edit back to the file's value is kept but not shown as modified.
 */
export function modifiedFieldsOf(edits, original) {
    const out = [];
    for (const key of Object.keys(edits)) {
        const v = edits[key];
        if (v === undefined)
            continue;
        const o = original[key];
        if (v === null)
            out.push(key);
        else if (isBlank(v) !== isBlank(o))
            out.push(key);
        else if (!isBlank(v) && v !== o)
            out.push(key);
    }
    return out;
}
export function editKeyCount(edits) {
    return edits ? Object.values(edits).filter((v) => v !== undefined).length : 0;
}
/** Image id -> edit keys + 1 for the clear-all mark, for every image with either. */
export function modifiedCountsOf(allEdits, allRemoveAll) {
    const out = {};
    for (const id of new Set([...Object.keys(allEdits), ...Object.keys(allRemoveAll)])) {
        const n = editKeyCount(allEdits[id]) + (allRemoveAll[id] ? 1 : 0);
        if (n > 0)
            out[id] = n;
    }
    return out;
}
/** The file's fields with the edits applied: null removes a field, a value replaces it. */
export function mergeFields(original, edits) {
    const out = { ...original };
    for (const [k, v] of Object.entries(edits)) {
        if (v === null)
            delete out[k];
        else if (v !== undefined)
            out[k] = v;
    }
    return out;
}
/** Fields that hold a value ("原始标签"). */
export function filledCount(fields) {
    return Object.values(fields).filter((v) => v !== undefined && v !== null && v !== '').length;
}
export function splitDateTime(value) {
    const m = value ? /^(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}):(\d{2})$/.exec(value) : null;
    return m ? { date: m[1], time: m[2], seconds: m[3] } : { date: '', time: '', seconds: '' };
}
/** '<date> <HH:MM>:<SS>' with "1970-01-01", "00:00" and "00" for the empty parts. */
export function composeDateTime({ date, time, seconds }) {
    const s = seconds.trim();
    const n = s === '' || s === '-' ? 0 : Math.min(59, Math.max(0, Math.trunc(Number(s)) || 0));
    return `${date || '1970-01-01'} ${time || '00:00'}:${String(n).padStart(2, '0')}`;
}
/** ISO speed: an integer 1–65535; blank clears. */
export function parseIsoInput(text) {
    const t = text.trim();
    if (t === '')
        return { value: null };
    const n = Number(t);
    if (!Number.isInteger(n) || n < 1 || n > 65535)
        return { error: 'ISO 需为 1–65535 的整数' };
    return { value: n };
}
/** Focal length in millimetres, rounded to 0.1; blank or not a number clears. */
export function parseFocalInput(text) {
    const n = Number(text.trim());
    if (text.trim() === '' || !Number.isFinite(n))
        return { value: null };
    if (n <= 0)
        return { error: '焦距需大于 0' };
    return { value: Math.round(n * 10) / 10 };
}
// Coordinates ----------------------------------------------------------------------
/** Longitude and latitude from pasted text ("lng,lat", "lat, lng", "33.8688 S, 151.2093 E"), or null. */
export function parseCoordinateText(text) {
    const t = text.trim();
    const nums = (t.match(/-?\d+(?:\.\d+)?/g) ?? []).map(Number);
    if (nums.length < 2)
        return null;
    const [a, b] = nums;
    let lng;
    let lat;
    if (Math.abs(a) > 90)
        [lng, lat] = [a, b];
    else if (Math.abs(b) > 90)
        [lng, lat] = [b, a];
    else
        [lng, lat] = [a, b];
    if (/[Ss]/.test(t))
        lat = -Math.abs(lat);
    else if (/[Nn]/.test(t))
        lat = Math.abs(lat);
    if (/[Ww]/.test(t))
        lng = -Math.abs(lng);
    else if (/[Ee]/.test(t))
        lng = Math.abs(lng);
    if (Math.abs(lng) > 180 || Math.abs(lat) > 90)
        return null;
    return { lng, lat };
}
/** A typed coordinate magnitude with its hemisphere: the signed value, or null when the text is not a number. */
export function commitCoordinate(text, negative) {
    const n = Number(text.trim());
    if (text.trim() === '' || !Number.isFinite(n))
        return null;
    return negative ? -Math.abs(n) : Math.abs(n);
}
