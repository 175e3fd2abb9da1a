// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { canMove, fromDateTimeInput, starFill, starPreview, toDateTimeInput } from './infoCardEdit';
import { dropMark, dropSlot, dropTarget } from './layerRows';
import type { InfoCardLine } from '../infoCard/model';

describe('card line editors', () => {
  it.each([
    ['2026-09-21 20:08', '2026-09-21T20:08'],
    ['2026-13-01 10:00', ''],
    ['昨天', ''],
  ])('time %j shows %j in the date field', (text, want) => expect(toDateTimeInput(text)).toBe(want));

  it('writes a chosen date and time back with a blank', () => expect(fromDateTimeInput('2026-09-21T20:08')).toBe('2026-09-21 20:08'));

  it('a click in the left half of the third star stores 2.5, shown as two full and one half star', () => {
    const v = starPreview(3, true);
    expect(v).toBe(2.5);
    expect([1, 2, 3, 4].map((t) => starFill(v, t))).toEqual(['full', 'full', 'half', 'empty']);
  });

  it('moves stop at title lines and skip hidden lines', () => {
    const l = (id: string, flags: Partial<InfoCardLine> = {}): InfoCardLine => ({ id, label: id, text: '', enabled: true, ...flags });
    const lines = [l('title', { titleBar: true }), l('a'), l('hidden', { uiHidden: true }), l('b')];
    expect(canMove(lines, 1, 'up')).toBe(false);
    expect(canMove(lines, 0, 'down')).toBe(false);
    expect(canMove(lines, 3, 'up')).toBe(true);
    expect(canMove(lines, 3, 'down')).toBe(false);
  });
});

describe('layer row drops', () => {
  it.each([
    [1, 1, true, null],
    [1, 1, false, null],
    [1, 3, true, { row: 3, where: 'before' }],
    [0, 3, false, { row: 3, where: 'after' }],
    [3, 3, false, null],
  ])('dragging row %i over row %i (upper half %s) marks %o', (dragged, row, upper, mark) => {
    expect(dropMark(dragged, dropSlot(row, upper), 4)).toEqual(mark);
  });

  it.each([
    [0, 3, 2],
    [3, 0, 0],
    [1, 4, 3],
  ])('dropping row %i at slot %i moves it to row %i', (dragged, slot, row) => expect(dropTarget(dragged, slot)).toBe(row));
});
