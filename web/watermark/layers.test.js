import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../common/storage';
import { addLayer, createLayerStack, defaultWatermarkConfig, duplicateLayerById, layerDisplayLabel, makeLayerId, moveLayerRow, normalizeLayer, normalizeLayerStack, pasteLayer, removeLayerById, replaceLayers, setActiveLayerConfig, setActiveLayerId, stripStackForPreset, toggleVisibleById, updateLayerConfig, } from './layers';
import { memoryArea } from './testing/memoryArea';
beforeEach(() => setStorageArea(memoryArea()));
afterEach(() => setStorageArea(undefined));
const layer = (id, extra = {}) => ({
    ...defaultWatermarkConfig,
    id,
    visible: true,
    ...extra,
});
const stackOf = (...layers) => ({ layers, activeLayerId: layers[0].id });
const ids = (s) => s.layers.map((l) => l.id);
const tenLayers = () => stackOf(...Array.from({ length: 10 }, (_, i) => layer(`L${i}`)));
it('makeLayerId counts up in base 36 after the time', () => {
    const a = makeLayerId();
    const b = makeLayerId();
    expect(a).toMatch(/^wml-[0-9a-z]+-[0-9a-z]+$/);
    expect(parseInt(b.split('-')[2], 36)).toBe(parseInt(a.split('-')[2], 36) + 1);
});
describe('layerDisplayLabel', () => {
    it.each([
        ['trimmed name first', { name: '  Logo  ', text: 'x' }, 'Logo'],
        ['text with white space runs folded', { text: ' a \n\t b ' }, 'a b'],
        ['text cut at 14 characters', { text: '一二三四五六七八九十一二三四五' }, '一二三四五六七八九十一二三四…'],
        // A cut by UTF-16 units would split the 14th emoji in half.
        ['cut by code points, never inside an emoji', { text: '😀'.repeat(15) }, `${'😀'.repeat(14)}…`],
        ['empty text', { text: ' \n ' }, '空文字'],
        ['image file name', { type: 'image', blackWatermarkFileName: 'b.png' }, 'b.png'],
        ['image without file', { type: 'image' }, '未选择图片'],
        ['card template name', { type: 'infoCard', infoCard: { template: 'shipping' } }, '工作打卡'],
    ])('%s', (_n, fields, label) => {
        expect(layerDisplayLabel(layer('x', fields))).toBe(label);
    });
});
describe('stack operations', () => {
    it('an operation that changes nothing returns the same record', () => {
        const s = stackOf(layer('a'), layer('b'));
        expect(setActiveLayerId(s, 'zz')).toBe(s);
        expect(setActiveLayerId(s, 'a')).toBe(s);
        expect(updateLayerConfig(s, 'b', { opacity: 0.5 })).toBe(s);
        expect(setActiveLayerConfig(s, (l) => ({ ...l }))).toBe(s);
        expect(moveLayerRow(s, 1, 1)).toBe(s);
        expect(moveLayerRow(s, 5, 0)).toBe(s);
    });
    it('setActiveLayerConfig keeps id, name and visibility', () => {
        const s = stackOf(layer('a', { name: 'mine', visible: false }), layer('b'));
        const next = setActiveLayerConfig(s, { ...defaultWatermarkConfig, text: 'new' });
        expect(next.layers[0]).toMatchObject({ id: 'a', name: 'mine', visible: false, text: 'new' });
    });
    it.each([
        ['text', 'center'],
        ['image', 'center'],
        ['infoCard', 'bottom-left'],
    ])('addLayer %s copies the active layer at %s, on top and active', (type, position) => {
        const s = stackOf(layer('a', { position: 'custom', customX: 0.1, customY: 0.2, opacity: 0.7 }));
        const next = addLayer(s, type);
        const added = next.layers[1];
        expect(added).toMatchObject({ type, position, opacity: 0.7, visible: true });
        expect(added.customX).toBeUndefined();
        expect(added.name).toBeUndefined();
        expect(next.activeLayerId).toBe(added.id);
        expect(added.infoCard?.template === 'general').toBe(type === 'infoCard');
    });
    it('at ten layers adding, duplicating and pasting change nothing', () => {
        const s = tenLayers();
        expect(addLayer(s, 'text')).toBe(s);
        expect(duplicateLayerById(s)).toBe(s);
        expect(pasteLayer(s, layer('p'))).toBe(s);
    });
    it('duplicating takes the first free anchor of visible layers, else the centre', () => {
        const s = stackOf(layer('a', { position: 'top-left' }), layer('b', { position: 'top-right', visible: false }));
        const next = duplicateLayerById(s, 'a');
        expect(next.layers[2]).toMatchObject({ position: 'top-right', name: '@Kestrune（副本）' });
        const anchors = ['top-left', 'top-right', 'bottom-right', 'bottom-left', 'top-center', 'center', 'bottom-center', 'center-left', 'center-right'];
        const all = stackOf(...anchors.map((p, i) => layer(`x${i}`, { position: p })));
        expect(duplicateLayerById(all).layers[9].position).toBe('center');
    });
    it('a tile layer stays tile; an offset gives a clamped custom centre', () => {
        const s = stackOf(layer('t', { position: 'tile', customX: 0.3 }), layer('c', { position: 'custom', customX: 0.9, customY: 0.5 }));
        const tile = duplicateLayerById(s, 't', { nx: 0.3, ny: 0.3, dx: 0.1, dy: 0.1 }).layers[2];
        expect(tile.position).toBe('tile');
        expect(tile.customX).toBeUndefined();
        const moved = duplicateLayerById(s, 'c', { nx: 0.9, ny: 0.5, dx: 0.2, dy: -0.1 }).layers[2];
        expect(moved).toMatchObject({ position: 'custom', customX: 1, customY: 0.4 });
    });
    it('pasteLayer names the copy when a name is given', () => {
        const next = pasteLayer(stackOf(layer('a')), layer('p', { text: 'T' }), undefined, 'Pasted');
        expect(next.layers[1].name).toBe('Pasted');
        expect(next.layers[1].id).not.toBe('p');
    });
    it.each([
        ['the active layer: the top one becomes active', 'b', ['a', 'c'], 'c'],
        ['another layer: the active one stays', 'c', ['a', 'b'], 'b'],
    ])('removing %s', (_n, id, left, active) => {
        const s = { ...stackOf(layer('a'), layer('b'), layer('c')), activeLayerId: 'b' };
        const next = removeLayerById(s, id);
        expect(ids(next)).toEqual(left);
        expect(next.activeLayerId).toBe(active);
    });
    it('the last layer cannot be removed', () => {
        const s = stackOf(layer('a'));
        expect(removeLayerById(s, 'a')).toBe(s);
    });
    it('hiding is refused for the last visible layer but showing is always allowed', () => {
        const s = stackOf(layer('a'), layer('b', { visible: false }));
        expect(toggleVisibleById(s, 'a')).toBe(s);
        const shown = toggleVisibleById(s, 'b');
        expect(shown.layers[1].visible).toBe(true);
        expect(toggleVisibleById(shown, 'a').layers[0].visible).toBe(false);
    });
    it.each([
        // rows are top first: [d, c, b, a]
        [0, 3, ['d', 'a', 'b', 'c']],
        [3, 0, ['b', 'c', 'd', 'a']],
        [1, 2, ['a', 'c', 'b', 'd']],
        [0, 99, ['d', 'a', 'b', 'c']],
        [2, -4, ['a', 'c', 'd', 'b']],
    ])('moveLayerRow(%s, %s)', (from, to, order) => {
        const s = stackOf(layer('a'), layer('b'), layer('c'), layer('d'));
        expect(ids(moveLayerRow(s, from, to))).toEqual(order);
    });
});
describe('stored stacks', () => {
    it('an unknown active id makes the first stored layer active; absent visible is visible', () => {
        const s = createLayerStack();
        const next = replaceLayers(s, { layers: [{ type: 'text', id: 'k1' }, { type: 'image', id: 'k2', visible: false }], activeLayerId: 'gone' });
        expect(next.activeLayerId).toBe('k1');
        expect(next.layers.map((l) => l.visible)).toEqual([true, false]);
    });
    it.each([['not an object', 42], ['all layers invalid', { layers: [{ type: 'video' }, null] }], ['empty', { layers: [] }]])('garbage (%s) changes nothing', (_n, stored) => {
        const s = createLayerStack();
        expect(replaceLayers(s, stored)).toBe(s);
    });
    it('a single stored layer is accepted as a stack', () => {
        const next = replaceLayers(createLayerStack(), { type: 'text', text: 'solo', name: 7 });
        expect(next.layers).toHaveLength(1);
        expect(next.layers[0]).toMatchObject({ text: 'solo', visible: true });
        expect(next.layers[0].name).toBeUndefined();
        expect(next.layers[0].id).toMatch(/^wml-/);
    });
    it('numbers are forced into range, at most ten layers kept, duplicate ids renumbered', () => {
        const stored = {
            layers: Array.from({ length: 12 }, (_, i) => ({
                type: 'text',
                id: i < 2 ? 'same' : `id${i}`,
                opacity: 7,
                tileCols: 1e9,
                tileRows: -3,
                rotation: '90',
                horizontalSpacingPercent: 'NaN',
                shadowColor: 'blue',
                fontSizePercent: Infinity,
            })),
            activeLayerId: 'same',
        };
        const s = normalizeLayerStack(stored);
        expect(s.layers).toHaveLength(10);
        expect(new Set(ids(s)).size).toBe(10);
        expect(s.layers[0].id).toBe('same');
        expect(s.activeLayerId).toBe('same');
        expect(s.layers[3]).toMatchObject({ opacity: 1, tileCols: 50, tileRows: 0, rotation: 90, shadowColor: '#000000' });
        expect(s.layers[3].horizontalSpacingPercent).toBeUndefined();
        expect(s.layers[3].fontSizePercent).toBeUndefined();
    });
    it('invalid fills and card fields are dropped or cleaned', () => {
        const l = normalizeLayer({
            type: 'infoCard',
            textFill: { type: 'gradient', gradType: 'spiral', angle: 400, stops: [{ pos: 10, color: 'nope(' }] },
            infoCard: { template: 'food', lines: [{ id: 'rating', text: '4', label: '评分', kind: 'rating' }, { text: 'no id' }], opacity: 5 },
        });
        expect(l.textFill).toEqual({
            type: 'gradient',
            gradType: 'linear',
            angle: 360,
            stops: [
                { pos: 0, color: '#9aa0a6' },
                { pos: 100, color: '#9aa0a6' },
            ],
        });
        expect(l.infoCard?.lines).toHaveLength(1);
        expect(l.infoCard?.opacity).toBe(1);
    });
    it('a layer-set preset leaves out the uploaded pictures', () => {
        const s = stackOf(layer('a', { type: 'image', whiteWatermarkImage: 'data:w', blackWatermarkImage: 'data:b', whiteWatermarkFileName: 'w.png' }));
        const stripped = stripStackForPreset(s);
        expect(stripped.layers[0]).not.toHaveProperty('whiteWatermarkImage');
        expect(stripped.layers[0]).not.toHaveProperty('blackWatermarkImage');
        expect(stripped.layers[0].whiteWatermarkFileName).toBe('w.png');
        expect(s.layers[0].whiteWatermarkImage).toBe('data:w');
    });
});
