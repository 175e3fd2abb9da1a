// Edits of an image's work lines and the side panel's remaining-time estimate,
// as pure functions the OCR page's state calls.
import { findOcrMatches } from './lineHtml';
export function initialWorkLines(texts) {
    return { lines: [...texts], src: texts.map((_, i) => i) };
}
/** New lines keep the sources position by position; lines beyond the old list stand for themselves. */
export function updateWorkLines(old, lines) {
    return { lines: [...lines], src: lines.map((_, i) => (old && i < old.src.length ? old.src[i] : i)) };
}
/** The editor's text as work lines: trailing empty lines dropped, an empty text one empty line. */
export function editorTextToLines(text) {
    const lines = text.split(/\r?\n/);
    while (lines.length > 1 && lines[lines.length - 1] === '')
        lines.pop();
    return lines;
}
/** The work lines with one occurrence replaced, or null when `find` does not stand at `start` of that line. */
export function replaceInLine(work, lineIndex, find, replacement, start) {
    if (find === '' || !Number.isInteger(lineIndex) || lineIndex < 0 || lineIndex >= work.lines.length)
        return null;
    const line = work.lines[lineIndex];
    if (!Number.isInteger(start) || start < 0 || !line.startsWith(find, start))
        return null;
    const lines = [...work.lines];
    lines[lineIndex] = line.slice(0, start) + replacement + line.slice(start + find.length);
    return { lines, src: [...work.src] };
}
/** Every non-overlapping occurrence replaced, left to right in each line; an empty find text replaces nothing. */
export function replaceAllMatches(work, find, replacement) {
    if (find === '')
        return { work, count: 0 };
    let count = 0;
    const lines = work.lines.map((line) => {
        const parts = line.split(find);
        count += parts.length - 1;
        return parts.join(replacement);
    });
    return count === 0 ? { work, count } : { work: { lines, src: [...work.src] }, count };
}
/**
 * The match current after "替换": the first one at or after the end of the
 * replaced text (so a replacement holding the find text is not found again),
 * wrapping to the first; null without matches.
 */
export function matchAfterReplace(lines, find, line, start, replacement) {
    const matches = findOcrMatches(lines, find);
    if (matches.length === 0)
        return null;
    const end = start + replacement.length;
    const next = matches.findIndex((m) => m.line > line || (m.line === line && m.start >= end));
    return next >= 0 ? next : 0;
}
export const idleRemainingClock = { last: null, accumulated: 0, mean: null, remainingMs: 0 };
/**
 * The estimate after one progress report at time `now` (ms). One slow line
 * (a stall, a long strip) counts at most five times the mean so far, so it
 * cannot blow the estimate up for the rest of the run.
 */
export function stepRemainingClock(clock, progress, now) {
    if (!progress || progress.stage === 'detect')
        return { ...idleRemainingClock, last: progress ? now : null };
    if (progress.stage === 'done')
        return idleRemainingClock;
    if (progress.done < 1 || clock.last === null)
        return { ...clock, last: now };
    let interval = Math.max(0, now - clock.last);
    if (clock.mean !== null)
        interval = Math.min(interval, 5 * clock.mean);
    const accumulated = clock.accumulated + interval;
    const mean = accumulated / progress.done;
    return { last: now, accumulated, mean, remainingMs: Math.max(0, progress.total - progress.done) * mean };
}
export function formatRemaining(ms) {
    if (!(ms > 0))
        return '';
    if (ms >= 60_000)
        return ` · 约${Math.round(ms / 60_000)} 分`;
    return ` · 约${(ms / 1000).toFixed(1)} 秒`;
}
