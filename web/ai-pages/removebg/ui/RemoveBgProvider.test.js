import { afterEach, expect, it } from 'vitest';
import { setStorageArea } from '../../../common/storage';
import { TRIM_KEY } from '../model';
import { trimRecord } from './RemoveBgProvider';
afterEach(() => setStorageArea(undefined));
it.each([
    ['1', true],
    ['0', false],
    ['true', false],
    [null, false],
])('reads the trim switch stored as %s as %s, and stores "1" / "0"', (stored, on) => {
    const area = new Map();
    if (stored !== null)
        area.set(TRIM_KEY, stored);
    setStorageArea({ getItem: (k) => area.get(k) ?? null, setItem: (k, v) => void area.set(k, v), removeItem: (k) => void area.delete(k) });
    expect(trimRecord.load()).toBe(on);
    trimRecord.save(!on);
    expect(area.get(TRIM_KEY)).toBe(on ? '0' : '1');
});
