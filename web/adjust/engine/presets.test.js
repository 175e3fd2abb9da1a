import { beforeEach, describe, expect, it } from 'vitest';
import { activePreset, filterPresets, isSameAdjustments, loadFilterPresets, saveFilterPreset, withDefaults } from './presets';
beforeEach(() => localStorage.clear());
describe('filterPresets', () => {
    it.each([
        ['none', '原图', [100, 100, 100, 0, 0, 0, 0]],
        ['portrait', '人像', [106, 104, 96, 0, 0, 0, 8]],
        ['landscape', '风景', [102, 112, 122, 0, 0, 0, -8]],
        ['food', '美食', [106, 108, 118, 0, 0, 4, 12]],
        ['retro', '复古', [98, 96, 88, 0, 0, 38, 4]],
        ['warm', '暖色调', [104, 102, 106, 0, 0, 0, 45]],
        ['cool', '冷色调', [102, 106, 100, 0, 0, 0, -45]],
        ['mono', '黑白', [100, 108, 100, 100, 0, 0, 0]],
        ['fresh', '清新', [110, 94, 96, 0, 0, 0, -12]],
        ['soft', '柔和', [104, 92, 104, 0, 0, 4, 6]],
    ])('%s (%s) in display order', (id, name, v) => {
        const i = filterPresets.findIndex((p) => p.id === id);
        expect(filterPresets[i].name).toBe(name);
        const { brightness, contrast, saturate, grayscale, blur, sepia, temperature } = filterPresets[i].values;
        expect([brightness, contrast, saturate, grayscale, blur, sepia, temperature]).toEqual(v);
        expect(filterPresets.map((p) => p.id).indexOf(id)).toBe(['none', 'portrait', 'landscape', 'food', 'retro', 'warm', 'cool', 'mono', 'fresh', 'soft'].indexOf(id));
    });
});
describe('isSameAdjustments', () => {
    it.each([
        ['equal', { brightness: 110 }, { brightness: 110 }, true],
        ['0.0009 apart', { contrast: 100 }, { contrast: 100.0009 }, true],
        ['0.001 apart', { contrast: 100 }, { contrast: 100.001 }, false],
        ['missing counts as 0', { sepia: 0 }, {}, true],
        ['missing brightness is not 100', { brightness: 100 }, {}, false],
    ])('%s', (_l, a, b, same) => {
        expect(isSameAdjustments(a, b)).toBe(same);
    });
});
describe('custom presets', () => {
    it('a custom preset equal to a built-in one never shows as active', () => {
        expect(saveFilterPreset('我的暖色', withDefaults(filterPresets[5].values))).toBeNull();
        expect(saveFilterPreset('店铺主图', withDefaults({ contrast: 130 }))).toBeNull();
        const custom = loadFilterPresets();
        expect(activePreset(filterPresets[5].values, custom)).toEqual({ kind: 'builtin', id: 'warm' });
        expect(activePreset({ contrast: 130 }, custom)).toEqual({ kind: 'custom', name: '店铺主图' });
        expect(activePreset({ contrast: 131 }, custom)).toBeNull();
    });
    it('holds a stored preset to the adjustment ranges', () => {
        localStorage.setItem('config_templates_filter', JSON.stringify([{ name: 'x', savedAt: 1, config: { brightness: 'hot', blur: 900 } }]));
        expect(loadFilterPresets()[0].config).toMatchObject({ brightness: 100, blur: 20 });
    });
});
