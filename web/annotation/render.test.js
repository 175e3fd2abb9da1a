import { describe, expect, it } from 'vitest';
import { computeLayout } from './layout';
import { defaultLeaderConfig } from './records';
import { drawAnnotated } from './render';
import { TextMeasure, fallbackLineMeasurer } from './text';
/** A 2D context that records what is drawn, with the colours in effect. */
function recorder() {
    const calls = [];
    const state = { globalAlpha: 1 };
    const stack = [];
    const ctx = new Proxy(state, {
        get(target, key) {
            if (key in target)
                return target[key];
            if (key === 'save')
                return () => stack.push({ ...target });
            if (key === 'restore')
                return () => Object.assign(target, stack.pop());
            if (key === 'measureText')
                return (t) => ({ width: Array.from(t).length * 5 });
            return (...args) => calls.push({ op: key, args, fillStyle: target.fillStyle, strokeStyle: target.strokeStyle, alpha: target.globalAlpha });
        },
        set(target, key, value) {
            target[key] = value;
            return true;
        },
    });
    return { ctx, calls };
}
const measure = new TextMeasure(fallbackLineMeasurer);
const marks = [
    { id: 'p', order: 1, type: 'point', color: '#e23b3b', text: '点的文字', x: 0.2, y: 0.3, size: 15 },
    { id: 'b', order: 2, type: 'box', color: '#e08a00', text: '', x: 0.5, y: 0.5, width: 0.2, height: 0.1, lineStyle: 'dashed', lineWidth: 2 },
    { id: 'e', order: 3, type: 'ellipse', color: '#8e44ad', text: 'e', x: 0.1, y: 0.6, width: 0.2, height: 0.2, lineStyle: 'wavy', lineWidth: 2 },
    { id: 'a', order: 4, type: 'arrow', color: '#1f8b4c', text: 'a', x: 0.8, y: 0.2, width: -0.3, height: 0.3, lineStyle: 'solid', lineWidth: 2, headSize: 18 },
];
function draw(over, position = 'right') {
    const input = { W: 1000, H: 800, marks, display: { position, bgColor: '#fafafa', width: 0, widthAuto: true }, config: { ...defaultLeaderConfig, ...over } };
    const { ctx, calls } = recorder();
    const layout = computeLayout(1000, 800, marks, input.display, input.config, measure);
    drawAnnotated(ctx, {}, input, layout, measure);
    return { calls, layout };
}
const badgeNumbers = (calls) => calls.filter((c) => c.op === 'fillText' && c.fillStyle === '#ffffff').map((c) => c.args[0]);
describe('drawing an annotated picture', () => {
    it('draws the image, the marks, the legend and then the leaders, in that order', () => {
        const { calls, layout } = draw({ showLeaders: true, leaderOpacity: 5 });
        expect(calls[0]).toMatchObject({ op: 'drawImage', args: [{}, 0, 0, 1000, 800] });
        const legendFill = calls.findIndex((c) => c.op === 'fillRect' && c.fillStyle === '#fafafa');
        expect(calls[legendFill].args).toEqual([layout.listRect.x, 0, 300, layout.listRect.h]);
        const arrowHead = calls.findIndex((c) => c.op === 'fill' && c.fillStyle === '#1f8b4c');
        const leaders = calls.map((c, i) => [c, i]).filter(([c]) => c.op === 'stroke' && c.alpha !== 1);
        expect(arrowHead).toBeGreaterThan(0);
        expect(arrowHead).toBeLessThan(legendFill);
        expect(leaders).toHaveLength(4);
        expect(leaders[0][1]).toBeGreaterThan(legendFill);
        expect(leaders.every(([c]) => c.alpha === 0.1)).toBe(true);
        expect(leaders.map(([c]) => c.strokeStyle)).toEqual(marks.map((m) => m.color));
    });
    it('numbers marks and legend with badges; with badges off only the legend keeps its numbers', () => {
        expect(badgeNumbers(draw({}).calls)).toEqual(['1', '2', '3', '4', '1', '2', '3', '4']);
        expect(badgeNumbers(draw({ showOrder: false }).calls)).toEqual(['1', '2', '3', '4']);
    });
    it('writes "标注 <n>" for an empty text and the title in the legend', () => {
        const texts = draw({ listTitle: '图例' }).calls.filter((c) => c.op === 'fillText' && c.fillStyle === '#222222').map((c) => c.args[0]);
        expect(texts).toEqual(['点的文字', '标注 2', 'e', 'a']);
        expect(draw({ listTitle: '图例' }).calls.some((c) => c.op === 'fillText' && c.args[0] === '图例' && c.fillStyle === '#333333')).toBe(true);
    });
    it('writes the title of a bottom legend one character under the other', () => {
        const chars = draw({ listTitle: '批注清单' }, 'bottom').calls.filter((c) => c.fillStyle === '#333333' && c.op === 'fillText');
        expect(chars.map((c) => c.args[0])).toEqual(['批', '注', '清', '单']);
        expect(new Set(chars.map((c) => c.args[1])).size).toBe(1);
    });
    it('stops after the marks on the image, with labels instead of a legend', () => {
        const { calls } = draw({ showLeaders: true }, 'on-image');
        expect(calls.some((c) => c.fillStyle === '#fafafa')).toBe(false);
        const labels = calls.filter((c) => c.op === 'strokeText').map((c) => c.args[0]);
        expect(labels).toEqual(['点的文字', 'e', 'a']);
    });
});
