// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultWatermarkConfig, stripStackForPreset, type WatermarkLayer } from '../layers';
import { uploadButtonText } from './ImageSection';
import { needsPicture } from './WatermarkLayerPanel';

const logo: WatermarkLayer = {
  ...defaultWatermarkConfig,
  id: 'l1',
  visible: true,
  type: 'image',
  whiteWatermarkImage: 'blob:logo',
  whiteWatermarkFileName: 'logo.png',
} as WatermarkLayer;

// A layer set keeps no pictures; the applied image layer used to read
// "logo.png" and draw nothing, saying nothing.
describe('an image layer applied from a preset', () => {
  it('says its picture must be chosen again', () => {
    const [applied] = stripStackForPreset({ layers: [logo], activeLayerId: 'l1' }).layers;
    expect(needsPicture(logo)).toBe(false);
    expect(needsPicture(applied)).toBe(true);
    expect(uploadButtonText(applied.whiteWatermarkFileName, !!applied.whiteWatermarkImage)).toBe('重新选择图片（logo.png）');
  });

  it.each([
    ['a held picture', 'logo.png', true, 'logo.png'],
    ['a held picture without a name', undefined, true, '重新上传'],
    ['nothing yet', undefined, false, '上传水印图'],
  ])('with %s the button reads %s', (_case, name, has, text) => {
    expect(uploadButtonText(name, has)).toBe(text);
  });

  it('a dark picture counts only while both pictures are in use', () => {
    const dark = { ...logo, blackWatermarkFileName: 'dark.png' };
    expect(needsPicture(dark)).toBe(false);
    expect(needsPicture({ ...dark, dualColorDetection: true })).toBe(true);
  });
});
