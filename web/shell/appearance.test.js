import { afterEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../common/storage';
import { APPEARANCE_KEY, loadAppearance, parseAppearance, saveAppearance } from './appearance';
describe('parseAppearance', () => {
    it.each([
        ['missing key', null, 'plain'],
        ['stored checker', '{"previewBackdrop":"checker"}', 'checker'],
        ['stored plain', '{"previewBackdrop":"plain"}', 'plain'],
        ['unknown value', '{"previewBackdrop":"grid"}', 'plain'],
        ['wrong case', '{"previewBackdrop":"Checker"}', 'plain'],
        ['not JSON', 'checker', 'plain'],
        ['JSON null', 'null', 'plain'],
        ['JSON text', '"checker"', 'plain'],
        ['array', '["checker"]', 'plain'],
    ])('%s', (_name, text, expected) => {
        expect(parseAppearance(text)).toEqual({ previewBackdrop: expected });
    });
});
describe('stored appearance', () => {
    afterEach(() => setStorageArea(undefined));
    it('round-trips through storage under app_appearance', () => {
        const store = new Map();
        setStorageArea({ getItem: (k) => store.get(k) ?? null, setItem: (k, v) => void store.set(k, v), removeItem: (k) => void store.delete(k) });
        saveAppearance({ previewBackdrop: 'checker' });
        expect(store.get(APPEARANCE_KEY)).toBe('{"previewBackdrop":"checker"}');
        expect(loadAppearance()).toEqual({ previewBackdrop: 'checker' });
    });
    it('ignores a storage that throws', () => {
        const broken = {
            getItem: () => {
                throw new Error('SecurityError');
            },
            setItem: () => {
                throw new Error('QuotaExceededError');
            },
            removeItem: () => undefined,
        };
        setStorageArea(broken);
        expect(loadAppearance()).toEqual({ previewBackdrop: 'plain' });
        expect(() => saveAppearance({ previewBackdrop: 'checker' })).not.toThrow();
    });
});
