import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { clampNumber, defineRecord, registerResetKey, resetKeys, setStorageArea } from './storage';
function memoryArea() {
    const map = new Map();
    return {
        getItem: (k) => map.get(k) ?? null,
        setItem: (k, v) => void map.set(k, String(v)),
        removeItem: (k) => void map.delete(k),
        clear: () => map.clear(),
        key: (i) => [...map.keys()][i] ?? null,
        get length() {
            return map.size;
        },
    };
}
describe('stored records', () => {
    let area;
    beforeEach(() => {
        area = memoryArea();
        setStorageArea(area);
    });
    afterEach(() => setStorageArea(undefined));
    const size = defineRecord({
        key: 'test_size',
        validate: (raw) => (typeof raw === 'object' && raw !== null && 'w' in raw ? { w: clampNumber(raw.w, 1, 100, 10) } : null),
        defaults: () => ({ w: 10 }),
        migrate: (raw) => (typeof raw === 'number' ? { w: raw } : raw),
        reset: true,
    });
    it.each([
        ['nothing stored', null, { w: 10 }],
        ['not JSON', '{oops', { w: 10 }],
        ['wrong shape', '[1,2]', { w: 10 }],
        ['out of range', '{"w":5000}', { w: 100 }],
        ['older bare number', '42', { w: 42 }],
        ['valid', '{"w":7}', { w: 7 }],
    ])('%s loads as a usable value', (_name, stored, expected) => {
        if (stored !== null)
            area.setItem('test_size', stored);
        expect(size.load()).toEqual(expected);
    });
    it('a full storage reports the lost save instead of throwing', () => {
        setStorageArea({
            getItem: () => null,
            setItem: () => {
                throw new DOMException('full', 'QuotaExceededError');
            },
            removeItem: () => { },
        });
        expect(size.save({ w: 3 })).toBe(false);
    });
    it('registers reset records once', () => {
        defineRecord({ key: 'test_size', validate: () => null, defaults: () => 0, reset: true });
        expect(resetKeys().filter((k) => k === 'test_size')).toHaveLength(1);
    });
    it('orders reset keys by their position, whichever module defined them first', () => {
        registerResetKey('test_order_late', 902);
        defineRecord({ key: 'test_order_unplaced', validate: () => null, defaults: () => 0, reset: true });
        registerResetKey('test_order_early', 901);
        // A later definition supplies the position an earlier one lacked, and
        // never moves a key that already has one.
        registerResetKey('test_order_unplaced', 903);
        registerResetKey('test_order_early', 904);
        const mine = resetKeys().filter((k) => k.startsWith('test_order_'));
        expect(mine).toEqual(['test_order_early', 'test_order_late', 'test_order_unplaced']);
    });
    it('a blocked storage gives defaults', () => {
        setStorageArea(null);
        expect(size.load()).toEqual({ w: 10 });
        expect(size.exists()).toBe(false);
    });
});
