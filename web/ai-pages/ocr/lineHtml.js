// The highlight layer under the OCR editor: one HTML line per work line, with
// low-confidence characters, hand-edited characters and find marks. Positions
// of find matches are string offsets (as the editor and `replaceInLine` use
// them); characters are whole code points so a surrogate pair is never split.
export const LOW_CONFIDENCE = 0.8;
export function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
/** Every occurrence of `find`, case-sensitive, non-overlapping, left to right, line by line. */
export function findOcrMatches(lines, find) {
    const out = [];
    if (find === '')
        return out;
    lines.forEach((text, line) => {
        for (let at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.length))
            out.push({ line, start: at });
    });
    return out;
}
const PLAIN = { kind: 'plain' };
const MOD = { kind: 'mod' };
function confidenceLook(c) {
    const value = c ?? 1;
    return value < LOW_CONFIDENCE ? { kind: 'low', c: value } : PLAIN;
}
function commonPrefix(a, b) {
    const n = Math.min(a.length, b.length);
    let i = 0;
    while (i < n && a[i] === b[i])
        i++;
    return i;
}
/** The common suffix, never reaching into the first `prefix` characters of either text. */
function commonSuffix(a, b, prefix) {
    const n = Math.min(a.length, b.length) - prefix;
    let i = 0;
    while (i < n && a[a.length - 1 - i] === b[b.length - 1 - i])
        i++;
    return i;
}
/** How each code point of a work line looks against the recognition result. */
function looksOf(chars, text, result) {
    if (!result)
        return chars.map(() => PLAIN);
    const same = result.lines.find((line) => line.text === text);
    if (same)
        return chars.map((_, i) => confidenceLook(same.chars?.[i]?.c));
    let best = null;
    let bestScore = -1;
    for (const line of result.lines) {
        const source = Array.from(line.text);
        const prefix = commonPrefix(chars, source);
        const suffix = commonSuffix(chars, source, prefix);
        const score = 10 * prefix + suffix;
        if (score > bestScore) {
            bestScore = score;
            best = { line, source, prefix, suffix };
        }
    }
    if (!best || !best.line.chars)
        return chars.map(() => MOD);
    const { line, source, prefix, suffix } = best;
    return chars.map((_, i) => {
        if (i < prefix)
            return confidenceLook(line.chars?.[i]?.c);
        const fromEnd = chars.length - 1 - i;
        if (fromEnd < suffix)
            return confidenceLook(line.chars?.[source.length - 1 - fromEnd]?.c);
        return MOD;
    });
}
function lookHtml(look, text) {
    const body = escapeHtml(text);
    if (look.kind === 'mod')
        return `<span class="ocr-pt-mod">${body}</span>`;
    if (look.kind === 'low')
        return `<span class="ocr-pt-low" title="置信度 ${Math.round(100 * look.c)}%">${body}</span>`;
    return body;
}
/** Characters of equal look side by side; every low-confidence character keeps its own title. */
function runsHtml(parts) {
    let html = '';
    let i = 0;
    while (i < parts.length) {
        const look = parts[i].look;
        let text = parts[i].ch;
        let j = i + 1;
        if (look.kind !== 'low') {
            while (j < parts.length && parts[j].look.kind === look.kind)
                text += parts[j++].ch;
        }
        html += lookHtml(look, text);
        i = j;
    }
    return html;
}
/**
 * One work line as HTML. Find marks wrap the confidence and edit spans, so a
 * marked character shows both its mark background and its own colour.
 */
export function renderOcrLineHtml(text, lineIndex, result, marks) {
    const chars = Array.from(text);
    const looks = looksOf(chars, text, result);
    // Which match, if any, covers each code point (by its string offset).
    const markOf = chars.map(() => null);
    if (marks && marks.find !== '') {
        const ranges = [];
        marks.matches.forEach((m, n) => {
            if (m.line === lineIndex)
                ranges.push([m.start, m.start + marks.find.length, n]);
        });
        let offset = 0;
        chars.forEach((ch, i) => {
            const hit = ranges.find(([from, to]) => offset >= from && offset < to);
            if (hit)
                markOf[i] = hit[2];
            offset += ch.length;
        });
    }
    let html = '';
    let i = 0;
    while (i < chars.length) {
        const mark = markOf[i];
        let j = i + 1;
        while (j < chars.length && markOf[j] === mark)
            j++;
        const inner = runsHtml(chars.slice(i, j).map((ch, k) => ({ ch, look: looks[i + k] })));
        if (mark === null)
            html += inner;
        else
            html += `<span class="ocr-pt-mark${mark === marks?.current ? ' ocr-pt-mark-active' : ''}">${inner}</span>`;
        i = j;
    }
    return html;
}
