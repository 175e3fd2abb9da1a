// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultModifierConfig, type ImageModifierConfig } from '../engine/config';
import { defaultExportSettings, type ExportSettings } from '../../library/model';
import { batchSummaryLines } from './batchSummary';
import type { ModifierPanel } from './effectiveConfig';

const cfg = (c: Partial<ImageModifierConfig>): ImageModifierConfig => ({ ...defaultModifierConfig(), ...c });
const out = (c: Partial<ExportSettings> = {}): ExportSettings => ({ ...defaultExportSettings, ...c });
const skewed = { tl: { x: 0.1, y: 0 }, tr: { x: 1, y: 0 }, br: { x: 1, y: 1 }, bl: { x: 0, y: 1 } };

describe('batchSummaryLines', () => {
  it.each<[string, ModifierPanel, Partial<ImageModifierConfig>, Partial<ExportSettings>, string[]]>([
    ['size, stretch with a kept ratio and a pixel border', 'size', { width: 800, height: 600, preserveAspectRatio: true, borderEnabled: true, borderWidth: 20 }, {},
      ['· 尺寸：800 × 600（拉伸 · 保持宽高比） · 边框 20px', '· 输出：PNG · 文件名加后缀「_修改」', '· 尺寸/比例与设置不一致的图片会被拉伸变形']],
    ['size, crop with a missing height and a percent border', 'size', { mode: 'crop', width: 1080, borderEnabled: true, borderWidthUnit: '%', borderWidthPercent: 5 }, { format: 'jpg', naming: 'custom', customSuffix: '_方' },
      ['· 尺寸：1080 × ?（裁剪）', '· 输出：JPG · 文件名加后缀「_方」', '· 尺寸/比例与设置不一致的图片会被拉伸变形']],
    ['size, percent unit with no percentage counts as pixels', 'size', { width: 10, height: 20, borderEnabled: true, borderWidthUnit: '%', borderWidth: 7 }, { naming: 'rename' },
      ['· 尺寸：10 × 20（拉伸） · 边框 7px', '· 输出：PNG', '· 尺寸/比例与设置不一致的图片会被拉伸变形']],
    ['size, free crop', 'size', { mode: 'freeCrop' }, { format: 'webp', naming: 'overwrite' },
      ['· 尺寸：按各图原始分辨率裁剪，输出尺寸可能各不相同', '· 输出：WEBP · 覆盖原图（直接替换原文件，无法恢复）']],
    ['rotate with corners, skew and trim', 'rotate', { rotation: 270, perspectiveCorners: skewed, perspectiveStyle: 'skew', edgeTrim: { ...defaultModifierConfig().edgeTrim, enabled: true } }, {},
      ['· 尺寸：按各图变换（旋转 / 图片矫正 / 斜切）后的原始分辨率输出，尺寸可能各不相同', '· 旋转：270°（所有图片统一旋转）', '· 旋转：只改朝向',
        '· 斜切 / 透视：四角已调整（画布保持原图尺寸，超出裁掉、空白填白）', '· 边缘裁切：按变换后的画面四边裁边', '· 输出：PNG · 文件名加后缀「_修改」']],
    ['rotate, rectified, not turned', 'rotate', { perspectiveCorners: skewed }, {},
      ['· 尺寸：按各图变换（旋转 / 图片矫正 / 斜切）后的原始分辨率输出，尺寸可能各不相同', '· 旋转：只改朝向',
        '· 图片矫正：四角已调整（画布保持原图尺寸，超出裁掉、空白填白）', '· 输出：PNG · 文件名加后缀「_修改」']],
    ['filter', 'filter', {}, { format: 'jpg' }, ['· 滤镜：仅应用当前滤镜，不改变尺寸 / 边框 / 边缘裁切', '· 输出：JPG · 文件名加后缀「_修改」']],
  ])('%s', (_l, panel, c, s, lines) => {
    expect(batchSummaryLines(cfg(c), panel, out(s))).toEqual(lines);
  });
});
