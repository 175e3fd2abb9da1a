import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../../common/storage';
import { defaultWatermarkConfig, MAX_WATERMARK_LAYERS } from '../layers';
import { memoryArea } from '../testing/memoryArea';
import { initialWatermarkState, reduceWatermarkPage } from './pageState';
beforeEach(() => setStorageArea(memoryArea()));
afterEach(() => setStorageArea(undefined));
const layer = (id, extra = {}) => ({ ...defaultWatermarkConfig, id, visible: true, ...extra });
/** Three layers, bottom to top a, b, c, with b active and distinct positions so a swap shows. */
function threeLayers() {
    const start = initialWatermarkState();
    return {
        ...start,
        ownSelection: 'img-1',
        stack: { layers: [layer('a', { position: 'top-left' }), layer('b', { position: 'center', name: 'logo' }), layer('c', { position: 'bottom-right' })], activeLayerId: 'b' },
    };
}
const run = (state, ...actions) => actions.reduce(reduceWatermarkPage, state);
const ids = (s) => s.stack.layers.map((l) => l.id);
describe('reduceWatermarkPage', () => {
    it.each([
        ['removing the active layer makes the top remaining layer active', [{ type: 'removeLayer', id: 'b' }], ['a', 'c'], 'c'],
        ['removing the top active layer makes the new top active', [{ type: 'selectLayer', id: 'c' }, { type: 'removeLayer', id: 'c' }], ['a', 'b'], 'b'],
        ['removing another layer keeps the active one', [{ type: 'removeLayer', id: 'a' }], ['b', 'c'], 'b'],
        ['moving the top row to the bottom reorders and keeps the active one', [{ type: 'moveLayerRow', fromRow: 0, toRow: 2 }], ['c', 'a', 'b'], 'b'],
        ['a stored single layer replaces the stack', [{ type: 'replaceLayers', stored: { ...defaultWatermarkConfig, id: 'p', visible: true } }], ['p'], 'p'],
        ['a layer reset leaves one layer, the selection kept', [{ type: 'resetLayers' }], ['?'], '?'],
    ])('%s', (_name, actions, layerIds, active) => {
        const next = run(threeLayers(), ...actions);
        const fresh = (id) => (id === '?' ? next.stack.layers[0].id : id);
        expect(ids(next)).toEqual(layerIds.map(fresh));
        expect(next.stack.activeLayerId).toBe(fresh(active));
        expect(next.ownSelection).toBe('img-1');
    });
    it.each([
        ['selecting an unknown layer', { type: 'selectLayer', id: 'zz' }],
        ['selecting the active layer', { type: 'selectLayer', id: 'b' }],
        ['patching a layer with the values it holds', { type: 'patchLayer', id: 'a', change: { position: 'top-left' } }],
        ['patching an unknown layer', { type: 'patchLayer', id: 'zz', change: { opacity: 0.1 } }],
        ['patching the active layer with what it holds', { type: 'patchActiveLayer', change: { position: 'center' } }],
        ['removing an unknown layer', { type: 'removeLayer', id: 'zz' }],
        ['garbage as a stored stack', { type: 'replaceLayers', stored: { layers: 'no' } }],
        ['selecting the image already selected', { type: 'selectImage', id: 'img-1' }],
        ['setting a processing field to its value', { type: 'processing/set', field: 'customSuffix', value: '' }],
    ])('%s hands back the same state, so nothing redraws', (_name, action) => {
        const s = threeLayers();
        expect(reduceWatermarkPage(s, action)).toBe(s);
    });
    it('patching the active layer merges the change and keeps its id, name and visibility', () => {
        const next = run(threeLayers(), { type: 'patchActiveLayer', change: { opacity: 0.3, text: 'new' } });
        expect(next.stack.layers[1]).toMatchObject({ id: 'b', name: 'logo', visible: true, opacity: 0.3, text: 'new', position: 'center' });
    });
    it('a processing action leaves the layers and the selection as they were', () => {
        const s = threeLayers();
        const next = run(s, { type: 'processing/set', field: 'outputFolder', value: '/out' }, { type: 'processing/stats', stats: { completed: 1, processing: 1, failed: 0, total: 4 } });
        expect(next.stack).toBe(s.stack);
        expect(next.processing).toMatchObject({ outputFolder: '/out', hasProcessedImages: true, processingProgress: 25 });
    });
    it('the page reset puts back the selection, one default layer and fresh processing options', () => {
        const s = run(threeLayers(), { type: 'processing/set', field: 'processingOptions', value: (o) => ({ ...o, quality: 0.5 }) }, { type: 'processing/start' });
        const next = reduceWatermarkPage(s, { type: 'resetPage' });
        expect(next.ownSelection).toBeNull();
        expect(next.stack.layers).toHaveLength(1);
        expect(next.stack.layers[0]).toMatchObject({ ...defaultWatermarkConfig, visible: true });
        expect(next.processing).toEqual(initialWatermarkState().processing);
        expect(next.processing.processingOptions).not.toBe(s.processing.processingOptions);
    });
});
describe('any run of layer actions', () => {
    const layerAction = (pick) => fc.oneof(pick.map((id) => ({ type: 'selectLayer', id })), pick.map((id) => ({ type: 'removeLayer', id })), pick.map((id) => ({ type: 'toggleLayerVisible', id })), fc.option(pick, { nil: undefined }).map((id) => ({ type: 'duplicateLayer', id })), fc.constantFrom('text', 'image', 'infoCard').map((layerType) => ({ type: 'addLayer', layerType })), fc.tuple(fc.integer({ min: -1, max: 11 }), fc.integer({ min: -1, max: 11 })).map(([fromRow, toRow]) => ({ type: 'moveLayerRow', fromRow, toRow })), fc.double({ min: 0, max: 1, noNaN: true }).map((opacity) => ({ type: 'patchActiveLayer', change: { opacity } })), fc.constant({ type: 'pasteLayer', layer: layer('clip', { position: 'tile' }) }));
    // Deleting the only visible layer is allowed (the rest stay hidden); only hiding it is refused.
    it('keeps one to ten layers with unique ids, one of them active, and never hides the last visible one', () => {
        // Actions name layers by their row at the time they run, so removes and selections hit real layers.
        const script = fc.array(fc.tuple(layerAction(fc.constant('@')), fc.nat(12)), { maxLength: 40 });
        fc.assert(fc.property(script, (steps) => {
            let s = threeLayers();
            for (const [action, row] of steps) {
                const target = s.stack.layers[row % s.stack.layers.length].id;
                const resolved = 'id' in action && action.id === '@' ? { ...action, id: row === 12 ? 'gone' : target } : action;
                const visibleBefore = s.stack.layers.filter((l) => l.visible).length;
                s = reduceWatermarkPage(s, resolved);
                const list = ids(s);
                expect(list.length).toBeGreaterThanOrEqual(1);
                expect(list.length).toBeLessThanOrEqual(MAX_WATERMARK_LAYERS);
                expect(new Set(list).size).toBe(list.length);
                expect(list).toContain(s.stack.activeLayerId);
                if (resolved.type === 'toggleLayerVisible' && visibleBefore > 0)
                    expect(s.stack.layers.some((l) => l.visible)).toBe(true);
            }
        }));
    });
});
