// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { copyFromPrevResult, exifReducer, initialExifState, previousHasEdits } from './state';
const run = (actions, from = initialExifState('a')) => actions.reduce(exifReducer, from);
describe('exifReducer: edits', () => {
    it.each([
        [
            'a field set and set back to undefined leaves no key; null stays as a removal',
            [
                { type: 'setField', id: 'a', key: 'make', value: 'X' },
                { type: 'setField', id: 'a', key: 'artist', value: null },
                { type: 'setField', id: 'a', key: 'make', value: undefined },
            ],
            { allEdits: { a: { artist: null } }, allRemoveAll: {} },
        ],
        [
            'several fields merge into what is there',
            [
                { type: 'setField', id: 'a', key: 'make', value: 'X' },
                { type: 'setFields', id: 'a', edits: { model: 'Y', make: 'Z' } },
            ],
            { allEdits: { a: { make: 'Z', model: 'Y' } }, allRemoveAll: {} },
        ],
        [
            'replacing one image drops its clear-all mark',
            [
                { type: 'setRemoveAll', id: 'a', value: true },
                { type: 'setField', id: 'a', key: 'make', value: 'X' },
                { type: 'replace', id: 'a', edits: { model: 'Y' } },
            ],
            { allEdits: { a: { model: 'Y' } }, allRemoveAll: { a: false } },
        ],
        [
            'replacing many keeps their marks and gives each its own copy',
            [
                { type: 'setRemoveAll', id: 'b', value: true },
                { type: 'replaceMany', ids: ['a', 'b'], edits: { make: 'M' } },
            ],
            { allEdits: { a: { make: 'M' }, b: { make: 'M' } }, allRemoveAll: { b: true } },
        ],
        [
            'a copy merges into the target and brings the clear-all mark',
            [
                { type: 'setFields', id: 'p', edits: { make: 'P', artist: null } },
                { type: 'setRemoveAll', id: 'p', value: true },
                { type: 'setFields', id: 'a', edits: { make: 'A', model: 'A' } },
                { type: 'copy', from: 'p', to: 'a' },
            ],
            { allEdits: { p: { make: 'P', artist: null }, a: { make: 'P', model: 'A', artist: null } }, allRemoveAll: { p: true, a: true } },
        ],
        [
            'a copy never takes the target’s own mark away',
            [
                { type: 'setField', id: 'p', key: 'make', value: 'P' },
                { type: 'setRemoveAll', id: 'a', value: true },
                { type: 'copy', from: 'p', to: 'a' },
            ],
            { allEdits: { p: { make: 'P' }, a: { make: 'P' } }, allRemoveAll: { a: true } },
        ],
    ])('%s', (_name, actions, expected) => {
        const s = run(actions);
        expect({ allEdits: s.allEdits, allRemoveAll: s.allRemoveAll }).toEqual(expected);
    });
    it('replaced edits are not shared with the caller or between images', () => {
        const given = { make: 'M' };
        const s = run([{ type: 'replaceMany', ids: ['a', 'b'], edits: given }]);
        expect(s.allEdits.a).not.toBe(given);
        expect(s.allEdits.a).not.toBe(s.allEdits.b);
    });
    it.each([
        ['a copy from an image without edits', { type: 'copy', from: 'p', to: 'a' }],
        ['a copy onto itself', { type: 'copy', from: 'a', to: 'a' }],
        ['the same selection again', { type: 'select', id: 'a' }],
        ['a keep switch set to what it is', { type: 'keep', flag: 'keepIcc', value: true }],
        ['the end of a read that is not loading', { type: 'readEnd' }],
    ])('%s changes nothing', (_name, action) => {
        const before = run([{ type: 'setField', id: 'a', key: 'make', value: 'A' }]);
        expect(exifReducer(before, action)).toBe(before);
    });
});
describe('exifReducer: selection, reads and the reset', () => {
    it('remembers the image selected before the current one', () => {
        const s = run([
            { type: 'select', id: 'b' },
            { type: 'select', id: null },
            { type: 'select', id: 'c' },
        ]);
        expect([s.previous, s.selected]).toEqual([null, 'c']);
        expect([run([{ type: 'select', id: 'b' }]).previous]).toEqual(['a']);
    });
    it('loads until the read ends; an empty read keeps whether the last file was JPEG', () => {
        const bytes = new Uint8Array([0xff, 0xd8]);
        let s = run([{ type: 'readStart' }, { type: 'readDone', fields: { make: 'M' }, bytes, isJpeg: true }]);
        expect(s.read).toEqual({ fields: { make: 'M' }, bytes, isJpeg: true, loading: true });
        s = run([{ type: 'readEnd' }, { type: 'readStart' }, { type: 'readEmpty' }, { type: 'readEnd' }], s);
        expect(s.read).toEqual({ fields: {}, bytes: null, isJpeg: true, loading: false });
    });
    it('the reset forgets edits, marks and the read, and keeps the keep switches and the selection', () => {
        const s = run([
            { type: 'select', id: 'b' },
            { type: 'keep', flag: 'keepXmp', value: true },
            { type: 'keep', flag: 'keepIcc', value: false },
            { type: 'setField', id: 'b', key: 'make', value: 'B' },
            { type: 'setRemoveAll', id: 'b', value: true },
            { type: 'readStart' },
            { type: 'readDone', fields: { make: 'M' }, bytes: new Uint8Array(2), isJpeg: true },
            { type: 'reset' },
        ]);
        expect(s).toEqual({
            ...initialExifState('b'),
            previous: 'a',
            keepXmp: true,
            keepIcc: false,
            read: { fields: {}, bytes: null, isJpeg: true, loading: false },
        });
    });
});
describe('copyFromPrevResult and previousHasEdits', () => {
    const allEdits = { p: { make: 'P', artist: null }, e: {} };
    it.each([
        ['p', 'a', { sourceImageId: 'p', copiedFields: 2 }, true],
        ['e', 'a', { sourceImageId: 'e', copiedFields: 0 }, false],
        ['x', 'a', { sourceImageId: 'x', copiedFields: 0 }, false],
        [null, 'a', { sourceImageId: null, copiedFields: 0 }, false],
        ['p', null, { sourceImageId: null, copiedFields: 0 }, true],
        ['p', 'p', { sourceImageId: null, copiedFields: 0 }, true],
    ])('previous %s, selected %s', (previous, selected, result, hasEdits) => {
        expect(copyFromPrevResult({ previous, allEdits }, selected)).toEqual(result);
        expect(previousHasEdits({ previous, allEdits })).toBe(hasEdits);
    });
});
