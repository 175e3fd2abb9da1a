// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { applyModelSettings, mirrorUrl, modelMirrorBase, modelRegistry, modelsByUsage } from './registry';

const HEX = 'ab'.repeat(32);

describe('registry', () => {
  it('lists the models in their fixed order and groups them by usage in that order', () => {
    expect(modelRegistry.map((e) => e.id)).toEqual([
      'realesr_general_x4v3',
      'realesr_anime_6b_x4',
      'lama_remove',
      'ppocrv5_mobile_det',
      'ppocrv5_mobile_rec',
      'ppocrv5_dict',
      'docalign_lcnet100',
      'birefnet_general_lite',
    ]);
    expect(modelsByUsage('upscale').map((e) => e.id)).toEqual(['realesr_general_x4v3', 'realesr_anime_6b_x4']);
  });

  it.each([
    // [field, offered value, value kept]
    ['sha256', HEX, HEX],
    ['sha256', HEX.toUpperCase(), ''],
    ['sha256', HEX.slice(1), ''],
    ['file', 'other.onnx', 'other.onnx'],
    ['file', '../outside.onnx', 'lcnet100_h_e_bifpn_256_fp32.onnx'],
    ['file', '..', 'lcnet100_h_e_bifpn_256_fp32.onnx'],
    ['url', 'http://127.0.0.1:4321/m.onnx', 'http://127.0.0.1:4321/m.onnx'],
    ['url', 'file:///etc/passwd', ''],
    ['sizeBytes', 1234, 1234],
    ['sizeBytes', -1, 4_767_987],
    ['sizeBytes', 1.5, 4_767_987],
  ])('a build setting %s = %j is taken as %j', (field, value, kept) => {
    const entry = modelRegistry.find((e) => e.id === 'docalign_lcnet100')!;
    const before = { ...entry };
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    applyModelSettings({ mirrorBase: '', models: [{ id: entry.id, [field]: value }] });
    expect((entry as unknown as Record<string, unknown>)[field]).toEqual(kept);
    Object.assign(entry, before);
  });

  it.each([
    ['https://site.test/models/', 'https://site.test/models/realesr_general_x4v3.onnx'],
    ['', null],
    ['https://site.test/models', null],
  ])('mirror base %j gives %j', (base, expected) => {
    applyModelSettings({ mirrorBase: '' });
    applyModelSettings({ mirrorBase: base });
    expect(mirrorUrl(modelRegistry[0])).toBe(expected);
    expect(modelMirrorBase()).toBe(expected ? base : '');
  });

  it('refuses a reply that is not an object', () => {
    expect(() => applyModelSettings(null)).toThrow('get_model_settings');
  });
});
