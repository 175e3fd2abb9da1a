import { describe, expect, it } from 'vitest';
import { bubblePosition, classifyDrag, draggedImageId, hintPosition, relayButtonLabel } from './stripModel';

describe('strip placements', () => {
  it.each([
    [{ left: 100, width: 60, top: 600 }, { left: 130, top: 556 }],
    [{ left: 0, width: 40, top: 80 }, { left: 20, top: 48 }],
  ])('a hint over %o sits at %o', (anchor, pos) => expect(hintPosition(anchor)).toEqual(pos));

  it.each([
    [{ left: 300, top: 900 }, 1200, 1000, { left: 300, bottom: 108 }],
    [{ left: 1100, top: 900 }, 1200, 1000, { left: 1024, bottom: 108 }],
    [{ left: 2, top: 900 }, 1200, 1000, { left: 8, bottom: 108 }],
  ])('the single-relay bubble for a cell at %o', (cell, w, h, pos) => expect(bubblePosition(cell, w, h)).toEqual(pos));
});

describe('drags', () => {
  it.each([
    [['application/json', 'text/plain'], 'copy'],
    [['Files'], 'import'],
    [['text/uri-list'], null],
    [[], null],
  ])('types %o are a %s drag', (types, kind) => expect(classifyDrag(types)).toBe(kind));

  it.each([
    ['{"imageId":"a-1"}', 'a-1'],
    ['{"imageId":5}', null],
    ['not json', null],
    ['', null],
  ])('drag data %s names image %s', (json, id) => expect(draggedImageId(json)).toBe(id));
});

describe('relay button label', () => {
  it.each([
    ['ready', false, null, 'ready: 批量接力 7 张'],
    ['ready', true, { done: 2, total: 7 }, 'running: 批量接力中 2/7'],
    ['ready', true, { done: 0, total: 1 }, 'running one: 批量接力中…'],
    ['done', false, null, 'done: 已批量接力 5 张 ✓'],
  ] as const)('%s, running %s, progress %o', (state, running, progress, expected) => {
    expect(relayButtonLabel(state, running, progress, 7, 5)).toBe(expected.split(': ')[1]);
  });
});
