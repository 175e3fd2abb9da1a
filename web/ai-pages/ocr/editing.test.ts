// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  editorTextToLines,
  formatRemaining,
  idleRemainingClock,
  initialWorkLines,
  matchAfterReplace,
  replaceAllMatches,
  replaceInLine,
  stepRemainingClock,
  updateWorkLines,
  type OcrProgressLike,
} from './editing';
import { findOcrMatches } from './lineHtml';

describe('work lines', () => {
  it('keeps sources by position when lines change', () => {
    const old = { lines: ['a', 'b', 'c'], src: [2, 0, 1] };
    expect(updateWorkLines(old, ['x', 'y'])).toEqual({ lines: ['x', 'y'], src: [2, 0] });
    expect(updateWorkLines(old, ['1', '2', '3', '4', '5'])).toEqual({ lines: ['1', '2', '3', '4', '5'], src: [2, 0, 1, 3, 4] });
    expect(updateWorkLines(undefined, ['p', 'q'])).toEqual({ lines: ['p', 'q'], src: [0, 1] });
    expect(initialWorkLines(['a', 'b'])).toEqual({ lines: ['a', 'b'], src: [0, 1] });
  });

  it.each([
    ['', ['']],
    ['\n\n', ['']],
    ['a\n\nb\n\n', ['a', '', 'b']],
    ['a\r\nb', ['a', 'b']],
    [' \n', [' ']],
  ])('editor text %j', (text, lines) => {
    expect(editorTextToLines(text)).toEqual(lines);
  });
});

describe('find and replace', () => {
  const work = { lines: ['ab ab', 'xab'], src: [1, 0] };

  it('replaces the current match and moves to the one after it', () => {
    const matches = findOcrMatches(work.lines, 'ab');
    expect(matches).toHaveLength(3);
    const second = matches[1];
    const next = replaceInLine(work, second.line, 'ab', 'Z', second.start);
    expect(next).toEqual({ lines: ['ab Z', 'xab'], src: [1, 0] });
    const current = matchAfterReplace(next!.lines, 'ab', second.line, second.start, 'Z');
    expect(findOcrMatches(next!.lines, 'ab')[current!]).toEqual({ line: 1, start: 1 });
  });

  it('does not find a replacement that holds the find text again', () => {
    const next = replaceInLine({ lines: ['ab'], src: [0] }, 0, 'ab', 'abab', 0)!;
    expect(next.lines).toEqual(['abab']);
    // Both matches sit inside the replacement: wrap to the first.
    expect(matchAfterReplace(next.lines, 'ab', 0, 0, 'abab')).toBe(0);
    expect(matchAfterReplace(['Z'], 'ab', 0, 0, 'Z')).toBeNull();
  });

  it.each([
    ['an empty find text', 0, '', 0],
    ['a line before the first', -1, 'ab', 0],
    ['a line past the last', 2, 'ab', 0],
    ['a start where the text does not stand', 0, 'ab', 1],
    ['a start past the end', 1, 'ab', 9],
  ])('refuses %s', (_, lineIndex, find, start) => {
    expect(replaceInLine(work, lineIndex, find, 'Z', start)).toBeNull();
  });

  it('replaces all non-overlapping matches and counts them', () => {
    expect(replaceAllMatches(work, 'ab', 'Z')).toEqual({ work: { lines: ['Z Z', 'xZ'], src: [1, 0] }, count: 3 });
    expect(replaceAllMatches({ lines: ['aaa'], src: [0] }, 'aa', 'b')).toEqual({ work: { lines: ['ba'], src: [0] }, count: 1 });
    expect(replaceAllMatches(work, 'AB', 'Z').count).toBe(0);
    // An empty find text must end at once and change nothing.
    expect(replaceAllMatches(work, '', 'Z')).toEqual({ work, count: 0 });
  });
});

describe('remaining time', () => {
  const rec = (done: number, total = 10): OcrProgressLike => ({ stage: 'recognize', done, total });

  function run(reports: [OcrProgressLike | null, number][]) {
    let clock = idleRemainingClock;
    for (const [p, at] of reports) clock = stepRemainingClock(clock, p, at);
    return clock;
  }

  it('estimates from the mean time per line', () => {
    const clock = run([
      [{ stage: 'detect', done: 0, total: 0 }, 0],
      [rec(1), 100],
      [rec(2), 200],
    ]);
    expect(clock.mean).toBe(100);
    expect(clock.remainingMs).toBe(800);
  });

  it('caps one slow interval at five times the mean', () => {
    const clock = run([
      [{ stage: 'detect', done: 0, total: 0 }, 0],
      [rec(1), 100],
      [rec(2), 200],
      [rec(3), 10_200],
    ]);
    expect(clock.accumulated).toBe(700);
    expect(clock.remainingMs).toBeCloseTo((700 / 3) * 7);
  });

  it.each<[string, OcrProgressLike | null]>([
    ['done', { stage: 'done', done: 10, total: 10 }],
    ['a new detection', { stage: 'detect', done: 0, total: 0 }],
    ['absent progress', null],
  ])('starts over on %s', (_, p) => {
    const clock = run([
      [{ stage: 'detect', done: 0, total: 0 }, 0],
      [rec(1), 100],
      [p, 150],
    ]);
    expect(clock.remainingMs).toBe(0);
    expect(clock.mean).toBeNull();
  });

  it.each([
    [0, ''],
    [1234, ' · 约1.2 秒'],
    [59_999, ' · 约60.0 秒'],
    [60_000, ' · 约1 分'],
    [150_000, ' · 约3 分'],
  ])('shows %d ms as %j', (ms, text) => {
    expect(formatRemaining(ms)).toBe(text);
  });
});
