// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { THUMB_PITCH, bubblePosition, classifyDrag, draggedImageId, hintPosition, relayButtonLabel, stripWindow } from './stripModel';

describe('strip placements', () => {
  it.each([
    ['sits 44 px above a low anchor, centred on it', { left: 100, width: 60, top: 600 }, { left: 130, top: 556 }],
    ['stays 48 px down under an anchor near the top', { left: 0, width: 40, top: 80 }, { left: 20, top: 48 }],
  ])('a hint %s', (_name, anchor, pos) => expect(hintPosition(anchor)).toEqual(pos));

  it.each([
    ['a cell with room on both sides', { left: 300, top: 900 }, 1200, 1000, { left: 300, bottom: 108 }],
    ['a cell near the right edge', { left: 1100, top: 900 }, 1200, 1000, { left: 1024, bottom: 108 }],
    ['a cell near the left edge', { left: 2, top: 900 }, 1200, 1000, { left: 8, bottom: 108 }],
  ])('the single-relay bubble stays on screen over %s', (_name, cell, w, h, pos) =>
    expect(bubblePosition(cell, w, h)).toEqual(pos));
});

describe('drags', () => {
  it.each([
    ['a thumbnail is a copy drag', ['application/json', 'text/plain'], 'copy'],
    ['files are an import drag', ['Files'], 'import'],
    ['a link is no drag of the strip', ['text/uri-list'], null],
    ['no types is no drag of the strip', [], null],
  ])('%s', (_name, types, kind) => expect(classifyDrag(types)).toBe(kind));

  it.each([
    ['an image id is read', '{"imageId":"a-1"}', 'a-1'],
    ['a numeric id is refused', '{"imageId":5}', null],
    ['text that is not JSON names none', 'not json', null],
    ['empty data names none', '', null],
  ])('drag data: %s', (_name, json, id) => expect(draggedImageId(json)).toBe(id));
});

describe('relay button label', () => {
  it.each([
    ['ready', false, null, 'ready: 批量接力 7 张'],
    ['ready', true, { done: 2, total: 7 }, 'running: 批量接力中 2/7'],
    ['ready', true, { done: 0, total: 1 }, 'running one: 批量接力中…'],
    ['done', false, null, 'done: 已批量接力 5 张 ✓'],
  ] as const)('%s, running %s, progress %j', (state, running, progress, expected) => {
    expect(relayButtonLabel(state, running, progress, 7, 5)).toBe(expected.split(': ')[1]);
  });
});

describe('the cells the row draws', () => {
  // A row 800 px wide whose first thumbnail starts 82 px in (padding and the single-relay cell).
  it.each([
    ['a short library is drawn whole', 5, 0, { start: 0, end: 5, before: 0, after: 0 }],
    ['a long library at its start', 500, 0, { start: 0, end: 19, before: 0, after: 481 * THUMB_PITCH - 8 }],
    ['a long library scrolled into its middle', 500, 8000, { start: 88, end: 119, before: 88 * THUMB_PITCH - 8, after: 381 * THUMB_PITCH - 8 }],
    ['a long library scrolled to its end', 500, 500 * THUMB_PITCH - 800, { start: 478, end: 500, before: 478 * THUMB_PITCH - 8, after: 0 }],
    ['a scroll position past the end (a library that just shrank)', 10, 99_999, { start: 9, end: 10, before: 9 * THUMB_PITCH - 8, after: 0 }],
    ['an empty library', 0, 0, { start: 0, end: 0, before: 0, after: 0 }],
  ])('%s', (_name, count, scrollLeft, expected) => expect(stripWindow(count, scrollLeft, 800, 82, 800)).toEqual(expected));

  it('keeps the row exactly as wide as every cell and covers the view at any scroll position', () => {
    const count = 300;
    const full = count * THUMB_PITCH - 8;
    for (let scrollLeft = 0; scrollLeft <= full; scrollLeft += 37) {
      const w = stripWindow(count, scrollLeft, 640, 100, 200);
      // Each spacer is followed (or preceded) by the row's 8 px gap.
      const width = (w.before > 0 ? w.before + 8 : 0) + (w.end - w.start) * THUMB_PITCH - 8 + (w.after > 0 ? w.after + 8 : 0);
      expect(width).toBe(full);
      const firstSeen = Math.max(0, Math.floor((scrollLeft - 100) / THUMB_PITCH));
      const lastSeen = Math.min(count - 1, Math.floor((scrollLeft - 100 + 640) / THUMB_PITCH));
      expect(w.start).toBeLessThanOrEqual(firstSeen);
      expect(w.end).toBeGreaterThan(lastSeen);
    }
  });
});
