// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { calculatePosition, measureTextBlock, quoteFontFamilies, tilePositions, WatermarkLayout, wrapTextByWidth, MAX_TILES_PER_LAYER, lineBaseline } from './layout';
import { generateOutputFileName } from './outputName';
import { fakeMeasurer } from './testing/fakeMeasurer';

describe('metrics', () => {
  it.each([
    ['font size', WatermarkLayout.calculateFontSize, { fontSizePercent: 2.5 }, 1000, 25],
    ['font size: 0 reads as 3', WatermarkLayout.calculateFontSize, { fontSizePercent: 0 }, 1000, 30],
    ['font size: at least 8', WatermarkLayout.calculateFontSize, { fontSizePercent: 0.5 }, 300, 8],
    ['spacing absent reads 3', WatermarkLayout.calculateHorizontalSpacing, {}, 1001, 30],
    ['spacing 0 stays 0', WatermarkLayout.calculateVerticalSpacing, { verticalSpacingPercent: 0 }, 1000, 0],
    ['x offset absent reads 2', WatermarkLayout.calculateXOffset, {}, 999, 19],
    ['y offset 0 stays 0', WatermarkLayout.calculateYOffset, { yOffsetPercent: 0 }, 999, 0],
    ['width 0 reads 15', WatermarkLayout.calculateWidth, { widthPercent: 0 }, 1000, 150],
    ['height at least 10', WatermarkLayout.calculateHeight, { heightPercent: 1 }, 500, 10],
  ])('%s', (_n, fn, c, d, expected) => {
    expect(fn({ type: 'text', ...c }, d)).toBe(expected);
  });
});

describe('calculatePosition (W 1000, H 500, block 100 × 50, offsets 10 / 20)', () => {
  it.each([
    ['top-left', 10, 20],
    ['top-center', 460, 20],
    ['top-right', 890, 20],
    ['center-left', 10, 245],
    ['center', 460, 245],
    ['center-right', 890, 245],
    ['bottom-left', 10, 430],
    ['bottom-center', 460, 430],
    ['bottom-right', 890, 430],
    ['tile', 10, 20],
    ['nonsense', 10, 20],
  ])('%s', (pos, x, y) => {
    expect(calculatePosition(1000, 500, 100, 50, pos, 10, 20)).toEqual({ x, y });
  });

  it('custom centres the block on the fraction; customX 0 is half outside', () => {
    expect(calculatePosition(1000, 500, 100, 50, 'custom', 10, 20, 0, 0.25)).toEqual({ x: -50, y: 100 });
    expect(calculatePosition(1000, 500, 100, 50, 'custom')).toEqual({ x: 450, y: 225 });
  });

  it('offsets default to 20', () => {
    expect(calculatePosition(1000, 500, 100, 50, 'bottom-right')).toEqual({ x: 880, y: 430 });
  });
});

describe('quoteFontFamilies', () => {
  it.each([
    ['Arial', "'Arial'"],
    [' Microsoft YaHei , "SimHei",  ', `'Microsoft YaHei', "SimHei"`],
    ['', "'Arial'"],
    [undefined, "'Arial'"],
    // An unescaped quote would end the family early and the whole font text would be refused.
    ["O'Neil Sans", "'O\\'Neil Sans'"],
    ['Back\\slash', "'Back\\\\slash'"],
    ['"Noto Color Emoji",sans-serif', '"Noto Color Emoji", sans-serif'],
  ])('%s', (input, out) => {
    expect(quoteFontFamilies(input)).toBe(out);
  });
});

describe('text block', () => {
  it('two lines at 40 px: block 96 px high, second baseline 48 px below the first', () => {
    const b = measureTextBlock({ type: 'text', text: 'ab\nabcd', fontSizePercent: 4 }, 1000, fakeMeasurer);
    expect(b.fontSize).toBe(40);
    expect(b.height).toBeCloseTo(96, 9);
    expect(b.width).toBe(80);
    expect(lineBaseline(b.height, b.lineHeight, 1) - lineBaseline(b.height, b.lineHeight, 0)).toBeCloseTo(48, 9);
    expect(b.font).toBe("normal normal 40px 'Arial'");
  });
});

