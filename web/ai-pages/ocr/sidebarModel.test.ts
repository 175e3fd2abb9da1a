// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { OcrResult } from '../../ai';
import { ocrExportItems, ocrExportLabel, ocrExportNote, ocrExportTitle } from './sidebarModel';

const result = (n: number): OcrResult => ({
  lines: Array.from({ length: n }, (_, i) => ({ box: { x1: 0, y1: 0, x2: 1, y2: 1 }, text: `r${i}`, score: 1, chars: [] })),
  width: 1,
  height: 1,
  durationMs: 0,
  detMs: 0,
  recMs: 0,
  mode: 'whole',
});

describe('the sidebar’s OCR export', () => {
  it('takes recognised images in library order, edited lines first, then the result texts', () => {
    const images = [
      { id: 'a', name: 'a.png' },
      { id: 'b', name: 'b.png' },
      { id: 'c', name: 'c.png' },
      { id: 'd', name: 'd.png' },
    ];
    const items = ocrExportItems(images, { a: result(2), c: result(0), d: result(1) }, { b: ['手改'], c: [] });
    expect(items).toEqual([
      { id: 'a', name: 'a.png', lines: ['r0', 'r1'] },
      { id: 'b', name: 'b.png', lines: ['手改'] },
      { id: 'd', name: 'd.png', lines: ['r0'] },
    ]);
  });

  it.each([
    [{ ok: false, canceled: true, success: 0, failed: 0 }, null],
    [{ ok: false, canceled: false, success: 1, failed: 0 }, { text: '导出失败', tone: 'warn' }],
    [{ ok: true, canceled: false, success: 2, failed: 1 }, { text: '2 个成功、1 个失败', tone: 'warn' }],
    [{ ok: true, canceled: false, success: 3, failed: 0 }, { text: '已导出 3 个文件', tone: 'ok' }],
  ])('%j -> %j', (r, note) => {
    expect(ocrExportNote(r).note).toEqual(note);
  });

  it.each([
    ['txt', '导出TXT文件', '把已识别的 2 张图导出为 TXT 文件（含人工修改）'],
    ['md', '导出Markdown文件', '把已识别的 2 张图导出为 MD 文件（含人工修改）'],
    ['docx', '导出Word文件', '把已识别的 2 张图导出为 DOCX 文件（含人工修改）'],
  ] as const)('%s', (format, label, title) => {
    expect(ocrExportLabel({ format })).toBe(label);
    expect(ocrExportTitle(2, { format })).toBe(title);
    expect(ocrExportTitle(0, { format })).toBe('还没有识别结果');
  });
});
