// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { applyOp, defaultConnectorStyle } from '../model';
import { fromMinimap, minimapMapping, minimapShown, toMinimap } from './minimap';
import { connectorView, dimensionStrokePatch, directionPatch, gridLeft, gridTyped, shapeFillPatch, sliderLeft, sliderTyped, spinnerValue, strokeLeft } from './panels';
import { el, testBoard } from './testBoard';
const board = testBoard();
describe('panel rules', () => {
    it.each([
        { name: 'no stroke: a red 1 px outline appears', stroke: { strokeWidth: 0, strokeColor: 'transparent' }, patch: { fillColor: 'transparent', strokeWidth: 1, strokeColor: '#ff0000' } },
        { name: 'a stroke of its own is kept', stroke: { strokeWidth: 3, strokeColor: '#00ff00' }, patch: { fillColor: 'transparent' } },
        { name: 'a width without a colour gets the colour only', stroke: { strokeWidth: 3, strokeColor: 'transparent' }, patch: { fillColor: 'transparent', strokeColor: '#ff0000' } },
    ])('a shape’s fill set to none — $name', ({ stroke, patch }) => {
        expect(shapeFillPatch({ ...el(board, 'r1'), ...stroke }, 'transparent')).toEqual(patch);
    });
    it('a dimension’s line colour recolours a label background still at its default only', () => {
        const dim = el(board, 'dim');
        expect(dimensionStrokePatch(dim, '#123456')).toEqual({ strokeColor: '#123456', labelFill: '#123456' });
        expect(dimensionStrokePatch({ ...dim, labelFill: '#ffee00' }, '#123456')).toEqual({ strokeColor: '#123456' });
    });
    it.each([
        { name: 'a one-line box becomes as tall as its characters', h: 40, content: 'hello', to: 'vertical', patch: { direction: 'vertical', h: 5 * 1.3 * 24 } },
        { name: 'at most 12 characters tall, line breaks not counted', h: 40, content: 'abcdefg\nhijklmnop', to: 'vertical', patch: { direction: 'vertical', h: 12 * 1.3 * 24 } },
        { name: 'an empty text counts one character', h: 40, content: '', to: 'vertical', patch: { direction: 'vertical', h: 1.3 * 24 } },
        { name: 'three lines tall already: direction only', h: 3 * 1.3 * 24, content: 'hello', to: 'vertical', patch: { direction: 'vertical' } },
        { name: 'the same direction: nothing', h: 40, content: 'hello', to: 'horizontal', patch: null },
    ])('switching direction — $name', ({ h, content, to, patch }) => {
        expect(directionPatch({ ...el(board, 'txt'), h, content }, to)).toEqual(patch);
    });
    it.each([
        { text: '250', typed: 200, left: 200 },
        { text: '-7.6', typed: -8, left: 0 },
        { text: '12.5', typed: 13, left: 13 },
        { text: 'abc', typed: null, left: 42 },
        { text: '', typed: null, left: 42 },
    ])('a 0..200 slider field given "$text"', ({ text, typed, left }) => {
        expect(sliderTyped(text, 200)).toBe(typed);
        expect(sliderLeft(text, 0, 200, 42)).toBe(left);
    });
    it.each([
        { text: '1', grid: 2, stroke: 1, typedGrid: 1 },
        { text: '500', grid: 200, stroke: 10, typedGrid: 200 },
        { text: 'x', grid: 20, stroke: 2, typedGrid: null },
    ])('toolbar fields given "$text"', ({ text, grid, stroke, typedGrid }) => {
        expect(gridLeft(text)).toBe(grid);
        expect(strokeLeft(text)).toBe(stroke);
        expect(gridTyped(text)).toBe(typedGrid);
    });
    it('the font size spinner reads a whole number within its range', () => {
        expect([spinnerValue('33.6', 6, 500), spinnerValue('2', 6, 500), spinnerValue('48px', 6, 500), spinnerValue('big', 6, 500)]).toEqual([34, 6, 48, null]);
    });
    it('a connector shows the source’s stroke while following it, and its own style when detached', () => {
        const stroked = applyOp(board, { type: 'updateElement', id: 'r1', patch: { strokeWidth: 2, strokeColor: '#aa0000' } });
        const c = stroked.connectors[0];
        const global = { ...defaultConnectorStyle, strokeColor: '#00aa00' };
        expect(connectorView(stroked, c, global)).toMatchObject({ detached: false, follow: true, sourceColor: '#aa0000', shownColor: '#aa0000', origin: '自由连线' });
        const own = { ...c, styleDetached: true, strokeColor: '#0000aa', followSourceStroke: false };
        expect(connectorView(stroked, own, global)).toMatchObject({ detached: true, follow: false, shownColor: '#0000aa', style: { strokeColor: '#0000aa' } });
        const fromMark = { ...c, from: { type: 'annotation', imageElementId: 'img', annotationId: 'm2' } };
        expect(connectorView(stroked, fromMark, global)).toMatchObject({ origin: '标注 2', sourceColor: null, shownColor: '#00aa00' });
    });
});
describe('minimap', () => {
    const content = { x: 0, y: 0, w: 1000, h: 500 };
    it('hides when everything fits with 24 screen pixels to spare and shows when an element leaves the view', () => {
        const view = { ox: -30, oy: -30, zoom: 1 };
        expect(minimapShown(content, view, 1100, 600)).toBe(false);
        expect(minimapShown(content, view, 1000, 600)).toBe(true);
        expect(minimapShown(null, view, 1000, 600)).toBe(false);
    });
    it('maps the world into the 160 × 100 area, centred', () => {
        const m = minimapMapping(content, { x: 0, y: 0, w: 500, h: 250 });
        expect(m.u).toBeCloseTo(0.16, 12);
        expect(toMinimap(m, 0, 0)).toEqual({ x: 8, y: 8 + (100 - 80) / 2 });
        expect(toMinimap(m, 1000, 500)).toEqual({ x: 168, y: 98 });
    });
    it('a click maps back to the board point drawn there', () => {
        fc.assert(fc.property(fc.record({ x: fc.double({ min: -1e4, max: 1e4, noNaN: true }), y: fc.double({ min: -1e4, max: 1e4, noNaN: true }), w: fc.double({ min: 0, max: 1e4, noNaN: true }), h: fc.double({ min: 0, max: 1e4, noNaN: true }) }), fc.double({ min: 0, max: 176, noNaN: true }), fc.double({ min: 0, max: 116, noNaN: true }), (c, cx, cy) => {
            const m = minimapMapping(c, { x: 0, y: 0, w: 800, h: 600 });
            const p = fromMinimap(m, cx, cy);
            const back = toMinimap(m, p.x, p.y);
            expect(back.x).toBeCloseTo(cx, 6);
            expect(back.y).toBeCloseTo(cy, 6);
        }));
    });
});
