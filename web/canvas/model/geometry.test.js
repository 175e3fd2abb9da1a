// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { shape as fixtureShape } from '../testing/fixtures';
import { arrowHead, bezierPoint, connectorCurve, connectorControlPoints, connectorLabelBox, contentBounds, cornerAnchors, hitTestElement, nearestCurveParam, resolveConnectorEnds, } from './connectors';
import { boardToLocal, dimensionLabelGeometry, exportGeometry, fitView, labelBoxCorners, localToBoard, measureTextBlock, measureVerticalText, resizeFromHandle, rotatedBounds, rotationFromDrag, viewBoundsPadded, } from './geometry';
import { applyOp } from './ops';
import { defaultConnectorStyle, emptyDoc } from './records';
// Every character 10 wide, whatever the font: enough to tell real measures from guesses.
const tenEach = (text) => [...text].length * 10;
const shape = (extra = {}) => fixtureShape('s', extra);
const coord = fc.double({ min: -2000, max: 2000, noNaN: true });
const size = fc.double({ min: 1, max: 800, noNaN: true });
const angle = fc.double({ min: -720, max: 720, noNaN: true });
const boxed = fc.record({ x: coord, y: coord, w: size, h: size, rotation: angle }).map((r) => shape(r));
const close = (a, b, eps = 1e-6) => Math.abs(a.x - b.x) < eps && Math.abs(a.y - b.y) < eps;
describe('frames and hits', () => {
    it('maps board to local and back', () => {
        fc.assert(fc.property(boxed, coord, coord, (el, px, py) => {
            const l = boardToLocal(el, px, py);
            expect(close(localToBoard(el, l.x, l.y), { x: px, y: py }, 1e-6)).toBe(true);
        }));
    });
    it('hits a turned element exactly where its turned box is', () => {
        fc.assert(fc.property(boxed, fc.double({ min: -0.5, max: 1.5, noNaN: true }), fc.double({ min: -0.5, max: 1.5, noNaN: true }), (el, fx, fy) => {
            fc.pre(Math.min(fx, fy, 1 - fx, 1 - fy) < -1e-6 || Math.min(fx, fy, 1 - fx, 1 - fy) > 1e-6);
            const p = localToBoard(el, fx * el.w, fy * el.h);
            expect(hitTestElement(p, el, tenEach)).toBe(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1);
        }));
    });
    it('selects a 45° square by a visible corner outside its unturned box, and misses the empty corner of that box', () => {
        const sq = shape({ w: 100, h: 100, rotation: 45 });
        const tip = { x: 50, y: 50 - 50 * Math.SQRT2 + 2 }; // just inside the top tip
        expect(hitTestElement(tip, sq, tenEach)).toBe(true);
        expect(hitTestElement({ x: 2, y: 2 }, sq, tenEach)).toBe(false);
    });
    it('keeps the board top-left corner when resizing a turned element', () => {
        fc.assert(fc.property(boxed, coord, coord, (el, px, py) => {
            const before = localToBoard(el, 0, 0);
            const r = resizeFromHandle(el, { x: px, y: py });
            expect(r.w).toBeGreaterThanOrEqual(20);
            expect(close(localToBoard({ ...r, rotation: el.rotation }, 0, 0), before, 1e-6)).toBe(true);
        }));
    });
    it('keeps an image’s aspect and at least 20 wide', () => {
        const img = { ...shape({ w: 200, h: 100 }), kind: 'image' };
        expect(resizeFromHandle(img, { x: 5, y: 5 })).toEqual({ x: 0, y: 0, w: 20, h: 10 });
        expect(resizeFromHandle(img, { x: 100, y: 300 })).toEqual({ x: 0, y: 0, w: 600, h: 300 });
    });
    it.each([
        [170, 0, Math.PI / 6, false, 200],
        [44, 0, 0, true, 45],
        [43.7, 0, 0, true, 43.7],
        [0, 3, -3, false, (((-6 + 2 * Math.PI) * 180) / Math.PI)],
    ])('rotationFromDrag(%s, %s, %s, snap %s) = %s', (start, a0, a1, snap, want) => {
        expect(rotationFromDrag(start, a0, a1, snap)).toBeCloseTo(want, 9);
    });
});
describe('bounds, view and export', () => {
    it('pads the view around the elements, or gives the empty board', () => {
        expect(viewBoundsPadded([], tenEach)).toEqual({ x: 0, y: 0, w: 1080, h: 1080 });
        expect(viewBoundsPadded([shape()], tenEach)).toEqual({ x: -48, y: -48, w: 196, h: 146 });
        expect(contentBounds(emptyDoc(), { live: false, followCurve: false, measure: tenEach })).toEqual({ x: 0, y: 0, w: 1080, h: 1080 });
    });
    it.each([
        [{ x: 0, y: 0, w: 1000, h: 500 }, 10, undefined, undefined, { w: 1200, h: 600, scale: 1 }],
        [{ x: 0, y: 0, w: 1000, h: 500 }, 10, 600, undefined, { w: 600, h: 300, scale: 0.5 }],
        [{ x: 0, y: 0, w: 1000, h: 500 }, 20, undefined, undefined, { w: 1400, h: 700, scale: 1 }],
        [{ x: 0, y: 0, w: 1000, h: 500 }, -5, undefined, undefined, { w: 1000, h: 500, scale: 1 }],
        [{ x: 0, y: 0, w: 1000, h: 500 }, 0, undefined, 250, { w: 500, h: 250, scale: 0.5 }],
        [{ x: 5, y: 5, w: 0, h: 40 }, 10, 100, undefined, { w: 100, h: 4800, scale: 100 }],
    ])('exportGeometry(%o, %s %%, %s, %s)', (bounds, margin, w, h, want) => {
        expect(exportGeometry(bounds, margin, w, h)).toMatchObject(want);
    });
    it('gives finite export geometry for any non-negative bounds', () => {
        const nonNeg = fc.double({ min: 0, max: 1e6, noNaN: true });
        const req = fc.option(fc.double({ min: -10, max: 20000, noNaN: true }), { nil: undefined });
        fc.assert(fc.property(nonNeg, nonNeg, fc.double({ min: -50, max: 200, noNaN: true }), req, req, (w, h, margin, width, height) => {
            const g = exportGeometry({ x: 0, y: 0, w, h }, margin, width, height);
            for (const v of Object.values(g))
                expect(Number.isFinite(v)).toBe(true);
        }));
    });
    it('fits the view within 0.05 to 2', () => {
        expect(fitView({ x: 0, y: 0, w: 10, h: 10 }, 1000, 1000).zoom).toBe(2);
        expect(fitView({ x: 0, y: 0, w: 1e6, h: 10 }, 1000, 1000).zoom).toBe(0.05);
        expect(fitView({ x: 0, y: 0, w: 100, h: 100 }, 1000, 500)).toEqual({ ox: -200, oy: -75, zoom: 2 });
    });
    it('sizes dimension labels by their real measure', () => {
        const dim = {
            ...shape({ w: 200, h: 0 }),
            kind: 'dimension',
            labelText: '一百二十米',
            tickAngle: 0,
            tickMode: 'parallel',
            tickSize: 15,
            labelOffset: 0,
            strokeColor: '#e24b4a',
            strokeWidth: 1.5,
            fontSize: 60,
            labelFill: '#e24b4a',
            labelColor: '#ffffff',
        };
        const wide = (t, font) => [...t].length * Number(/(\d+)px/.exec(font)[1]);
        expect(dimensionLabelGeometry(dim, wide).w).toBeCloseTo(5 * 60 + 2 * 0.7 * 60);
        const b = rotatedBounds(dim, wide);
        expect(b.w).toBeGreaterThanOrEqual(5 * 60);
        expect(hitTestElement({ x: 100 + 160, y: 0 }, dim, wide)).toBe(true);
        expect(dimensionLabelGeometry({ ...dim, labelText: '   ' }, wide)).toBeNull();
        expect(dimensionLabelGeometry({ ...dim, fontSize: 0 }, wide)).toBeNull();
    });
});
describe('text measures', () => {
    it('keeps empty lines and wraps by the measure', () => {
        expect(measureTextBlock('ab\n\ncd', 20, 'x', false, 1000, false, tenEach)).toEqual({ lines: ['ab', '', 'cd'], height: 3 * 20 * 1.3 });
        expect(measureTextBlock('abcde', 20, 'x', false, 25, false, tenEach).lines).toEqual(['ab', 'cd', 'e']);
        expect(measureTextBlock('a', 20, 'x', false, 1, false, tenEach).lines).toEqual(['a']);
    });
    it('cuts vertical text into columns', () => {
        expect(measureVerticalText('abcde', 10, 26).columns).toEqual(['ab', 'cd', 'e']);
        expect(measureVerticalText('', 10, 26)).toEqual({ columns: [''], width: 13, height: 13 });
    });
});
const twoBoxes = (tension, label = '') => {
    let doc = emptyDoc();
    doc = applyOp(doc, { type: 'addShape', id: 'a', shapeKind: 'rect', cx: 0, cy: 0, w: 100, h: 100 });
    doc = applyOp(doc, { type: 'addShape', id: 'b', shapeKind: 'rect', cx: 400, cy: 0, w: 100, h: 100 });
    const con = {
        id: 'c',
        from: { type: 'element', elementId: 'a', side: 'right' },
        to: { type: 'element', elementId: 'b', side: 'left' },
        ...defaultConnectorStyle,
        curveTension: tension,
        labelOverride: label,
    };
    return { doc: { ...doc, connectors: [con] }, con };
};
describe('connectors', () => {
    it.each([
        [{ x: 0, y: 0 }, { x: 0.5, y: 0 }, 3, [{ x: 0, y: 0 }, { x: 0.5, y: 0 }]],
        [{ x: 0, y: 0 }, { x: 100, y: 0 }, 3, [{ x: 30, y: 45 }, { x: 70, y: 0 }]],
        [{ x: 0, y: 0 }, { x: 100, y: 0 }, -3, [{ x: 30, y: -45 }, { x: 70, y: 0 }]],
        [{ x: 0, y: 0 }, { x: 10, y: 0 }, 1, [{ x: 3, y: 15 }, { x: 7, y: 0 }]],
    ])('control points of %o → %o at tension %s', (a, b, t, want) => {
        const got = connectorControlPoints(a, b, t);
        got.forEach((p, i) => expect(close(p, want[i])).toBe(true));
    });
    it.each([
        [1, 6],
        [10, 24],
    ])('an arrow at stroke width %s is %s long, its tip on the outline while the curve starts half a stroke inside', (sw, len) => {
        const { doc, con } = twoBoxes(0);
        const g = connectorCurve(doc, { ...con, strokeWidth: sw }, false);
        expect(Math.hypot(g.toRaw.x - g.p1.x, g.toRaw.y - g.p1.y)).toBeCloseTo(len * Math.cos(Math.PI / 7) - sw / 2);
        expect(g.arrow).toBe(len);
    });
    it('spreads three connectors leaving one side at 1/4, 1/2, 3/4 without a hub, and meets at a hub', () => {
        const { doc, con } = twoBoxes(1);
        const three = { ...doc, connectors: ['c1', 'c2', 'c3'].map((id) => ({ ...con, id })) };
        expect(three.connectors.map((c) => resolveConnectorEnds(three, c, false).from.y)).toEqual([-25, 0, 25]);
        const hubbed = applyOp(three, { type: 'setHubPos', dir: 'out', elementId: 'a', side: 'right', t: 0.1 });
        expect(hubbed.connectors.map((c) => resolveConnectorEnds(hubbed, c, false).from.y)).toEqual([-40, -40, -40]);
    });
    it('leaves the far image anchors out of a corner’s offer', () => {
        const img = { ...shape({ w: 60, h: 60 }), kind: 'image' };
        expect(cornerAnchors(img, 'tl').map((a) => `${a.side}${a.t.toFixed(3)}`)).toEqual(['top0.167', 'top0.500', 'left0.167', 'left0.500']);
        expect(cornerAnchors(img, 'br').map((a) => `${a.side}${a.t.toFixed(3)}`)).toEqual(['bottom0.500', 'bottom0.833', 'right0.500', 'right0.833']);
    });
    it('finds the curve parameter nearest a point on the curve', () => {
        const { doc, con } = twoBoxes(2);
        const g = connectorCurve(doc, con, false);
        for (const t of [0, 0.13, 0.5, 0.77, 1])
            expect(nearestCurveParam(doc, con, false, bezierPoint(g.p0, g.c1, g.c2, g.p1, t))).toBeCloseTo(t, 2);
    });
    it('keeps every sampled point of each curve, head and label inside the export bounds', () => {
        fc.assert(fc.property(fc.double({ min: -3, max: 3, noNaN: true }), fc.double({ min: 0.5, max: 12, noNaN: true }), fc.double({ min: 0, max: 1, noNaN: true }), fc.boolean(), fc.boolean(), coord, coord, (tension, sw, labelT, live, follow, bx, by) => {
            const base = twoBoxes(tension, '一个很长的标签 label');
            const doc = applyOp(base.doc, { type: 'updateElement', id: 'b', patch: { x: bx, y: by, rotation: 30 } });
            const con = { ...base.con, strokeWidth: sw, labelT };
            const d = { ...doc, connectors: [con] };
            const b = contentBounds(d, { live, followCurve: follow, measure: tenEach });
            const inside = (p) => p.x >= b.x - 1e-6 && p.x <= b.x + b.w + 1e-6 && p.y >= b.y - 1e-6 && p.y <= b.y + b.h + 1e-6;
            const g = connectorCurve(d, con, live);
            for (let i = 0; i <= 100; i++)
                expect(inside(bezierPoint(g.p0, g.c1, g.c2, g.p1, i / 100))).toBe(true);
            arrowHead(g).forEach((p) => expect(inside(p)).toBe(true));
            labelBoxCorners(connectorLabelBox(d, con, live, follow, tenEach)).forEach((p) => expect(inside(p)).toBe(true));
        }));
    });
});
