import { describe, expect, it } from 'vitest';
import { applyEdit, applySyncCheck, committedValue, noSync, typedValue } from './fields';
import { addMark, annotatedImages, copySlot, displayOf, initialAnnotationState, marksOf, pastedMark, removeMark, restoreDefaults, setDisplay, updateMark, } from './marks';
import { defaultAnnotationStyles, readLeaderConfig } from './records';
const pointAt = (x, y, over = {}) => ({ type: 'point', color: '#111111', text: '新标注', x, y, size: 40, ...over });
function withMarks(...list) {
    return list.reduce((s, m, i) => addMark(s, 'img', m, `id${i + 1}`), initialAnnotationState());
}
describe('marks of an image', () => {
    it('numbers new marks, selects the newest, and renumbers in list order after a removal', () => {
        let s = withMarks(pointAt(0.1, 0.1), pointAt(0.2, 0.2), pointAt(0.3, 0.3), pointAt(0.4, 0.4));
        expect(s.selectedId).toBe('id4');
        s = removeMark({ ...s, selectedId: 'id2' }, 'img', 'id2');
        expect(marksOf(s, 'img').map((m) => [m.id, m.order])).toEqual([['id1', 1], ['id3', 2], ['id4', 3]]);
        expect(s.selectedId).toBeNull();
        expect(removeMark({ ...s, selectedId: 'id1' }, 'img', 'id3').selectedId).toBe('id1');
    });
    it('does nothing without a current image and never changes id or order through an update', () => {
        expect(addMark(initialAnnotationState(), null, pointAt(0, 0), 'x').marks).toEqual({});
        const s = updateMark(withMarks(pointAt(0.1, 0.1)), 'img', 'id1', { id: 'other', order: 9, text: 'changed' });
        expect(marksOf(s, 'img')[0]).toMatchObject({ id: 'id1', order: 1, text: 'changed' });
    });
    it('pastes a copy at 0.02 steps and a point near the edge at the edge', () => {
        const s = withMarks(pointAt(0.5, 0.5), pointAt(0.99, 0.5));
        const [a, b] = marksOf(s, 'img');
        expect([1, 2, 3].map((k) => [pastedMark(a, k).x, pastedMark(a, k).y])).toEqual([
            [0.52, 0.52],
            [0.54, 0.54],
            [0.56, 0.56],
        ]);
        expect(pastedMark(b, 1).x).toBe(1);
        expect(pastedMark(a, 1)).not.toHaveProperty('id');
    });
    it('copies into the first free spot: the fourth copy of a point goes to +0.08', () => {
        let s = withMarks(pointAt(0.5, 0.5));
        for (let i = 0; i < 4; i++) {
            const original = marksOf(s, 'img')[0];
            const k = copySlot(marksOf(s, 'img'), original);
            s = addMark(s, 'img', pastedMark(original, k), `copy${i}`);
        }
        expect(marksOf(s, 'img').map((m) => Math.round(m.x * 100) / 100)).toEqual([0.5, 0.52, 0.54, 0.56, 0.58]);
        // A box at a point's spot does not take it.
        const mixed = withMarks(pointAt(0.5, 0.5), { type: 'box', color: '#e08a00', text: '', x: 0.52, y: 0.52, width: 0.1, height: 0.1 });
        expect(copySlot(marksOf(mixed, 'img'), marksOf(mixed, 'img')[0])).toBe(1);
    });
    it('falls back to the first spot when all ten are taken', () => {
        const list = Array.from({ length: 11 }, (_, k) => pointAt(0.1 + 0.02 * k, 0.1 + 0.02 * k));
        const s = withMarks(...list);
        expect(copySlot(marksOf(s, 'img'), marksOf(s, 'img')[0])).toBe(1);
    });
    it('keeps each image its own legend width while position and colour are page-wide', () => {
        let s = setDisplay(initialAnnotationState(), 'a', { width: 500, position: 'left', bgColor: '#000000' });
        expect(displayOf(s, 'a', 4000)).toEqual({ position: 'left', bgColor: '#000000', width: 500, widthAuto: false });
        expect(displayOf(s, 'b', 4000)).toEqual({ position: 'left', bgColor: '#000000', width: 1200, widthAuto: true });
        s = setDisplay(s, 'a', { widthAuto: true, width: 900 });
        expect(displayOf(s, 'a', 1000).widthAuto).toBe(true);
    });
    it('restores styles of the current image only, keeping places, texts and numbers', () => {
        let s = withMarks(pointAt(0.1, 0.2, { text: 'a' }), { type: 'arrow', color: '#000000', text: 'b', x: 0.3, y: 0.3, width: 0.1, height: 0.1, lineStyle: 'wavy', lineWidth: 9, headSize: 40 });
        s = addMark(s, 'other', pointAt(0.5, 0.5), 'o1');
        s = setDisplay({ ...s, leaderConfig: readLeaderConfig({ showLeaders: true }) }, 'img', { position: 'bottom', width: 400 });
        s = restoreDefaults(s, 'img');
        const [p, a] = marksOf(s, 'img');
        expect(p).toMatchObject({ x: 0.1, y: 0.2, text: 'a', order: 1, color: defaultAnnotationStyles.pointColor, size: 15 });
        expect(a).toMatchObject({ text: 'b', color: '#1f8b4c', lineStyle: 'solid', lineWidth: 2, headSize: 18 });
        expect(marksOf(s, 'other')[0].size).toBe(40);
        expect([s.position, s.widths, s.leaderConfig.showLeaders]).toEqual(['right', {}, false]);
    });
    it('lists only annotated images, in library order', () => {
        const images = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
        expect(annotatedImages(images, { c: [1], a: [1], b: [] }).map((i) => i.id)).toEqual(['a', 'c']);
    });
});
describe('stored leader configuration', () => {
    it.each([
        ['missing', undefined, {}],
        ['the documented example', { listTitle: '   ', showOrder: 'yes', leaderWidth: 4 }, { listTitle: '批注清单', showOrder: true, leaderWidth: 4 }],
        ['a huge gap', { leaderGap: 1e6, leaderOpacity: 1, badgeSize: -3, leaderWidth: Infinity }, { leaderGap: 100, leaderOpacity: 10, badgeSize: 10, leaderWidth: 2 }],
        ['an unknown style', { leaderStyle: 'zigzag' }, { leaderStyle: 'solid' }],
        ['a kept style', { leaderStyle: 'dotted', showLeaders: true }, { leaderStyle: 'dotted', showLeaders: true }],
        ['a long title', { listTitle: '标'.repeat(200) }, { listTitle: '标'.repeat(12) }],
        ['emoji in the title', { listTitle: '😀'.repeat(13) }, { listTitle: '😀'.repeat(12) }],
        ['an array', [1, 2], {}],
    ])('%s', (_name, raw, expected) => {
        expect(readLeaderConfig(raw)).toEqual({ ...readLeaderConfig(undefined), ...expected });
    });
});
describe('numeric fields', () => {
    it.each([
        ['  42 ', 100, 42],
        ['1', 2000, 1],
        ['3000', 2000, 2000],
        ['12.6', 100, 13],
        ['', 100, null],
        ['abc', 100, null],
    ])('typing %j (max %d) applies %s', (text, max, expected) => {
        expect(typedValue(text, max)).toBe(expected);
    });
    it.each([
        ['1', 160, 2000, 300, 160],
        ['', 160, 2000, 300, 300],
        ['x', 10, 100, 15, 15],
        ['99.5', 10, 100, 15, 100],
        ['55', 10, 100, 15, 55],
    ])('leaving %j in [%d, %d] (fallback %d) stores %d', (text, min, max, fallback, expected) => {
        expect(committedValue(text, min, max, fallback)).toBe(expected);
    });
});
describe('editing rules', () => {
    const list = [
        { id: 'p1', order: 1, type: 'point', color: '#000001', text: 'a', x: 0, y: 0, size: 20 },
        { id: 'p2', order: 2, type: 'point', color: '#000002', text: 'b', x: 0, y: 0, size: 30 },
        { id: 'b1', order: 3, type: 'box', color: '#000003', text: 'c', x: 0, y: 0, width: 0.1, height: 0.1, lineWidth: 2, lineStyle: 'dashed' },
        { id: 'b2', order: 4, type: 'box', color: '#000004', text: 'd', x: 0, y: 0, width: 0.1, height: 0.1, lineWidth: 3, lineStyle: 'dashed' },
        { id: 'a1', order: 5, type: 'arrow', color: '#000005', text: 'e', x: 0, y: 0, width: 0.1, height: 0.1, lineWidth: 2, headSize: 18 },
        { id: 'a2', order: 6, type: 'arrow', color: '#000006', text: 'f', x: 0, y: 0, width: 0.1, height: 0.1, lineWidth: 4, headSize: 30 },
    ];
    const s0 = { ...defaultAnnotationStyles };
    const on = (k) => ({ ...noSync, [k]: true });
    // edit of the first mark of a type; which marks change; which new-mark style changes
    it.each([
        ['point size alone', 'p1', { field: 'size', value: 50 }, null, ['p1'], {}],
        ['point size for all', 'p1', { field: 'size', value: 50 }, 'pointSize', ['p1', 'p2'], { pointSize: 50 }],
        ['point colour alone', 'p1', { field: 'color', value: '#abcdef' }, null, ['p1'], {}],
        ['point colour for all', 'p1', { field: 'color', value: '#abcdef' }, 'pointColor', ['p1', 'p2'], { pointColor: '#abcdef' }],
        ['box width alone still sets new boxes', 'b1', { field: 'lineWidth', value: 7 }, null, ['b1'], { boxLineWidth: 7 }],
        ['box width for all', 'b1', { field: 'lineWidth', value: 7 }, 'boxWidth', ['b1', 'b2'], { boxLineWidth: 7 }],
        ['box colour for all', 'b1', { field: 'color', value: '#abcdef' }, 'boxColor', ['b1', 'b2'], { boxColor: '#abcdef' }],
        ['a point check leaves boxes', 'b1', { field: 'color', value: '#abcdef' }, 'pointColor', ['b1'], {}],
        ['arrow head alone still sets new arrows', 'a1', { field: 'headSize', value: 60 }, null, ['a1'], { arrowHeadSize: 60 }],
        ['arrow head for all', 'a1', { field: 'headSize', value: 60 }, 'arrowHead', ['a1', 'a2'], { arrowHeadSize: 60 }],
        ['arrow width with head checked', 'a1', { field: 'lineWidth', value: 6 }, 'arrowHead', ['a1'], { arrowLineWidth: 6 }],
        ['line style is never shared', 'b1', { field: 'lineStyle', value: 'wavy' }, 'boxWidth', ['b1'], {}],
        ['text is never shared', 'p1', { field: 'text', value: 'x' }, 'pointColor', ['p1'], {}],
        ['label side is never shared', 'a1', { field: 'labelSide', value: 'top' }, 'arrowColor', ['a1'], {}],
        ['a size on a box changes nothing', 'b1', { field: 'size', value: 50 }, 'pointSize', [], {}],
    ])('%s', (_name, id, edit, key, changed, style) => {
        const r = applyEdit(list, s0, id, edit, key ? on(key) : noSync);
        const changedIds = r.marks.filter((m, i) => JSON.stringify(m) !== JSON.stringify(list[i])).map((m) => m.id);
        expect(changedIds).toEqual(changed);
        expect(r.lastStyle).toEqual({ ...s0, ...style });
    });
    it.each([
        ['pointSize', 'p2', { size: 30 }, { pointSize: 30 }],
        ['boxWidth', 'b2', { lineWidth: 3 }, { boxLineWidth: 3 }],
        ['arrowColor', 'a2', { color: '#000006' }, { arrowColor: '#000006' }],
        ['arrowHead', 'a2', { headSize: 30 }, { arrowHeadSize: 30 }],
    ])('checking %s gives every mark of the type the value of %s', (key, id, value, style) => {
        const r = applySyncCheck(list, s0, id, key, noSync);
        const type = list.find((m) => m.id === id)?.type;
        for (const m of r.marks.filter((m) => m.type === type))
            expect(m).toMatchObject(value);
        expect(r.lastStyle).toEqual({ ...s0, ...style });
    });
});
