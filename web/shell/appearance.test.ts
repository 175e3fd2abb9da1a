import { describe, expect, it } from 'vitest';
import { APPEARANCE_KEY, loadAppearance, parseAppearance, saveAppearance } from './appearance';

describe('parseAppearance', () => {
  it.each<[string, string | null, 'plain' | 'checker']>([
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
  it('round-trips through storage under app_appearance', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v) } as Storage;
    saveAppearance({ previewBackdrop: 'checker' }, storage);
    expect(store.get(APPEARANCE_KEY)).toBe('{"previewBackdrop":"checker"}');
    expect(loadAppearance(storage)).toEqual({ previewBackdrop: 'checker' });
  });

  it('ignores a storage that throws', () => {
    const broken = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
    } as unknown as Storage;
    expect(loadAppearance(broken)).toEqual({ previewBackdrop: 'plain' });
    expect(() => saveAppearance({ previewBackdrop: 'checker' }, broken)).not.toThrow();
  });
});
