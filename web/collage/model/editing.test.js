import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../../common/storage';
import { applyAspectToSize, gapGrowth, growCanvas, sizeFromTypedSide } from './canvasSize';
import { addDivider, moveDivider, removeDivider } from './dividers';
import { computeCells, computeGridCells, equalRatios, gapGrowthCounts } from './geometry';
import { computeGuideLines } from './guides';
import { collageFileName, outputPath, splitChosenPath, tileBaseName, tileStem } from './naming';
import { cellRatiosRecord, pushRecentTemplate, savedSizesRecord } from './records';
import { collageTemplates } from './templates';
const CANVAS = { width: 900, height: 900 };
const cellsOf = (id, gap = 0) => computeCells({ templateId: id, canvasSize: CANVAS, gap, outerGap: false, rows: 3, cols: 3, ratios: { rowRatios: equalRatios(3), colRatios: equalRatios(3) } });
describe('guide lines', () => {
    const round = (n) => Math.round(n * 100) / 100;
    const describeLines = (id, gap = 0) => computeGuideLines(id, cellsOf(id, gap), gap, CANVAS).map((l) => [l.axis[0], round(l.position), l.segments.map((s) => [round(s.start), round(s.end)])]);
    it.each([
        // Uncut lines run the length of their cells.
        ['grid-3x3', [['v', 300, [[0, 900]]], ['v', 600, [[0, 900]]], ['h', 300, [[0, 900]]], ['h', 600, [[0, 900]]]]],
        ['puzzle-3-2', [['v', 450, [[0, 900]]], ['h', 450, [[450, 900]]]]],
        ['puzzle-7-3', [['v', 225, [[0, 900]]], ['v', 675, [[0, 900]]], ['h', 225, [[225, 675]]], ['h', 450, [[0, 225], [675, 900]]], ['h', 675, [[225, 675]]]]],
        ['puzzle-7-5', [['v', 300, [[0, 225], [675, 900]]], ['v', 600, [[0, 225], [675, 900]]], ['h', 225, [[0, 900]]], ['h', 675, [[0, 900]]]]],
        ['puzzle-8-5', [['v', 300, [[0, 450], [450, 900]]], ['v', 600, [[0, 900]]], ['h', 300, [[0, 300], [600, 900]]], ['h', 450, [[300, 600]]], ['h', 600, [[0, 300], [600, 900]]]]],
        ['puzzle-9-4', [['v', 300, [[0, 900]]], ['v', 600, [[0, 900]]], ['h', 225, [[0, 300]]], ['h', 300, [[300, 600]]], ['h', 450, [[0, 300], [600, 900]]], ['h', 600, [[300, 600]]], ['h', 675, [[600, 900]]]]],
        ['puzzle-8-2', [['v', 300, [[0, 300], [600, 900]]], ['v', 450, [[300, 600]]], ['v', 600, [[0, 300], [600, 900]]], ['h', 300, [[0, 900]]], ['h', 600, [[0, 900]]]]],
        ['puzzle-9-2', [['v', 300, [[0, 900]]], ['v', 600, [[0, 225], [675, 900]]], ['h', 225, [[0, 900]]], ['h', 450, [[0, 300]]], ['h', 675, [[0, 900]]]]],
        ['puzzle-9-3', [['v', 225, [[0, 225], [675, 900]]], ['v', 450, [[0, 225], [675, 900]]], ['v', 675, [[0, 225], [675, 900]]], ['h', 225, [[0, 900]]], ['h', 675, [[0, 900]]]]],
    ])('%s', (id, lines) => {
        expect(describeLines(id)).toEqual(lines);
    });
    it('with a gap, puzzle-7-5 still cuts its vertical lines around the middle cell', () => {
        const lines = computeGuideLines('puzzle-7-5', cellsOf('puzzle-7-5', 10), 10, CANVAS).filter((l) => l.axis === 'vertical');
        expect(lines).toHaveLength(2);
        for (const l of lines)
            expect(l.segments).toHaveLength(2);
    });
    it.each(collageTemplates.filter((t) => t.layout).map((t) => t.id))('%s: every segment lies on the canvas and inside a gap line', (id) => {
        const lines = computeGuideLines(id, cellsOf(id, 10), 10, CANVAS);
        expect(lines.length).toBeGreaterThan(0);
        for (const l of lines) {
            expect(l.position).toBeGreaterThan(0);
            expect(l.position).toBeLessThan(900);
            for (const s of l.segments) {
                expect(s.start).toBeGreaterThanOrEqual(0);
                expect(s.end).toBeLessThanOrEqual(900);
                expect(s.end).toBeGreaterThan(s.start);
            }
        }
    });
    it('numbers the lines of each axis from the left (top) so line k lies between tracks k and k + 1', () => {
        const cells = computeGridCells(1000, 500, [1], [0.2, 0.3, 0.5], 'split-cell');
        const lines = computeGuideLines('split-free', cells, 0, { width: 1000, height: 500 });
        expect(lines.map((l) => [l.index, l.position])).toEqual([
            [0, 200],
            [1, 500],
        ]);
    });
});
describe('dividers', () => {
    const plain = { gap: 0, outerGap: false, length: 1000 };
    it('a moved divider follows the pointer and keeps the other tracks', () => {
        const next = moveDivider([0.2, 0.3, 0.5], 1, 700, plain);
        expect(next.map((v) => +v.toFixed(6))).toEqual([0.2, 0.5, 0.3]);
    });
    it('locates the pointer with the gap on the free collage', () => {
        // Merged into one track, the 620 px hold no gap: the pointer at 315 splits it at 315 / 620.
        const next = moveDivider([0.5, 0.5], 0, 315, { gap: 20, outerGap: false, length: 620 });
        expect(next[0]).toBeCloseTo(315 / 620, 9);
        expect(next[0] + next[1]).toBeCloseTo(1, 9);
    });
    it('removing a divider merges its tracks; the last track stays', () => {
        expect(removeDivider([0.5, 0.5], 0)).toEqual([1]);
        expect(removeDivider([1], 0)).toBeNull();
    });
    it('adds a line inside the canvas and refuses an eleventh', () => {
        expect(addDivider([1], 250, plain)).toEqual([0.25, 0.75]);
        expect(addDivider(equalRatios(10), 250, plain)).toBeNull();
        expect(addDivider([1], 1200, plain)).toBeNull();
    });
});
describe('naming', () => {
    const settings = (over) => ({ fileNameMode: 'suffix', customSuffix: '', renameBase: '', ...over });
    const clock = new Date(2024, 4, 6, 14, 7, 33);
    it.each([
        [{}, '拼图_1700000000000.jpg'],
        [{ fileNameMode: 'custom', customSuffix: '海报' }, '海报_1700000000000.jpg'],
        [{ fileNameMode: 'custom', customSuffix: '  ' }, '拼图_1700000000000.jpg'],
        [{ fileNameMode: 'rename', renameBase: '' }, '拼图.jpg'],
        [{ fileNameMode: 'rename', renameBase: ' cat ' }, 'cat.jpg'],
    ])('collage %o → %s', (over, name) => {
        expect(collageFileName(settings(over), 'jpg', 1_700_000_000_000)).toBe(name);
    });
    it.each([
        [{}, '分图1_9_1407_01', '分图1_9_1407_09'],
        [{ fileNameMode: 'rename', renameBase: 'cat' }, 'cat_01', 'cat_09'],
        [{ fileNameMode: 'custom', customSuffix: 'p' }, 'p01', 'p09'],
        [{ fileNameMode: 'rename', renameBase: '' }, '分图1_9_1407_01', '分图1_9_1407_09'],
    ])('tiles of %o run from %s to %s', (over, first, last) => {
        const base = tileBaseName(settings(over), 9, clock);
        expect(base).toBe(first);
        expect(tileStem(base, 9)).toBe(last);
    });
    it.each([
        ['trip', 2, 'trip_02'],
        ['trip01', 2, 'trip02'],
        ['trip01', 10, 'trip10'],
        // A longer number is the user's own: appended to, never renumbered.
        ['IMG_0101', 2, 'IMG_0101_02'],
        ['IMG_0107', 3, 'IMG_0107_03'],
        ['01', 4, '04'],
        ['x', 1, 'x'],
    ])('a chosen stem %s gives %s for tile %i', (stem, n, out) => {
        expect(tileStem(stem, n)).toBe(out);
    });
    it.each([
        ['/home/u/out/', '/home/u/out/a.jpg'],
        ['/home/u/out', '/home/u/out/a.jpg'],
        ['D:\\out\\', 'D:\\out/a.jpg'],
        ['/home/u/out/*', '/home/u/out/a.jpg'],
    ])('joins %s with a single separator', (folder, path) => {
        expect(outputPath(folder, 'a.jpg')).toBe(path);
    });
    it('reads folder and stem from a chosen save path', () => {
        expect(splitChosenPath('/home/u/pics/trip.jpg')).toEqual({ folder: '/home/u/pics', stem: 'trip' });
        expect(splitChosenPath('C:\\pics\\my.trip.png')).toEqual({ folder: 'C:\\pics', stem: 'my.trip' });
    });
});
describe('canvas size rules', () => {
    it.each([
        ['width', 5000, '16:9', { width: 3600, height: 2025 }],
        ['width', 5000, '9:16', { width: 2025, height: 3600 }],
        ['height', 100, '16:9', { width: 356, height: 200 }],
        ['width', 1000, 'free', { width: 1000, height: 700 }],
    ])('typing %s %i with aspect %s', (side, v, aspect, out) => {
        expect(sizeFromTypedSide(side, v, aspect, { width: 900, height: 700 })).toEqual(out);
    });
    it('a ratio button keeps the width', () => {
        expect(applyAspectToSize({ width: 900, height: 900 }, '3:4')).toEqual({ width: 900, height: 1200 });
    });
    it.each([
        ['puzzle-3-2', { width: 900, height: 900 }, false, true, { width: 920, height: 920 }],
        ['puzzle-3-2', { width: 1200, height: 900 }, false, false, { width: 1220, height: 920 }],
        ['grid-3x3', { width: 900, height: 900 }, true, true, { width: 940, height: 940 }],
    ])('%s on %o, outer gap %s, proportional %s: gap 0 → 10/20 grows the canvas', (id, size, outer, proportional, out) => {
        const delta = id === 'grid-3x3' ? 10 : 20;
        const { dx, dy } = gapGrowth(delta, gapGrowthCounts(id, 3, 3), outer);
        expect(growCanvas(size, dx, dy, proportional)).toEqual(out);
    });
});
describe('stored records', () => {
    let area;
    beforeEach(() => {
        area = new Map();
        setStorageArea({ getItem: (k) => area.get(k) ?? null, setItem: (k, v) => void area.set(k, v), removeItem: (k) => void area.delete(k) });
    });
    afterEach(() => setStorageArea(undefined));
    it('reads a broken ratio entry as empty and drops malformed keys', () => {
        area.set('collage-cell-ratios', '{oops');
        expect(cellRatiosRecord.load()).toEqual({});
        area.set('collage-cell-ratios', JSON.stringify({ 'free-1x2': { rowRatios: [1], colRatios: [0.4, 0.6] }, bad: { rowRatios: 'x' } }));
        expect(cellRatiosRecord.load()).toEqual({ 'free-1x2': { rowRatios: [1], colRatios: [0.4, 0.6] } });
    });
    it('keeps saved sizes inside 200..3600', () => {
        area.set('collage_saved_canvas_sizes', JSON.stringify([{ width: 100, height: 5000 }, { width: 'a', height: 3 }, { width: 1080, height: 1350 }]));
        expect(savedSizesRecord.load()).toEqual([
            { width: 200, height: 3600 },
            { width: 1080, height: 1350 },
        ]);
    });
    it('remembers layout templates only, newest first, five at most', () => {
        let list = [];
        for (let i = 0; i < 6; i++)
            list = pushRecentTemplate(list, 'puzzle-2-1');
        expect(list).toEqual(['puzzle-2-1']);
        for (const id of ['free', 'grid-3x3', 'split-2x2', 'split-free'])
            list = pushRecentTemplate(list, id);
        expect(list).toEqual(['puzzle-2-1']);
        for (const k of [2, 3, 4, 5, 6])
            list = pushRecentTemplate(list, `puzzle-3-${k}`);
        expect(list).toEqual(['puzzle-3-6', 'puzzle-3-5', 'puzzle-3-4', 'puzzle-3-3', 'puzzle-3-2']);
    });
});
