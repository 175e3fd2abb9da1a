// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { annotationNote, badgeOf, batchNote, collageNote, IDLE_RUN, singleNote } from './sidebarModel';

const stats = (completed: number, processing: number, failed: number, total: number) => ({ completed, processing, failed, total });

describe('status badge', () => {
  it.each([
    ['nothing to show', stats(0, 0, 0, 0), IDLE_RUN, null],
    ['one image processing', stats(0, 1, 0, 1), IDLE_RUN, { text: '正在处理', look: 'processing', spinner: true }],
    ['the next of three', stats(1, 1, 0, 3), IDLE_RUN, { text: '正在处理 2/3', look: 'processing', spinner: true }],
    ['never past the total', stats(3, 1, 0, 3), IDLE_RUN, { text: '正在处理 3/3', look: 'processing', spinner: true }],
    ['successes and failures', stats(2, 0, 1, 3), IDLE_RUN, { text: '2 张成功、1 张失败', look: 'failed' }],
    ['only failures', stats(0, 0, 3, 3), IDLE_RUN, { text: '3 张失败', look: 'failed' }],
    ['all done', stats(3, 0, 0, 3), IDLE_RUN, { text: '已处理 3 张', look: 'done', check: true }],
    ['a current action runs', stats(0, 0, 0, 0), { ...IDLE_RUN, running: true, scope: 'current' as const }, { text: '正在处理', look: 'processing', spinner: true }],
    ['an "all" action shows its progress on its button', stats(0, 0, 0, 0), { ...IDLE_RUN, running: true, scope: 'all' as const }, null],
    ['a warning note', stats(0, 0, 0, 0), { ...IDLE_RUN, note: { text: '导出失败', tone: 'warn' as const } }, { text: '导出失败', look: 'failed' }],
    ['counts before a note', stats(1, 0, 0, 1), { ...IDLE_RUN, note: { text: '导出失败', tone: 'warn' as const } }, { text: '已处理 1 张', look: 'done', check: true }],
  ])('%s', (_l, s, run, badge) => {
    expect(badgeOf(s, run)).toEqual(badge);
  });
});

describe('notes', () => {
  it.each([
    [undefined, null],
    [{ total: 3, success: 0, failed: 0, canceled: 3 }, null],
    [{ total: 3, success: 2, failed: 1, canceled: 0 }, { text: '2 张成功、1 张失败', tone: 'warn' }],
    [{ total: 2, success: 2, failed: 0, canceled: 0 }, { text: '已写入 2 张', tone: 'ok' }],
  ])('batch result %j', (result, note) => {
    expect(batchNote(result, '已写入').note).toEqual(note);
  });

  it.each([
    [true, { text: '已导出 1 张', tone: 'ok' }],
    [false, null],
    [undefined, null],
  ])('single export answered %s', (written, note) => {
    expect(singleNote(written).note).toEqual(note);
  });

  it.each([
    [{ ok: true, canceled: false }, { text: '已导出 1 张', tone: 'ok' }],
    [{ ok: false, canceled: true }, null],
    [{ ok: false, canceled: false, error: '导出失败：图片加载失败' }, { text: '导出失败：图片加载失败', tone: 'warn' }],
    [{ ok: false, canceled: false }, { text: '导出失败', tone: 'warn' }],
    [undefined, null],
  ])('annotation export answered %j', (result, note) => {
    expect(annotationNote(result).note).toEqual(note);
  });

  it.each([
    [{ ok: true, canceled: false, count: 4 }, { text: '已导出 4 张', tone: 'ok' }],
    [{ ok: false, canceled: false, count: 0 }, { text: '导出失败', tone: 'warn' }],
    [{ ok: false, canceled: true, count: 0 }, null],
  ])('collage %j', (result, note) => {
    expect(collageNote(result).note).toEqual(note);
  });
});
