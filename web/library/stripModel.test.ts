import { describe, expect, it } from 'vitest';
import { bubblePosition, classifyDrag, draggedImageId, hintPosition, relayButtonLabel } from './stripModel';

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
