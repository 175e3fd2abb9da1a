// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { connectorLabelBox, handleAt, hitTestConnector, hitTestConnectorLabel, hitTestMark, lineEndHit, resolveConnectorEnds, sideAnchorPoint } from './connectors';
import { applyOp } from './ops';
import { defaultConnectorStyle, emptyDoc } from './records';
const tenEach = (text) => [...text].length * 10;
function board() {
    let d = emptyDoc();
    d = applyOp(d, { type: 'addShape', id: 'a', shapeKind: 'rect', cx: 50, cy: 50, w: 100, h: 100 });
    d = applyOp(d, { type: 'addShape', id: 'b', shapeKind: 'rect', cx: 450, cy: 50, w: 100, h: 100 });
    d = applyOp(d, { type: 'addImage', id: 'img', picture: { src: 'blob:i', imageId: 'i', naturalW: 200, naturalH: 100 }, at: { x: 100, y: 400 } });
    d = applyOp(d, { type: 'updateElement', id: 'img', patch: { rotation: 90 } });
    d = applyOp(d, { type: 'addAnnotation', elementId: 'img', id: 'box', kind: 'box', x: 0.5, y: 0.5, size: { w: 0.5, h: 0.1 } });
    d = applyOp(d, { type: 'addLine', id: 'l', a: { x: 0, y: 700 }, b: { x: 100, y: 700 } });
    const con = (id, tension, label) => ({
        id,
        from: { type: 'element', elementId: 'a', side: 'right' },
        to: { type: 'element', elementId: 'b', side: 'left' },
        ...defaultConnectorStyle,
        curveTension: tension,
        ...(label ? { labelOverride: label } : {}),
    });
    // Hubs put both connectors on one path.
    const hubs = [
        { elementId: 'a', side: 'right', t: 0.5, dir: 'out' },
        { elementId: 'b', side: 'left', t: 0.5, dir: 'in' },
    ];
    return { ...d, connectors: [con('c1', 0, 'ab'), con('c2', 0)], hubs };
}
const labelEdge = (d, out) => {
    const box = connectorLabelBox(d, d.connectors[0], false, false, tenEach);
    return { x: box.cx + box.w / 2 + out, y: box.cy };
};
const el = (d, id) => d.elements.find((e) => e.id === id);
describe('hit tests', () => {
    const d = board();
    it.each([
        ['a line end within r, the nearer end winning', () => lineEndHit({ x: 3, y: 700 }, el(d, 'l'), 5), 'p0'],
        ['the far end', () => lineEndHit({ x: 99, y: 702 }, el(d, 'l'), 5), 'p1'],
        ['no end beyond r', () => lineEndHit({ x: 50, y: 700 }, el(d, 'l'), 5), null],
        ['the rotate handle at the top-left corner', () => handleAt({ x: 2, y: 2 }, el(d, 'a')), 'rotate'],
        ['the resize handle at the bottom-right corner', () => handleAt({ x: 98, y: 103 }, el(d, 'a')), 'se'],
        // The image is turned 90°: its 0.5-wide box mark stands upright on the board.
        ['a box mark in the turned image’s frame', () => hitTestMark(d, { x: 100, y: 400 - 0.25 * 270 + 5 }, 1), { imageId: 'img', markId: 'box' }],
        ['outside the turned mark', () => hitTestMark(d, { x: 100 + 0.25 * 270, y: 400 }, 1), null],
        ['coinciding connectors: the later one wins', () => hitTestConnector(d, { x: 250, y: 52 }, 1, false), 'c2'],
        ['nothing far from every curve', () => hitTestConnector(d, { x: 250, y: 90 }, 1, false), null],
        ['a label grown by 4 screen pixels', () => hitTestConnectorLabel(d, labelEdge(d, 3), 1, false, false, tenEach), 'c1'],
        ['beyond the grown label', () => hitTestConnectorLabel(d, labelEdge(d, 5), 1, false, false, tenEach), null],
        ['the label’s growth shrinks on screen when zoomed in', () => hitTestConnectorLabel(d, labelEdge(d, 3), 2, false, false, tenEach), null],
    ])('%s', (_, run, want) => {
        expect(run()).toEqual(want);
    });
    it('follows the nearest sides with smart connecting and the stored sides without it', () => {
        const moved = applyOp(board(), { type: 'updateElement', id: 'b', patch: { x: 0, y: 300 } });
        const c = moved.connectors[1];
        expect(resolveConnectorEnds(moved, c, true)).toMatchObject({ fromSide: 'bottom', toSide: 'top', from: { x: 50, y: 100 }, to: { x: 50, y: 300 } });
        expect(resolveConnectorEnds(moved, c, false)).toMatchObject({ fromSide: 'right', toSide: 'left' });
    });
    it('puts triangle ends on its slanted edges', () => {
        const tri = { ...el(board(), 'a'), shapeKind: 'triangle' };
        const near = (p, q) => expect(Math.hypot(p.x - q.x, p.y - q.y)).toBeLessThan(1e-9);
        near(sideAnchorPoint(tri, 'left', 0.5), { x: 25, y: 50 });
        near(sideAnchorPoint(tri, 'right', 1), { x: 100, y: 100 });
        near(sideAnchorPoint(tri, 'bottom'), { x: 50, y: 100 });
    });
});
