// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultLineStyle } from '../model/records';
import { board, connector, fakeText, image, recordingContext, shape, text } from '../testing/fixtures';
import { connectorColor, renderFreeCanvas } from './renderFreeCanvas';
const layout = fakeText();
const picture = { source: {}, width: 400, height: 200 };
const base = (extra = {}) => ({ scale: 1, ox: -500, oy: -500, vpW: 4000, vpH: 4000, imgCache: new Map([['blob:b', picture]]), text: layout, ...extra });
const firstIndex = (log, prefix) => log.findIndex((l) => l.startsWith(prefix));
const indices = (log, prefix) => log.flatMap((l, i) => (l.startsWith(prefix) ? [i] : []));
describe('renderFreeCanvas', () => {
    it('draws element connectors, then elements by z (board order on ties), then mark connectors, then the selection', () => {
        const b = image('b', { x: 300, annotations: [{ id: 'm', kind: 'point', x: 0.5, y: 0.5, strokeWidth: 2, strokeDash: 'solid' }] });
        const doc = board([shape('a', { shapeKind: 'circle', z: 2 }), b, text('c', 'hello', { x: 600, z: 1 })], [
            connector('c1', 'a', 'b'),
            { ...connector('c2', 'b', 'a'), from: { type: 'annotation', imageElementId: 'b', annotationId: 'm' } },
        ]);
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, doc, base({ selectId: 'a' }));
        const [under, over] = indices(log, 'bezierCurveTo');
        const order = [under, firstIndex(log, 'drawImage'), firstIndex(log, 'fillText(hello'), firstIndex(log, 'ellipse'), over, firstIndex(log, 'strokeRect')];
        expect(order.every((i) => i !== undefined && i >= 0)).toBe(true);
        expect([...order].sort((x, y) => x - y)).toEqual(order);
    });
    it.each([
        ['everything', {}, { rect: true, text: true }],
        ['a region that meets only the shape', { region: { x: -10, y: -10, w: 200, h: 100 } }, { rect: true, text: false }],
        ['the text being edited', { editingId: 't' }, { rect: true, text: false }],
        ['the shape excluded (drawn by a gesture)', { exclude: new Set(['s']) }, { rect: false, text: true }],
        ['only the text', { only: new Set(['t']) }, { rect: false, text: true }],
    ])('leaves out what it is told to: %s', (_name, opts, seen) => {
        const doc = board([shape('s'), text('t', 'far', { x: 1000 })]);
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, doc, base(opts));
        expect(log.includes('rect(-50,-25,100,50)')).toBe(seen.rect);
        expect(log.some((l) => l.startsWith('fillText(far'))).toBe(seen.text);
    });
    it.each([
        ['a point mark keeps its screen size: radius 6 / uiDiv', 4, 'arc(0,0,1.5,0,6.28)'],
        ['exports draw it at board size', 1, 'arc(0,0,6,0,6.28)'],
    ])('%s', (_name, uiDiv, call) => {
        const img = image('b', { annotations: [{ id: 'm', kind: 'point', x: 0.5, y: 0.5, strokeWidth: 2, strokeDash: 'solid' }] });
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, board([img]), base({ uiDiv }));
        expect(log).toContain(call);
    });
    it('draws a dotted line as 0.1 dashes with round caps', () => {
        const line = { ...shape('l'), kind: 'line', h: 0, ...defaultLineStyle, strokeDash: 'dotted', strokeWidth: 3 };
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, board([line]), base());
        const dash = log.indexOf('setLineDash([0.1 6])');
        expect(dash).toBeGreaterThan(-1);
        expect(log.lastIndexOf('lineCap=round', log.indexOf('stroke()', dash))).toBeGreaterThan(-1);
    });
    it('gives a text box with a large radius, a background and a stroke a capsule shape', () => {
        const t = text('t', 'x', { w: 120, h: 40, borderRadius: 90, bgColor: '#ffee00', strokeWidth: 2, strokeColor: '#111111' });
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, board([t]), base());
        const arcs = log.filter((l) => l.startsWith('arcTo('));
        expect(arcs.length).toBe(8);
        expect(arcs.every((l) => l.endsWith(',20)'))).toBe(true);
    });
    it('paints an unusable stored colour as nothing rather than failing the drawing', () => {
        const { ctx, log } = recordingContext();
        renderFreeCanvas(ctx, board([shape('s', { fillColor: 'url(javascript:1)' }), text('t', 'ok', { x: 300 })]), base());
        expect(log).not.toContain('fillStyle=url(javascript:1)');
        expect(log.some((l) => l.startsWith('fillText(ok'))).toBe(true);
    });
});
describe('connectorColor', () => {
    const red = image('src', { strokeWidth: 3, strokeColor: '#ff0000' });
    it.each([
        ['follows the source image stroke by default', undefined, undefined, '#ff0000'],
        ['its own flag off: its own colour', false, undefined, '#185FA5'],
        ['the board flag off, no own flag: its own colour', undefined, false, '#185FA5'],
        ['its own flag on beats the board flag off', true, false, '#ff0000'],
    ])('%s', (_name, own, boardFlag, colour) => {
        const c = connector('c', 'src', 'dst', own === undefined ? {} : { followSourceStroke: own });
        const doc = { ...board([red, shape('dst', { x: 500 })], [c]), ...(boardFlag === undefined ? {} : { followSourceStroke: boardFlag }) };
        expect(connectorColor(doc, c)).toBe(colour);
    });
});
