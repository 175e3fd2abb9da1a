import { describe, expect, it } from 'vitest';
import { canMove, fromDateTimeInput, starFill, starPreview, toDateTimeInput } from './infoCardEdit';
import { dropMark, dropSlot, dropTarget } from './layerRows';
import { displayGeometry, dragCropRegion, fixedCropFrame, offsetForPosition } from './modifyMath';
import { defaultModifierConfig } from '../../adjust/engine';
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

describe('modify overlays', () => {
  it('with the target aspect equal to the picture, dragging the fixed frame keeps both offsets', () => {
    const f = fixedCropFrame({ width: 800, height: 600 }, { width: 400, height: 300 }, 0, 0);
    expect([f.travelX, f.travelY]).toEqual([0, 0]);
    expect(offsetForPosition(f.x + 30, f.travelX, 0)).toBe(0);
  });

  it('places and drags a fixed frame along its free axis', () => {
    const f = fixedCropFrame({ width: 800, height: 600 }, { width: 1000, height: 1000 }, 50, 0);
    expect(f).toMatchObject({ x: 200, y: 0, width: 600, height: 600, travelX: 200 });
    expect(offsetForPosition(50, 200, 0)).toBe(-12.5);
  });

  it('keeps a free crop region at least 10 source pixels and inside the picture', () => {
    const r = dragCropRegion({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 'se', -0.9, 0.9, 0.01, 0.01);
    expect(r).toEqual({ x: 0.2, y: 0.2, w: 0.01, h: 0.8 });
    expect(dragCropRegion({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 'move', 0.9, -0.9, 0.01, 0.01)).toEqual({ x: 0.5, y: 0, w: 0.5, h: 0.5 });
  });

  it('swaps the sides at a quarter turn and grows the box by an expanding border', () => {
    const g = displayGeometry({ ...defaultModifierConfig(), rotation: 90, borderEnabled: true, borderMode: 'expand', borderWidth: 10 }, 400, 300);
    expect(g.picture).toEqual({ width: 300, height: 400 });
    expect(g.total).toEqual({ width: 320, height: 420 });
    expect(g.offset).toEqual({ x: 10, y: 10 });
  });
});
