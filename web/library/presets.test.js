import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PRESET_JSON_MAX, PRESET_MESSAGES, deleteConfigTemplate, loadConfigTemplates, saveConfigTemplate, } from './presets';
beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());
const names = (scope) => loadConfigTemplates(scope).map((p) => p.name);
describe('saveConfigTemplate', () => {
    it.each([
        ['a 30-character name', '字'.repeat(30), null],
        ['a 31-character name', '字'.repeat(31), PRESET_MESSAGES.nameTooLong],
        ['30 characters inside blanks', `  ${'a'.repeat(30)}  `, null],
        ['a name of blanks', '   ', PRESET_MESSAGES.emptyName],
    ])('%s', (_label, name, message) => {
        expect(saveConfigTemplate('filter', name, { v: 1 })).toBe(message);
        expect(names('filter')).toEqual(message ? [] : [name.trim()]);
    });
    it('keeps 20 presets per scope, dropping the oldest, and moves a re-saved name to the end', () => {
        for (let i = 1; i <= 20; i++)
            saveConfigTemplate('watermark', `p${i}`, { i });
        saveConfigTemplate('watermark', 'p21', { i: 21 });
        expect(names('watermark')).toEqual(Array.from({ length: 20 }, (_, k) => `p${k + 2}`));
        saveConfigTemplate('watermark', 'p5', { i: 'new' });
        const list = loadConfigTemplates('watermark');
        expect(list.length).toBe(20);
        expect(list[19]).toMatchObject({ name: 'p5', config: { i: 'new' } });
        expect(list.filter((p) => p.name === 'p5').length).toBe(1);
        expect(localStorage.getItem('config_templates_watermark')).not.toBeNull();
        expect(names('filter')).toEqual([]);
    });
    it('shrinks an oversized preset, and refuses it when still too large', () => {
        const big = { keep: 'k', whiteWatermarkImage: 'x'.repeat(PRESET_JSON_MAX) };
        const shrink = ({ keep }) => ({ keep, whiteWatermarkImage: '' });
        expect(saveConfigTemplate('watermark', 'big', big, shrink)).toBeNull();
        expect(loadConfigTemplates('watermark')[0].config).toEqual({ keep: 'k', whiteWatermarkImage: '' });
        expect(saveConfigTemplate('watermark', 'huge', big, (c) => c)).toBe(PRESET_MESSAGES.tooLarge);
        expect(names('watermark')).toEqual(['big']);
    });
    it('reports a storage failure with the storage message', () => {
        vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
            throw new DOMException('full', 'QuotaExceededError');
        });
        expect(saveConfigTemplate('exif-preset', 'a', {})).toBe(PRESET_MESSAGES.storageFailed);
    });
});
describe('loadConfigTemplates and deleteConfigTemplate', () => {
    it.each([['{"name":"x"}'], ['not json'], ['null']])('reads %s as no presets', (raw) => {
        localStorage.setItem('config_templates_filter', raw);
        expect(loadConfigTemplates('filter')).toEqual([]);
    });
    it('leaves out malformed entries of a stored list', () => {
        localStorage.setItem('config_templates_filter', JSON.stringify([
            { name: 'ok', savedAt: 1, config: {} },
            { name: 2 },
            null,
            'x',
            { name: 'text time', savedAt: '1', config: {} },
            { name: 'no time', config: {} },
            { name: 'no config', savedAt: 2 },
        ]));
        expect(names('filter')).toEqual(['ok']);
    });
    it('deletes every preset of a name', () => {
        localStorage.setItem('config_templates_filter', JSON.stringify([
            { name: 'a', savedAt: 1, config: 1 },
            { name: 'b', savedAt: 2, config: 2 },
            { name: 'a', savedAt: 3, config: 3 },
        ]));
        deleteConfigTemplate('filter', 'a');
        expect(names('filter')).toEqual(['b']);
    });
});
