// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { applyOp } from '../model/ops';
import { board, recordingContext, shape } from '../testing/fixtures';
import { anchorRimColor, connectionStart, drawAnchorDots, drawLockBadges, drawToolPreview, pulseAt } from './overlays';
describe('editor overlays', () => {
    it.each([
        ['#185FA5', '#ffffff'],
        ['#ffff00', '#1f2937'],
        ['#9a9a9a', '#1f2937'],
        ['#999999', '#ffffff'],
        ['red', '#ffffff'],
        ['#fff', '#ffffff'],
    ])('an anchor dot in %s gets a %s rim', (colour, rim) => {
        expect(anchorRimColor(colour)).toBe(rim);
    });
    it('badges only the selected elements that count as locked, a group lock included', () => {
        let doc = board([shape('a'), shape('b', { x: 200 }), shape('c', { x: 400, locked: true })]);
        doc = applyOp(doc, { type: 'groupElements', id: 'g', ids: ['a', 'b'] });
        doc = applyOp(doc, { type: 'setGroupLocked', groupId: 'g', locked: true });
        const { ctx, log } = recordingContext();
        drawLockBadges(ctx, doc, ['a', 'c'], 2);
        drawLockBadges(ctx, board([shape('free')]), ['free'], 2);
        // One disc of diameter 18/zoom per locked selected element, at its top-left corner.
        expect(log.filter((l) => l.startsWith('arc(') && l.includes(',4.5,'))).toEqual(['arc(0,0,4.5,0,6.28)', 'arc(400,0,4.5,0,6.28)']);
    });
    it('draws corner anchors for hovered elements, the start anchor selected (a halo of 2.6 s)', () => {
        const doc = board([shape('a', { w: 100, h: 60 })]);
        const { ctx, log } = recordingContext();
        drawAnchorDots(ctx, doc, { zoom: 1, color: '#185FA5', connectTool: false, time: 0, hoverCorners: new Map([['a', 'tl']]), start: { elementId: 'a', side: 'top', t: 0.5 } });
        // The top anchor sits 10 units outside the side.
        expect(log).toContain('arc(50,-10,13,0,6.28)');
        expect(log.filter((l) => l.startsWith('fill()')).length).toBe(4);
    });
    it('a line preview shorter than 0.000001 draws nothing', () => {
        const { ctx, log } = recordingContext();
        drawToolPreview(ctx, { kind: 'line', from: { x: 5, y: 5 }, to: { x: 5, y: 5 } }, 1);
        expect(log.filter((l) => l.startsWith('stroke') || l.startsWith('fill('))).toEqual([]);
    });
    it('a connection being dragged starts inside the side by half the stroke, at the pointer when its start is gone', () => {
        const doc = board([shape('a', { w: 100, h: 60 })]);
        expect(connectionStart(doc, { type: 'element', elementId: 'a', side: 'right', t: 0.5 }, 4)).toEqual({ x: 98, y: 30 });
        expect(connectionStart(doc, { type: 'element', elementId: 'gone', side: 'right' }, 4)).toBeNull();
        expect(pulseAt(0)).toBe(0.5);
    });
});
