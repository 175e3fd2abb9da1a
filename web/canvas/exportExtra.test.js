// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { readFreeCanvasExportExtra } from './exportExtra';
describe('readFreeCanvasExportExtra', () => {
    it.each([
        ['a good record', { marginPercent: 5.5, bg: { kind: 'solid', color: '#ff0000' } }, { marginPercent: 5.5, bg: { kind: 'solid', color: '#ff0000' } }],
        ['a margin past 20 is clamped', { marginPercent: 35 }, { marginPercent: 20, bg: { kind: 'transparent' } }],
        ['a negative margin is clamped', { marginPercent: -1 }, { marginPercent: 0, bg: { kind: 'transparent' } }],
        ['a margin that is not a number reads as 2', { marginPercent: '7' }, { marginPercent: 2, bg: { kind: 'transparent' } }],
        ['solid without a colour reads as transparent', { marginPercent: 3, bg: { kind: 'solid' } }, { marginPercent: 3, bg: { kind: 'transparent' } }],
        ['an unusable colour reads as transparent', { marginPercent: 3, bg: { kind: 'solid', color: 'url(x)' } }, { marginPercent: 3, bg: { kind: 'transparent' } }],
    ])('%s', (_name, raw, expected) => {
        expect(readFreeCanvasExportExtra(raw)).toEqual(expected);
    });
    it.each([null, 'text', 3, []])('refuses %j (the defaults stand in)', (raw) => {
        expect(readFreeCanvasExportExtra(raw)).toBeNull();
    });
});
