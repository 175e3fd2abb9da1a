import { describe, expect, it } from 'vitest';
import { annotationListMetrics, autoListWidth, badgeRadius, computeAnnotationListLayout, computeLayout, imgAnchorOf, leaderPaths, listWidthFor, outputSizeError, } from './layout';
import { defaultLeaderConfig } from './records';
import { TextMeasure, fallbackLineMeasurer } from './text';
const measure = new TextMeasure(fallbackLineMeasurer);
const point = (i, over = {}) => ({
    id: `p${i}`,
    order: i,
    type: 'point',
    color: '#e23b3b',
    text: `标注文字 ${i}`,
    x: 0.1 * i,
    y: 0.1 * i,
    size: 15,
    ...over,
});
const marks = (n) => Array.from({ length: n }, (_, i) => point(i + 1));
const auto = { position: 'right', width: 0, widthAuto: true };
const config = (over = {}) => ({ ...defaultLeaderConfig, ...over });
describe('legend metrics and widths', () => {
    it('sizes a 4000 × 3000 legend at scale 4', () => {
        const m = annotationListMetrics(4000, autoListWidth(4000));
        expect({ w: autoListWidth(4000), font: m.fontPx, line: m.lineH, title: m.titlePx, scale: m.scale }).toEqual({ w: 1200, font: 64, line: 88, title: 67, scale: 4 });
        const layout = computeLayout(4000, 3000, marks(2), auto, null, measure);
        expect([layout.canvasW, layout.canvasH]).toEqual([5200, 3000]);
        expect(layout.listRect).toEqual({ x: 4000, y: 0, w: 1200, h: 3000 });
    });
    it.each([
        [150, false, 4000, 160],
        [5000, false, 4000, 2000],
        [0, false, 4000, 300],
        [1, false, 4000, 160],
        [0, true, 4000, 1200],
        [0, true, 100, 160],
        [0, true, 0, 300],
        [0, true, 9000, 2000],
    ])('listWidthFor(%d, auto %s, long side %d) = %d', (w, a, L, expected) => {
        expect(listWidthFor(w, a, L)).toBe(expected);
    });
    it('gives a 15,500 px image a right legend of 240 px at most', () => {
        const layout = computeLayout(15500, 2000, marks(1), { position: 'right', width: 2000, widthAuto: false }, null, measure);
        expect(layout.plan.listW).toBe(240);
        expect(layout.canvasW).toBe(15740);
    });
    it.each([
        [[point(1, { size: 30 }), point(2, { size: 30 })], config(), 30],
        [[point(1, { size: 30 }), point(2, { size: 40 })], config(), 15],
        [[], config(), 15],
        [[point(1, { size: 30 })], config({ badgeFollowPoint: false, badgeSize: 200 }), 100],
        [[point(1, { size: 30 })], config({ badgeFollowPoint: false, badgeSize: 22 }), 22],
    ])('badgeRadius %#', (list, cfg, expected) => {
        expect(badgeRadius(list, cfg)).toBe(expected);
    });
});
describe('legend layouts', () => {
    it('stacks items on the right with badges left of the text, at least as high as the image', () => {
        const plan = computeAnnotationListLayout('right', 1000, 800, [point(1, { text: '' }), point(2)], 300, measure);
        expect(plan.items.map((i) => [i.lines, i.y, i.h, i.badgeX, i.textX])).toEqual([
            [['标注 1'], 57, 36, 12, 44],
            [['标注文字 2'], 93, 36, 12, 44],
        ]);
        expect(plan.listH).toBe(800);
        expect(plan.contentH).toBe(72);
    });
    it('mirrors the items for a left legend', () => {
        const item = computeAnnotationListLayout('left', 1000, 800, [point(1)], 300, measure).items[0];
        expect([item.badgeX, item.textX, item.textBoxW]).toEqual([264, 256, 244]);
    });
    it('grows a right legend past the image when the items need it', () => {
        const plan = computeAnnotationListLayout('right', 1000, 200, marks(9), 300, measure);
        expect(plan.listH).toBe(plan.contentH + 2 * 12 + 45);
        expect(plan.listH).toBeGreaterThan(200);
    });
    it('puts 3 columns under a 1000 px image and 7 marks in 3 rows', () => {
        const plan = computeAnnotationListLayout('bottom', 1000, 800, marks(7), 0, measure);
        expect(plan.perRow).toBe(3);
        expect(plan.items.map((i) => i.x)).toEqual([36, 356, 676, 36, 356, 676, 36]);
        expect(new Set(plan.items.map((i) => i.y)).size).toBe(3);
        expect([plan.titleX, plan.titleW, plan.titleH]).toEqual([0, 24, 0]);
        expect(plan.listH).toBe(plan.contentH + 24);
    });
    it('wraps long labels and keeps rows as high as their tallest item', () => {
        const long = point(2, { text: '很长的文字'.repeat(20) });
        const plan = computeAnnotationListLayout('bottom', 1000, 800, [point(1), long, point(3), point(4)], 0, measure);
        const [a, b, c, d] = plan.items;
        expect(b.lines.length).toBeGreaterThan(1);
        expect(a.y).toBe(c.y);
        expect(d.y).toBe(Math.round(b.y + b.h + 8));
    });
});
describe('output geometry', () => {
    it.each([
        ['right', [1330, 1000], { x: 0, y: 0 }, { x: 1030, y: 0 }],
        ['left', [1330, 1000], { x: 330, y: 0 }, { x: 0, y: 0 }],
        ['on-image', [1000, 1000], { x: 0, y: 0 }, { x: 0, y: 0 }],
    ])('%s with leaders on and 3 marks on 1000 × 1000', (position, size, imgAt, listAt) => {
        const layout = computeLayout(1000, 1000, marks(3), { position, width: 0, widthAuto: true }, config({ showLeaders: true }), measure);
        expect([layout.canvasW, layout.canvasH]).toEqual(size);
        expect({ x: layout.imgRect.x, y: layout.imgRect.y }).toEqual(imgAt);
        expect({ x: layout.listRect.x, y: layout.listRect.y }).toEqual(listAt);
    });
    it('puts a bottom legend under the image with the gap of the vertical limit', () => {
        const layout = computeLayout(1000, 40, marks(5), { position: 'bottom', width: 0, widthAuto: true }, config({ showLeaders: true }), measure);
        // leaderGap(5, 20, 24) = 24: the cap is 0.6 × the image's height.
        expect(layout.gap).toBe(24);
        expect(layout.listRect.y).toBe(64);
        expect(layout.canvasH).toBe(64 + layout.plan.listH);
    });
    it('holds a stored or typed gap to the tool bar range', () => {
        const huge = computeLayout(1000, 1000, marks(1), auto, config({ leaderGap: 1e6 }), measure);
        expect(huge.gap).toBe(100);
        const negative = computeLayout(1000, 1000, marks(1), auto, config({ leaderGap: -50 }), measure);
        expect(negative.gap).toBe(0);
    });
    it.each([
        [16384, 16384, 'image/png', null],
        [16385, 16384, 'image/png', '导出失败：导出尺寸 16385×16384 超出上限'],
        [16384, 1000, 'image/jpeg', '导出失败：导出尺寸 16384×1000 超出上限'],
        [16383, 1000, 'image/webp', null],
        [100000, 100, 'image/png', null],
    ])('size %d × %d as %s', (w, h, type, expected) => {
        expect(outputSizeError(w, h, type)).toBe(expected);
    });
});
describe('leader anchors', () => {
    const box = { id: 'b', order: 1, type: 'box', color: '#e08a00', text: '', x: 0.2, y: 0.3, width: 0.4, height: 0.2 };
    const arrow = { id: 'a', order: 2, type: 'arrow', color: '#1f8b4c', text: '', x: 0.5, y: 0.5, width: -0.3, height: 0.25 };
    const rect = { x: 100, y: 0, w: 1000, h: 1000 };
    it.each([
        [point(5), 'right', { x: 100 + 500 + 12, y: 500 }],
        [point(5), 'left', { x: 100 + 500 - 12, y: 500 }],
        [point(5), 'bottom', { x: 600, y: 512 }],
        [box, 'right', { x: 700, y: 400 }],
        [box, 'left', { x: 300, y: 400 }],
        [box, 'bottom', { x: 500, y: 500 }],
        [arrow, 'right', { x: 300, y: 750 }],
    ])('%#: %s', (mark, position, expected) => {
        const p = imgAnchorOf(mark, rect, position);
        expect(p.x).toBeCloseTo(expected.x, 9);
        expect(p.y).toBeCloseTo(expected.y, 9);
    });
    it('routes each mark from its anchor to the facing side of its legend badge', () => {
        const list = marks(3);
        const layout = computeLayout(1000, 1000, list, auto, config({ showLeaders: true }), measure);
        const paths = leaderPaths(layout, list, 6);
        paths.forEach((p, i) => {
            const item = layout.plan.items[i];
            expect(p.points[p.points.length - 1]).toEqual({ x: layout.listRect.x + item.badgeX, y: item.badgeCy });
            for (const q of p.points.slice(1, -1))
                expect(q.x).toBeGreaterThan(1000);
        });
    });
});
