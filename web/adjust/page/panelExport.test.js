import { beforeEach, describe, expect, it } from 'vitest';
import { defaultExportSettings, exportSettingsKeys } from '../../library/model';
import { loadPanelExportSettings, runSettingsOf } from './panelExport';
beforeEach(() => localStorage.clear());
const shared = { ...defaultExportSettings, format: 'jpg', quality: 80, customSuffix: '_共享' };
const own = { ...defaultExportSettings, format: 'webp', quality: 60, customSuffix: '_尺寸' };
describe('loadPanelExportSettings', () => {
    it.each([
        ['its own record wins', JSON.stringify(own), JSON.stringify(shared), own],
        ['nothing of its own: the shared record', null, JSON.stringify(shared), shared],
        ['nothing at all: the defaults', null, null, defaultExportSettings],
        ['an unreadable own record falls back', '{"format":"webp"', JSON.stringify(shared), shared],
        ['a non-object own record falls back', '[1,2]', JSON.stringify(shared), shared],
        ['a garbage shared record gives the defaults', null, '"png"', defaultExportSettings],
    ])('%s', (_l, ownText, sharedText, expected) => {
        if (ownText !== null)
            localStorage.setItem(exportSettingsKeys['modifier-size'], ownText);
        if (sharedText !== null)
            localStorage.setItem(exportSettingsKeys.modifier, sharedText);
        expect(loadPanelExportSettings('size')).toEqual(expected);
    });
    it('fields of a stored record are held to their ranges', () => {
        localStorage.setItem(exportSettingsKeys['modifier-filter'], JSON.stringify({ format: 'gif', quality: 900, naming: 'whatever', customSuffix: 7, outputFolder: '/tmp/out' }));
        expect(loadPanelExportSettings('filter')).toEqual({ ...defaultExportSettings, quality: 100, outputFolder: '/tmp/out' });
    });
    it('each panel reads its own key', () => {
        localStorage.setItem(exportSettingsKeys['modifier-rotate'], JSON.stringify(own));
        expect(loadPanelExportSettings('rotate')).toEqual(own);
        expect(loadPanelExportSettings('filter')).toEqual(defaultExportSettings);
    });
});
describe('runSettingsOf', () => {
    it.each([
        [{ format: 'jpg', quality: 80, naming: 'default' }, { format: 'jpeg', quality: 0.8, fileNameMode: 'suffix' }],
        [{ format: 'webp', quality: 1, naming: 'custom' }, { format: 'webp', quality: 0.01, fileNameMode: 'custom' }],
        [{ format: 'png', quality: 100, naming: 'overwrite' }, { format: 'png', quality: 1, fileNameMode: 'overwrite' }],
    ])('%j', (change, run) => {
        expect(runSettingsOf({ ...defaultExportSettings, ...change, customSuffix: '_x', outputFolder: '/o', renameBase: 'b' })).toEqual({
            ...run,
            customSuffix: '_x',
            outputFolder: '/o',
            renameBase: 'b',
        });
    });
});
