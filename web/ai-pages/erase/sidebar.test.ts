// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { EMPTY_BATCH_STATS } from '../../common/pageTypes';
import { eraseSidebarButtons, type EraseSidebarState } from './sidebar';

const state = (over: Partial<EraseSidebarState>): EraseSidebarState => ({ hasResult: false, hasMask: false, busy: false, running: false, imageCount: 3, stats: EMPTY_BATCH_STATS, ...over });

describe('the AI erase sidebar', () => {
  it.each([
    ['nothing painted', {}, '消除并导出图片', '还没有画蒙版：请先在图片上涂抹或框选要消除的区域', false],
    ['a mask, no result', { hasMask: true }, '消除并导出图片', '尚未消除：将先消除当前图片，再按导出设置保存', true],
    ['a result', { hasResult: true }, '导出当前图片', '直接保存当前消除结果（不用重新消除）', true],
    ['a result while the page is busy', { hasResult: true, busy: true }, '导出当前图片', '直接保存当前消除结果（不用重新消除）', false],
  ])('single export with %s', (_name, over, label, title, enabled) => {
    expect(eraseSidebarButtons(state(over)).current).toEqual({ label, title, enabled });
  });

  it.each([
    ['no mask', {}, '同位置批量处理', false],
    ['a mask and images', { hasMask: true }, '同位置批量处理', true],
    ['a mask, no images', { hasMask: true, imageCount: 0 }, '同位置批量处理', false],
    ['a batch counting the second of three', { hasMask: true, busy: true, stats: { completed: 1, processing: 1, failed: 0, total: 3 } }, '消除中 2/3', false],
    ['a single image in progress', { hasMask: true, stats: { completed: 0, processing: 1, failed: 0, total: 1 } }, '同位置批量处理', true],
  ])('batch with %s', (_name, over, label, enabled) => {
    const all = eraseSidebarButtons(state(over)).all;
    expect([all.label, all.enabled]).toEqual([label, enabled]);
  });
});
