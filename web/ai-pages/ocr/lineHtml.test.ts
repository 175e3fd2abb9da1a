// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { findOcrMatches, renderOcrLineHtml, type OcrLineLike, type OcrResultLike } from './lineHtml';

function line(text: string, conf: number | readonly number[] = 0.95): OcrLineLike {
  const cs = Array.from(text).map((_, i) => (typeof conf === 'number' ? conf : (conf[i] ?? 1)));
  return { text, chars: Array.from(text).map((t, i) => ({ t, c: cs[i] })) };
}

const result = (...lines: OcrLineLike[]): OcrResultLike => ({ lines });
const low = (ch: string, pct: number) => `<span class="ocr-pt-low" title="置信度 ${pct}%">${ch}</span>`;
const mod = (text: string) => `<span class="ocr-pt-mod">${text}</span>`;

describe('renderOcrLineHtml', () => {
  it.each<[string, string, OcrResultLike | null, string]>([
    ['without a result the line is plain but escaped', 'a<b>&c', null, 'a&lt;b&gt;&amp;c'],
    ['an unedited line marks characters under 0.8', 'ABC', result(line('ABC', [0.9, 0.5, 0.8])), `A${low('B', 50)}C`],
    ['a missing confidence counts as sure', 'AB', result({ text: 'AB', chars: [{ t: 'A', c: 0.3 }] }), `${low('A', 30)}B`],
    ['a deleted character leaves no marks', 'ABC', result(line('ABCD')), 'ABC'],
    ['an inserted character is the changed middle', 'ABXCD', result(line('ABCD')), `AB${mod('X')}CD`],
    ['prefix and suffix keep the source confidences', 'AXD', result(line('ABCD', [0.5, 1, 1, 0.25])), `${low('A', 50)}${mod('X')}${low('D', 25)}`],
    ['the higher score wins: prefix counts ten times', 'abZ', result(line('zbZ', 0.1), line('abx')), `ab${mod('Z')}`],
    ['the first line wins ties', 'aQ', result(line('aX', 0.5), line('aY')), `${low('a', 50)}${mod('Q')}`],
    ['a source without characters makes the whole line changed', 'abd', result({ text: 'abc' }), mod('abd')],
    ['a result without lines makes the whole line changed', 'ab', result(), mod('ab')],
    ['an edited line is escaped too', '<a>', result(line('<b>')), `&lt;${mod('a')}&gt;`],
  ])('%s', (_, text, res, expected) => {
    expect(renderOcrLineHtml(text, 0, res)).toBe(expected);
  });

  it('takes abx over zbc as the source of abc', () => {
    // Only the chosen source's confidences can show up: abx is sure, zbc is not.
    const html = renderOcrLineHtml('abc', 0, result(line('abx'), line('zbc', 0.1)));
    expect(html).toBe(`ab${mod('c')}`);
  });

  it('keeps a suffix from overlapping the prefix', () => {
    // "aa" against "aaa": prefix 2, nothing left for a suffix; the source's third character is gone.
    expect(renderOcrLineHtml('aa', 0, result(line('aaa', [1, 1, 0.1])))).toBe('aa');
    expect(renderOcrLineHtml('aaaa', 0, result(line('aaa', [1, 1, 0.1])))).toBe(`aa${low('a', 10)}${mod('a')}`);
  });

  it('nests find marks around the confidence spans', () => {
    const lines = ['ab ab', 'xab'];
    const matches = findOcrMatches(lines, 'ab');
    const res = result(line('ab ab', [0.5, 1, 1, 1, 1]), line('xab'));
    const marks = { find: 'ab', matches, current: 1 };
    expect(renderOcrLineHtml(lines[0], 0, res, marks)).toBe(
      `<span class="ocr-pt-mark">${low('a', 50)}b</span> <span class="ocr-pt-mark ocr-pt-mark-active">ab</span>`,
    );
    // A match at the very end of a line is marked too.
    expect(renderOcrLineHtml(lines[1], 1, res, marks)).toBe('x<span class="ocr-pt-mark">ab</span>');
  });

  it('keeps adjacent matches apart and marks inside edits', () => {
    const marks = { find: 'ab', matches: findOcrMatches(['abab'], 'ab'), current: null };
    expect(renderOcrLineHtml('abab', 0, result(line('abxb')), marks)).toBe(
      `<span class="ocr-pt-mark">ab</span><span class="ocr-pt-mark">${mod('a')}b</span>`,
    );
  });

  it('counts offsets past characters outside the basic plane', () => {
    const marks = { find: 'b', matches: findOcrMatches(['𠀀b'], 'b'), current: 0 };
    expect(renderOcrLineHtml('𠀀b', 0, null, marks)).toBe('𠀀<span class="ocr-pt-mark ocr-pt-mark-active">b</span>');
  });
});

describe('findOcrMatches', () => {
  it.each<[string[], string, [number, number][]]>([
    [['ab ab', 'xab'], 'ab', [[0, 0], [0, 3], [1, 1]]],
    [['aaaa'], 'aa', [[0, 0], [0, 2]]],
    [['Ab'], 'ab', []],
    [['ab'], '', []],
  ])('%j / %j', (lines, find, expected) => {
    expect(findOcrMatches(lines, find).map((m) => [m.line, m.start])).toEqual(expected);
  });
});