describe('tilePositions', () => {
  it('tileCols 3 on a 900 px image centres tiles in 0-300, 300-600, 600-900 whatever the spacing', () => {
    const g = tilePositions(900, 400, 100, 50, 77, 10, 3, 0);
    expect(g.xs).toEqual([100, 400, 700]);
  });

  it('by spacing: x = 0, iw + gx, … while below W + iw + gx', () => {
    const g = tilePositions(300, 100, 40, 20, 10, 5, 0, 0);
    expect(g.xs).toEqual([0, 50, 100, 150, 200, 250, 300]);
    expect(g.ys).toEqual([0, 25, 50, 75, 100]);
  });

  it.each([
    ['a zero step ends (text of line breaks only, no spacing)', 200, 100, 0, 0, 0, 0],
    ['a tiny step is thinned to the tile cap', 6000, 4000, 1, 1, 0, 0],
  ])('%s', (_n, W, H, iw, ih, gx, gy) => {
    const g = tilePositions(W, H, iw, ih, gx, gy);
    expect(g.xs.length * g.ys.length).toBeLessThanOrEqual(MAX_TILES_PER_LAYER);
    expect(g.xs.length).toBeGreaterThan(0);
    // Thinned, not cut: the tiles still reach across the whole image.
    expect(g.xs[g.xs.length - 1]).toBeGreaterThanOrEqual(W * 0.9);
    expect(g.ys[g.ys.length - 1]).toBeGreaterThanOrEqual(H * 0.9);
  });

  it('stored counts above 50 draw at most 50', () => {
    expect(tilePositions(1000, 1000, 10, 10, 0, 0, 5000, 5000).xs).toHaveLength(50);
  });
});

describe('wrapTextByWidth (each character 5 px at 10px)', () => {
  it.each([
    ['fits on one line', 'abcd', 20, 0, ['abcd']],
    ['breaks before the character that would overflow', 'abcdefg', 20, 0, ['abcd', 'efg']],
    ['later lines lose the hang indent', 'abcdefghij', 20, 10, ['abcd', 'ef', 'gh', 'ij']],
    ['empty paragraphs stay, CR LF and CR are breaks', 'ab\r\n\rcd', 20, 0, ['ab', '', 'cd']],
    ['a single wide character still takes a line', 'abc', 1, 0, ['a', 'b', 'c']],
    ['emoji are never split', '😀😀😀', 10, 0, ['😀😀', '😀']],
  ])('%s', (_n, text, max, hang, lines) => {
    expect(wrapTextByWidth(fakeMeasurer, text, '10px x', max, hang)).toEqual(lines);
  });
});

describe('generateOutputFileName', () => {
  it.each([
    ['suffix, jpeg -> jpg', ['photo.jpeg', 'jpeg', 'suffix', '', '_水印'], 'photo_水印.jpg'],
    ['unknown mode is suffix', ['a.png', 'png', 'bogus', 'x', '_修改'], 'a_修改.png'],
    ['custom with trimmed suffix', ['a.png', 'webp', 'custom', ' -v2 ', '_水印'], 'a-v2.webp'],
    ['custom without suffix', ['a.png', 'png', 'custom', '  ', '_水印'], 'a.png'],
    ['overwrite', ['a.b.png', 'png', 'overwrite', '', '_水印'], 'a.b.png'],
    ['archive.tar.gz keeps archive.tar', ['archive.tar.gz', 'png', 'overwrite', '', ''], 'archive.tar.png'],
    ['no dot keeps the whole name', ['README', 'png', 'suffix', '', '_水印'], 'README_水印.png'],
    ['rename with total 12, index 3', ['x.png', 'jpeg', 'rename', '', '', {}, ' trip ', 3, 12], 'trip_03.jpg'],
    ['rename with total 1', ['x.png', 'jpeg', 'rename', '', '', {}, 'trip', 3, 1], 'trip.jpg'],
    ['rename without index', ['x.png', 'png', 'rename', '', '', {}, 'trip', undefined, 2], 'trip_01.png'],
    ['rename with empty base uses the file base', ['x.png', 'png', 'rename', '', '', {}, '  ', 2, 5], 'x_02.png'],
  ] as const)('%s', (_n, args, name) => {
    const [f, fmt, mode, cs, ds, counters, rb, ri, rt] = args as unknown as Parameters<typeof generateOutputFileName>;
    expect(generateOutputFileName(f, fmt, mode, cs, ds, counters, rb, ri, rt).fileName).toBe(name);
  });

  it('counts stems within a run without changing the counters passed in', () => {
    const first = generateOutputFileName('photo.jpeg', 'jpeg', 'suffix', '', '_水印');
    const second = generateOutputFileName('photo.png', 'jpeg', 'suffix', '', '_水印', first.counters);
    const third = generateOutputFileName('photo.webp', 'jpeg', 'suffix', '', '_水印', second.counters);
    expect([first.fileName, second.fileName, third.fileName]).toEqual(['photo_水印.jpg', 'photo_水印_01.jpg', 'photo_水印_02.jpg']);
    expect(first.counters).toEqual({ photo_水印: 1 });
    expect(third.counters).toEqual({ photo_水印: 3 });
  });
});
