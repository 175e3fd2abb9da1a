// Filling a card from the photo's capture data without overwriting what the
// user typed, and the card edits the settings panel performs.
import { formatAltitude, formatCoords } from '../../library';
import { captureTimeText, dateOf, nowDateTimeText, weekdayOf } from './dates';
import { rememberInfoCardValues, restoreInfoCardValues } from './memory';
import { createInfoCardConfig, formatSegments, infoCardTemplateLines, parseSegmentText, setLineText, } from './model';
/** The texts a photo offers a card; a photo without capture time offers the current time. */
export function photoSources(meta, now = new Date()) {
    return {
        timeText: meta?.dateTime ? captureTimeText(meta.dateTime) : nowDateTimeText(now),
        altText: meta?.altitude !== undefined && Number.isFinite(meta.altitude) ? formatAltitude(meta.altitude) : '',
        coordsText: meta?.latitude !== undefined && meta?.longitude !== undefined && Number.isFinite(meta.latitude) && Number.isFinite(meta.longitude)
            ? formatCoords(meta.latitude, meta.longitude)
            : '',
    };
}
export function applyPhotoAutofill(lines, input) {
    const { timeText, altText, coordsText, baseTime, baseAlt, baseCoords, force = false } = input;
    // A line is the user's when it holds text that the previous fill did not put there.
    const takes = (line, base) => force || !line.text.trim() || line.text === (base ?? '');
    const result = { lines: [], changed: false, appliedTime: baseTime, appliedAlt: baseAlt, appliedCoords: baseCoords };
    const derivedNow = { weekday: weekdayOf(timeText), date: dateOf(timeText) };
    const derivedBase = { weekday: weekdayOf(baseTime), date: dateOf(baseTime) };
    result.lines = lines.map((line) => {
        let next = line;
        switch (line.id) {
            case 'time':
                if (takes(line, baseTime)) {
                    next = { ...line, text: timeText };
                    result.appliedTime = timeText;
                }
                break;
            case 'weekday':
            case 'date': {
                const value = derivedNow[line.id];
                if (value === undefined || line.text === value)
                    break;
                if (!force && line.text.trim() && line.text !== (derivedBase[line.id] ?? ''))
                    break;
                next = { ...line, text: value };
                break;
            }
            case 'altitude':
            case 'coords': {
                const source = line.id === 'altitude' ? altText : coordsText;
                if (!source || !takes(line, line.id === 'altitude' ? baseAlt : baseCoords))
                    break;
                next = setLineText(line, source);
                if (line.id === 'altitude')
                    result.appliedAlt = source;
                else
                    result.appliedCoords = source;
                break;
            }
        }
        if (next.text !== line.text || next.seg !== line.seg)
            result.changed = true;
        return next;
    });
    return result;
}
// ── Card edits of the settings panel ───────────────────────────────────────
const cardLines = (card) => card?.lines ?? createInfoCardConfig('general').lines;
function withDerivedDates(lines, time) {
    const values = { weekday: weekdayOf(time), date: dateOf(time) };
    return lines.map((l) => {
        const v = l.id === 'weekday' || l.id === 'date' ? values[l.id] : undefined;
        return v === undefined ? l : { ...l, text: v };
    });
}
export function updateInfoCardLine(card, lineId, changes, layerId) {
    let lines = cardLines(card).map((l) => (l.id === lineId ? { ...l, ...changes } : l));
    const time = lines.find((l) => l.id === 'time');
    if (lineId === 'time' && time)
        lines = withDerivedDates(lines, time.text);
    rememberInfoCardValues(lines, layerId);
    return { ...(card ?? createInfoCardConfig('general')), lines };
}
export function updateInfoCardSegment(card, lineId, key, value, layerId) {
    const lines = cardLines(card).map((l) => {
        if (l.id !== lineId)
            return l;
        const next = { ...l, seg: { ...(l.seg ?? {}), [key]: value } };
        return { ...next, text: formatSegments(next) };
    });
    rememberInfoCardValues(lines, layerId);
    return { ...(card ?? createInfoCardConfig('general')), lines };
}
export function moveInfoCardLine(card, lineId, direction, layerId) {
    const lines = cardLines(card).slice();
    const from = lines.findIndex((l) => l.id === lineId);
    if (from < 0)
        return card ?? createInfoCardConfig('general');
    if (direction === 'down' && lines[from].titleBar)
        return card ?? createInfoCardConfig('general');
    let to = -1;
    if (direction === 'up') {
        for (let i = from - 1; i >= 0; i--) {
            if (lines[i].titleBar)
                break;
            if (!lines[i].uiHidden) {
                to = i;
                break;
            }
        }
    }
    else {
        for (let i = from + 1; i < lines.length; i++) {
            if (!lines[i].uiHidden) {
                to = i;
                break;
            }
        }
    }
    if (to < 0)
        return card ?? createInfoCardConfig('general');
    const unside = (l) => (l.role === 'side' ? { ...l, role: 'sub' } : l);
    const moved = unside(lines[from]);
    const other = unside(lines[to]);
    lines[to] = moved;
    lines[from] = other;
    rememberInfoCardValues(lines, layerId);
    return { ...(card ?? createInfoCardConfig('general')), lines };
}
/** Carries a line's value over into a fresh line of another template. */
function carryOver(fresh, old) {
    if (!old)
        return fresh;
    if (fresh.segments && fresh.segments.length > 0) {
        if (old.seg && Object.values(old.seg).some((v) => v !== '')) {
            const next = { ...fresh, seg: { ...old.seg } };
            return { ...next, text: formatSegments(next) };
        }
        const text = old.text.trim();
        if (!text)
            return fresh;
        const parsed = parseSegmentText(fresh, text);
        if (parsed) {
            const next = { ...fresh, seg: parsed };
            return { ...next, text: formatSegments(next) };
        }
        const first = fresh.segments[0];
        if (!first.unit && !first.displayPrefix && !first.displaySuffix) {
            const next = { ...fresh, seg: { [first.key]: text } };
            return { ...next, text: formatSegments(next) };
        }
        return fresh;
    }
    return { ...fresh, text: old.text };
}
export function switchInfoCardTemplate(card, templateId, sources, layerId) {
    const old = cardLines(card);
    const carried = infoCardTemplateLines(templateId).map((l) => carryOver(l, old.find((o) => o.id === l.id)));
    const restored = restoreInfoCardValues(carried, layerId).lines;
    const filled = applyPhotoAutofill(restored, { ...sources, baseTime: '', baseAlt: '', baseCoords: '' }).lines;
    return createInfoCardConfig(templateId, filled);
}
/** A new card for a layer switched to the card type. */
export function makeInfoCardForLayer(sources, layerId) {
    const base = createInfoCardConfig('general');
    const restored = restoreInfoCardValues(base.lines ?? [], layerId).lines;
    return { ...base, lines: applyPhotoAutofill(restored, { ...sources, baseTime: '', baseAlt: '', baseCoords: '' }).lines };
}
/**
 * A batch card of another photo than the selected one: every line refilled
 * from that photo's own capture data. A photo without a capture time also
 * loses the weekday and date, which would otherwise still be the selected photo's.
 */
export function refillInfoCardForPhoto(lines, meta) {
    const timeText = meta?.dateTime ? captureTimeText(meta.dateTime) : '';
    const { altText, coordsText } = photoSources(meta);
    const filled = applyPhotoAutofill(lines, { timeText, altText, coordsText, baseTime: '', baseAlt: '', baseCoords: '', force: true }).lines;
    if (timeText)
        return filled;
    return filled.map((l) => (l.id === 'weekday' || l.id === 'date' ? { ...l, text: '' } : l));
}
