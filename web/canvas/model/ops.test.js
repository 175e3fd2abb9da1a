// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyOp, commonGroup, findElement, isLocked, roughMeasure } from './ops';
import { shape } from '../testing/fixtures';
import { defaultConnectorStyle, emptyDoc } from './records';
const image = (id, imageId) => ({
    ...shape(id),
    kind: 'image',
    src: `blob:${id}`,
    imageId,
    naturalW: 400,
    naturalH: 200,
    annotations: [{ id: 'ann1', kind: 'box', x: 0.5, y: 0.5, w: 0.1, h: 0.05, strokeWidth: 2, strokeDash: 'dashed' }],
    borderRadius: 0,
    strokeWidth: 0,
    strokeColor: 'transparent',
    fit: 'cover',
});
const conn = (id, from, toId) => ({
    id,
    from,
    to: { type: 'element', elementId: toId, side: 'left', t: 0.5 },
    ...defaultConnectorStyle,
});
const board = () => ({
    ...emptyDoc(),
    elements: [image('a', 'lib1'), shape('b', { z: 3, groupId: 'g1' }), shape('c', { z: -2, groupId: 'g1' }), shape('d', { z: 2 })],
    connectors: [
        conn('k1', { type: 'element', elementId: 'b', side: 'right', t: 0.5 }, 'd'),
        conn('k2', { type: 'annotation', imageElementId: 'a', annotationId: 'ann1' }, 'd'),
        conn('k3', { type: 'element', elementId: 'd', side: 'top' }, 'a'),
    ],
    hubs: [{ elementId: 'b', side: 'right', t: 0.2, dir: 'out' }],
    groups: [{ id: 'g1', name: '组 1', memberIds: ['b', 'c'], locked: false }],
});
const ids = (list) => list.map((r) => r.id);
describe('applyOp', () => {
    it.each([
        [
            'deleting an image takes its connectors, those from its marks included',
            { type: 'deleteElements', ids: ['a'] },
            (_, d) => {
                expect(ids(d.elements)).toEqual(['b', 'c', 'd']);
                expect(ids(d.connectors)).toEqual(['k1']);
            },
        ],
        [
            'a group left with one member shrinks, with none goes and frees its members',
            { type: 'deleteElements', ids: ['b'] },
            (_, d) => expect(d.groups).toEqual([{ id: 'g1', name: '组 1', memberIds: ['c'], locked: false }]),
        ],
        [
            'a group left with no member goes',
            { type: 'deleteElements', ids: ['b', 'c'] },
            (_, d) => expect(d.groups).toEqual([]),
        ],
        [
            'deleting a mark removes the connectors starting at it',
            { type: 'deleteAnnotation', elementId: 'a', id: 'ann1' },
            (_, d) => {
                expect(ids(d.connectors)).toEqual(['k1', 'k3']);
                expect(d.elements[0]).toMatchObject({ annotations: [] });
            },
        ],
        ['bring to front goes above the largest z', { type: 'bringToFront', id: 'c' }, (_, d) => expect(d.elements[2].z).toBe(4)],
        ['send to back goes below the smallest z', { type: 'sendToBack', id: 'b' }, (_, d) => expect(d.elements[1].z).toBe(-3)],
        [
            'a connector adds the hubs it lacks with its ends’ t, keeping an existing one',
            {
                type: 'createConnector',
                id: 'k4',
                from: { type: 'element', elementId: 'b', side: 'right', t: 0.9 },
                to: { type: 'element', elementId: 'a', side: 'bottom', t: 0.3 },
                style: { ...defaultConnectorStyle, strokeWidth: 5 },
                mergeOutput: true,
                mergeInput: true,
            },
            (_, d) => {
                expect(d.hubs).toEqual([
                    { elementId: 'b', side: 'right', t: 0.2, dir: 'out' },
                    { elementId: 'a', side: 'bottom', t: 0.3, dir: 'in' },
                ]);
                expect(d.connectors[3]).toMatchObject({ id: 'k4', strokeWidth: 5 });
            },
        ],
        [
            'rebuilding hubs keeps wanted ones with their t, adds missing at 0.5, drops the rest',
            { type: 'rebuildHubs', mergeOutput: false, mergeInput: true },
            (_, d) => expect(d.hubs).toEqual([
                { elementId: 'd', side: 'left', t: 0.5, dir: 'in' },
                { elementId: 'a', side: 'left', t: 0.5, dir: 'in' },
            ]),
        ],
        [
            'grouping two whole groups’ members and a free element replaces both, named after the groups left',
            { type: 'groupElements', id: 'g9', ids: ['b', 'c', 'd'] },
            (_, d) => {
                expect(d.groups).toEqual([{ id: 'g9', name: '组 1', memberIds: ['b', 'c', 'd'], locked: false }]);
                expect(d.elements.filter((e) => e.groupId === 'g9').length).toBe(3);
            },
        ],
        [
            'grouped members lose their own lock',
            { type: 'groupElements', id: 'g9', ids: ['a', 'd'] },
            (_, d) => {
                expect(d.groups.map((g) => g.name)).toEqual(['组 1', '组 2']);
                expect(d.elements.some((e) => e.locked)).toBe(false);
            },
        ],
        [
            'setConnectorStyle leaves detached connectors alone',
            { type: 'setConnectorStyle', style: { ...defaultConnectorStyle, strokeColor: '#000000' } },
            (b, d) => {
                expect(d.connectors.map((c) => c.strokeColor)).toEqual(['#000000', '#123456', '#000000']);
                expect(d.connectors[1]).toBe(b.connectors[1]);
            },
        ],
        [
            'clearing empties the board',
            { type: 'clear' },
            (_, d) => expect(d).toEqual(emptyDoc()),
        ],
    ])('%s', (_, op, check) => {
        const before = board();
        before.connectors[1] = { ...before.connectors[1], styleDetached: true, strokeColor: '#123456' };
        before.elements[3] = { ...before.elements[3], locked: true };
        const after = applyOp(before, op);
        expect(after).not.toBe(before);
        check(before, after);
    });
    it('places a picture in the padded view bounds and caps tall pictures at 1.4 × the target', () => {
        const picture = { src: 'blob:p', imageId: 'x', naturalW: 100, naturalH: 400 };
        const d = applyOp(emptyDoc(), { type: 'addImage', id: 'p', picture });
        // empty board: bounds 1080 × 1080, target 486, height capped to 680.4
        expect(d.elements[0]).toMatchObject({ w: 170.1, h: 680.4, x: 540 - 85.05, y: 540 - 340.2, z: 1, fit: 'cover' });
    });
    it('places segments from their end points and gives a too-short one length 100', () => {
        const d1 = applyOp(emptyDoc(), { type: 'addLine', id: 'l', a: { x: 0, y: 0 }, b: { x: 0, y: 40 } });
        expect(d1.elements[0]).toMatchObject({ x: -20, y: 20, w: 40, h: 0, rotation: 90, strokeWidth: 2 });
        const d2 = applyOp(emptyDoc(), { type: 'addDimension', id: 'm', a: { x: 5, y: 5 }, b: { x: 5.5, y: 5 }, overrides: { labelText: '3 m' } });
        expect(d2.elements[0]).toMatchObject({ w: 100, x: 5.25 - 50, labelText: '3 m', strokeColor: '#e24b4a' });
    });
    it('sizes marks from a radius in the image’s shorter side', () => {
        const d = applyOp(board(), { type: 'addAnnotation', elementId: 'a', id: 'm2', kind: 'circle', x: 0.2, y: 0.2, size: { r: 0.1 } });
        const img = d.elements[0];
        expect(img.kind === 'image' && img.annotations[1]).toMatchObject({ w: 0.1, h: 0.2, strokeDash: 'dashed', strokeWidth: 2 });
    });
    it('re-measures a text box’s height when its width changes', () => {
        const d0 = applyOp(emptyDoc(), { type: 'addText', id: 't', x: 100, y: 100, content: '国国国国' });
        const d1 = applyOp(d0, { type: 'updateElement', id: 't', patch: { w: 50 } });
        // 24 px glyphs, 48 units of room: two lines
        expect(d1.elements[0]).toMatchObject({ w: 50, h: 2 * 24 * 1.3 });
        expect(roughMeasure('国', '24px sans-serif')).toBe(24);
    });
    it('locks unlock only own locks; a lock from the group stays', () => {
        let d = applyOp(board(), { type: 'setGroupLocked', groupId: 'g1', locked: true });
        expect(isLocked(d, 'b')).toBe(true);
        d = applyOp(d, { type: 'setLocked', ids: ['b', 'a'] });
        expect(d.elements[0].locked).toBe(true);
        expect(d.elements[1].locked).toBeUndefined();
        d = applyOp(d, { type: 'setLocked', ids: ['b', 'a'] });
        expect(isLocked(d, 'a')).toBe(false);
        expect(isLocked(d, 'b')).toBe(true);
    });
    it('grouping the exact members of a group changes nothing', () => {
        const d = board();
        expect(applyOp(d, { type: 'groupElements', id: 'g9', ids: ['c', 'b'] })).toBe(d);
        expect(commonGroup(d, ['c', 'b'])).toBe('g1');
        expect(commonGroup(d, ['b', 'd'])).toBeNull();
    });
    it('shares every record an edit does not touch', () => {
        const d = board();
        const after = applyOp(d, { type: 'updateElement', id: 'd', patch: { x: 7 } });
        expect(after.elements[3]).not.toBe(d.elements[3]);
        after.elements.slice(0, 3).forEach((e, i) => expect(e).toBe(d.elements[i]));
        expect(after.connectors).toBe(d.connectors);
        expect(after.groups).toBe(d.groups);
        expect(after.hubs).toBe(d.hubs);
    });
    const unknown = fc.constantFrom('nope', 'zz', 'a-missing');
    const unknownOp = fc.oneof(unknown.map((id) => ({ type: 'updateElement', id, patch: { x: 3 } })), unknown.map((id) => ({ type: 'deleteElements', ids: [id] })), unknown.map((id) => ({ type: 'bringToFront', id })), unknown.map((id) => ({ type: 'sendToBack', id })), unknown.map((id) => ({ type: 'updateConnector', id, patch: { labelOverride: 'x' } })), unknown.map((id) => ({ type: 'deleteConnector', id })), unknown.map((id) => ({ type: 'setLocked', ids: [id] })), unknown.map((id) => ({ type: 'groupElements', id: 'gx', ids: [id, 'b'] })), unknown.map((id) => ({ type: 'ungroup', groupId: id })), unknown.map((id) => ({ type: 'setGroupLocked', groupId: id, locked: true })), unknown.map((id) => ({ type: 'addAnnotation', elementId: id, id: 'm', kind: 'point', x: 0, y: 0 })), unknown.map((id) => ({ type: 'addAnnotation', elementId: 'b', id: `m-${id}`, kind: 'point', x: 0, y: 0 })), unknown.map((id) => ({ type: 'updateAnnotation', elementId: 'a', id, patch: { x: 0.1 } })), unknown.map((id) => ({ type: 'deleteAnnotation', elementId: id, id: 'ann1' })), unknown.map((id) => ({ type: 'detachConnectorStyle', id, style: defaultConnectorStyle })));
    it('returns the same document for any op on unknown ids', () => {
        fc.assert(fc.property(fc.array(unknownOp, { minLength: 1, maxLength: 8 }), (ops) => {
            const d = board();
            expect(ops.reduce((doc, op) => applyOp(doc, op), d)).toBe(d);
        }));
    });
});
describe('findElement on big boards', () => {
    it('finds what a search from the front finds: duplicates, misses, and an element replaced in place', () => {
        fc.assert(fc.property(fc.array(fc.integer({ min: 0, max: 40 }), { minLength: 16, maxLength: 60 }), fc.integer({ min: 0, max: 45 }), fc.option(fc.tuple(fc.nat(59), fc.boolean())), (ids, probe, change) => {
            const doc = { ...emptyDoc(), elements: ids.map((n, k) => shape(`e${n}`, { x: k })) };
            const linear = (id) => doc.elements.find((e) => e.id === id);
            const id = `e${probe}`;
            expect(findElement(doc, id)).toBe(linear(id));
            if (change) {
                // Fixtures replace an element in place after a lookup indexed the list: by a new
                // record of the same id, or by one of an id the list does not hold.
                const at = change[0] % doc.elements.length;
                const old = doc.elements[at].id;
                doc.elements[at] = shape(change[1] ? old : 'e99', { x: -1 });
                for (const n of [id, old, 'e99'])
                    expect(findElement(doc, n)).toBe(linear(n));
            }
        }));
    });
});
