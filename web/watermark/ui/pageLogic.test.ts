// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultExportSettings } from '../../library';
import type { WatermarkLayer } from '../layers';
import { BoundedCache } from './boundedCache';
import { batchConfirmText, optionsFromExport, pastePlan } from './pageLogic';

const layer = (over: Partial<WatermarkLayer>): WatermarkLayer => ({ id: Math.random().toString(36), type: 'text', visible: true, position: 'center', ...over });

describe('paste names and offsets', () => {
  const copied = layer({ text: '@Kestrune' });
  const offset = { nx: 0.3, ny: 0.4, dx: 0.02, dy: 0.02 };
  it.each([
    [1, undefined, 0.02],
    [2, '@Kestrune（副本2）', 0.04],
    [3, '@Kestrune（副本3）', 0.06],
  ])('paste %i is named %s and steps %f right and down', (n, name, step) => {
    const plan = pastePlan(copied, offset, n);
    expect(plan.name).toBe(name);
    expect(plan.offset?.dx).toBeCloseTo(step, 12);
    expect(plan.offset?.dy).toBeCloseTo(step, 12);
    expect(plan.offset?.nx).toBe(0.3);
  });

  it('without a known centre the copies fall back to free anchors', () => {
    expect(pastePlan(copied, undefined, 2).offset).toBeUndefined();
  });
});

describe('batch confirmation', () => {
  it('counts visible layers, notes hidden ones and lists the visible bottom first', () => {
    const layers = [
      layer({ text: '第一行\n第二行', position: 'bottom-right' }),
      layer({ type: 'image', whiteWatermarkFileName: 'logo.png', visible: false }),
      layer({ type: 'image', position: 'tile' }),
    ];
    const t = batchConfirmText(5, layers, { ...defaultExportSettings, format: 'jpg', naming: 'custom', customSuffix: '_x' });
    expect(t.intro).toEqual(['将使用当前水印设置处理图库里的 5 张图片。', '全部图片统一套用当前这 2 层水印，不会按每张图单独调整。']);
    expect(t.details).toEqual([
      '· 水印图层：2 层（另有 1 层已隐藏，不参与）',
      '1. 文字「第一行」 · 右下角',
      '2. 图片「已上传的水印图」 · 平铺铺满',
      '· 输出：JPG · 文件名加后缀「_x」',
      '· 水印按「图片宽度的百分比」换算，原图尺寸不同，水印的实际大小会随之变化',
    ]);
  });

  it.each([
    ['短文字\n第二行很长很长很长很长很长很长很长', '1. 文字「短文字…」 · 居中'],
    ['正好二十个字正好二十个字正好二十个字正好', '1. 文字「正好二十个字正好二十个字正好二十个字正好」 · 居中'],
    ['😀'.repeat(21), `1. 文字「${'😀'.repeat(20)}…」 · 居中`],
  ])('summarises the first line of %j, with … only past 20 characters', (text, want) => {
    expect(batchConfirmText(1, [layer({ text })], defaultExportSettings).details[1]).toBe(want);
  });

  it.each([
    ['overwrite', '· 输出：PNG · 覆盖原图（直接替换原文件，无法恢复）'],
    ['default', '· 输出：PNG · 文件名加后缀「_水印」'],
    ['rename', '· 输出：PNG'],
  ] as const)('naming %s reads %s', (naming, want) => {
    expect(batchConfirmText(1, [layer({})], { ...defaultExportSettings, naming }).details.at(-2)).toBe(want);
  });

  it('describes an info card by template and filled lines', () => {
    const card = layer({
      type: 'infoCard',
      position: 'bottom-left',
      infoCard: { template: 'general', lines: [{ id: 'time', label: '时间', text: '2026-09-21 20:08', enabled: true }, { id: 'note', label: '备注', text: ' ', enabled: true }] },
    });
    expect(batchConfirmText(1, [card], defaultExportSettings).details[1]).toBe('1. 打卡·通用打卡（1 行内容） · 左下角');
  });
});

describe('export settings into the page state', () => {
  it('maps jpg to jpeg, quality to a fraction and "default" naming to "suffix"', () => {
    const got = optionsFromExport({ ...defaultExportSettings, format: 'jpg', quality: 85 }, { format: 'png', quality: 1, autoFormat: true });
    expect(got).toEqual({ processingOptions: { format: 'jpeg', quality: 0.85, autoFormat: true }, fileNameMode: 'suffix' });
    expect(optionsFromExport({ ...defaultExportSettings, naming: 'rename' }, { format: 'png', quality: 1, autoFormat: false }).fileNameMode).toBe('rename');
  });
});

describe('bounded preview cache', () => {
  it('drops the least recently used entry past its limit and tells the owner', () => {
    const evicted: string[] = [];
    const cache = new BoundedCache<string, number>(2, (k) => evicted.push(k));
    cache.set('a', 1);
    cache.set('b', 2);
    cache.get('a');
    cache.set('c', 3);
    expect(cache.keys()).toEqual(['a', 'c']);
    expect(evicted).toEqual(['b']);
  });

  it('drops the entries of images that left the library', () => {
    const cache = new BoundedCache<string, number>(5);
    for (const k of ['a', 'b', 'c']) cache.set(k, 1);
    cache.retain((k) => k !== 'b');
    expect(cache.keys()).toEqual(['a', 'c']);
  });
});
