// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { describeOverwriteFallback, failureReportText } from './texts';

describe('failure report', () => {
  it('copies a header, the time, the count and one entry per failure', () => {
    const text = failureReportText(
      [
        { name: 'a.jpg', error: '图片加载失败' },
        { name: 'b.png', error: '文件系统错误: Permission denied' },
      ],
      new Date(2024, 0, 2, 3, 4, 5),
    );
    expect(text).toBe(
      [
        'Velmora 处理失败报告',
        '时间: 2024-01-02 03:04:05',
        '共 2 张失败',
        '',
        '1. a.jpg',
        '   原因: 图片加载失败',
        '2. b.png',
        '   原因: 文件系统错误: Permission denied',
      ].join('\n'),
    );
  });
});

describe('overwrite fallback alert', () => {
  it('names one image in corner brackets', () => {
    expect(describeOverwriteFallback(['x.jpg'])).toBe(
      '「x.jpg」没有原始磁盘路径（副本、接力产物，或用拖拽方式导入的图都属于这种情况），\n无法覆盖原图，且没设「导出位置」、也不是从磁盘导入的图，仅保留处理结果（需手动下载）。\n\n想直接覆盖原图，请改用图片库「上传图片」或「选择文件夹」导入的那张。',
    );
  });

  it.each([
    [5, false],
    [6, true],
  ])('lists the first five of %i names, with a total line only past five', (count, more) => {
    const names = Array.from({ length: count }, (_, i) => `n${i}.jpg`);
    const text = describeOverwriteFallback(names);
    expect(text.startsWith(`有 ${count} 张图片没有原始磁盘路径`)).toBe(true);
    expect(text).toContain('（需手动下载）：\n\nn0.jpg\nn1.jpg\nn2.jpg\nn3.jpg\nn4.jpg');
    expect(text.includes('n5.jpg')).toBe(false);
    expect(text.includes(`…等共 ${count} 张`)).toBe(more);
  });
});
