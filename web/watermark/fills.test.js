import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../common/storage';
import { createCanvasGradient, fontCssFamily, fontDisplayName, gradientPresetList, gradientToCss, interpolateStopColor, normalizeGradientStops, normalizeHexColor, presetGradients, queryLocalFontFamilies, recentColorsRecord, rememberRecentColor, resetLocalFontQueryForTests, saveUserGradient, userGradientsRecord, } from './fills';
import { memoryArea } from './testing/memoryArea';
function recordingContext(withConic = true) {
    const made = [];
    const make = (kind, args) => {
        const rec = { kind, args, stops: [] };
        made.push(rec);
        return { addColorStop: (o, c) => rec.stops.push([o, c]) };
    };
    const ctx = {
        made,
        createLinearGradient: (...a) => make('linear', a),
        createRadialGradient: (...a) => make('radial', a),
    };
    if (withConic)
        ctx.createConicGradient = (...a) => make('conic', a);
    return ctx;
}
describe('normalizeGradientStops', () => {
    it.each([
        ['no stops', [], [[0, '#9aa0a6'], [100, '#9aa0a6']]],
        ['not a list', 'x', [[0, '#9aa0a6'], [100, '#9aa0a6']]],
        ['one stop fills evenly', [{ pos: 40, color: '#123456' }], [[0, '#123456'], [100, '#123456']]],
        [
            'sorted, rounded, non-numbers at 0',
            [{ pos: 70.6, color: '#aa0000' }, { pos: 'x', color: '#00bb00' }, { pos: 20.2, color: '#0000cc' }],
            [[0, '#00bb00'], [20, '#0000cc'], [71, '#aa0000']],
        ],
        [
            'stops without a paintable colour are dropped',
            [{ pos: 0, color: '#111111' }, { pos: 50 }, { pos: 60, color: 'url(x)' }, { pos: 90, color: '#222222' }],
            [[0, '#111111'], [90, '#222222']],
        ],
    ])('%s', (_name, input, expected) => {
        expect(normalizeGradientStops(input).map((s) => [s.pos, s.color])).toEqual(expected);
    });
});
describe('gradientToCss', () => {
    const two = [
        { pos: 0, color: '#000000' },
        { pos: 50, color: '#ffffff' },
    ];
    it.each([
        ['linear', 90.4, 'linear-gradient(90deg, #000000 0%, #ffffff 50%)'],
        ['unknown', 'x', 'linear-gradient(0deg, #000000 0%, #ffffff 50%)'],
        ['radial', 30, 'radial-gradient(circle at 50% 50%, #000000 0%, #ffffff 50%)'],
        ['conic', 30, 'conic-gradient(from 30deg at 50% 50%, #000000 0%, #ffffff 50%)'],
        ['reflect', 45, 'linear-gradient(45deg, #000000 0%, #ffffff 50%, #000000 100%)'],
        [
            'diamond',
            10,
            'conic-gradient(from 45deg at 50% 50%, #000000 0%, #ffffff 12.5%, #000000 25%, #ffffff 37.5%, #000000 50%, #ffffff 62.5%, #000000 75%, #ffffff 87.5%)',
        ],
    ])('%s', (type, angle, css) => {
        expect(gradientToCss(type, angle, two)).toBe(css);
    });
});
describe('createCanvasGradient', () => {
    const stops = [
        { pos: 0, color: '#000000' },
        { pos: 100, color: '#ffffff' },
    ];
    it.each([
        // 90° runs from the left edge to the right edge through the centre.
        [90, [10, 70, 210, 70]],
        // 0° runs from the bottom edge to the top edge.
        [0, [110, 120, 110, 20]],
    ])('linear at %s° over a 200 × 100 rectangle', (angle, line) => {
        const ctx = recordingContext();
        createCanvasGradient(ctx, 10, 20, 200, 100, 'linear', angle, stops);
        ctx.made[0].args.forEach((v, i) => expect(v).toBeCloseTo(line[i], 6));
    });
    it('radial spans the half diagonal about the centre', () => {
        const ctx = recordingContext();
        createCanvasGradient(ctx, 0, 0, 60, 80, 'radial', 0, stops);
        expect(ctx.made[0]).toMatchObject({ kind: 'radial', args: [30, 40, 0, 30, 40, 50] });
    });
    it('reflect puts the mirrored stops on the canvas', () => {
        const ctx = recordingContext();
        createCanvasGradient(ctx, 0, 0, 10, 10, 'reflect', 90, [
            { pos: 0, color: '#000000' },
            { pos: 50, color: '#ffffff' },
        ]);
        expect(ctx.made[0].stops).toEqual([
            [0, '#000000'],
            [0.5, '#ffffff'],
            [1, '#000000'],
        ]);
    });
    it.each([
        ['conic', 30, -60],
        ['diamond', 30, -45],
    ])('%s starts at the documented angle, or is refused without conic support', (type, angle, startDeg) => {
        const ctx = recordingContext();
        createCanvasGradient(ctx, 0, 0, 100, 50, type, angle, stops);
        expect(ctx.made[0].args[0]).toBeCloseTo((startDeg * Math.PI) / 180, 9);
        expect(ctx.made[0].args.slice(1)).toEqual([50, 25]);
        expect(createCanvasGradient(recordingContext(false), 0, 0, 100, 50, type, angle, stops)).toBeNull();
    });
});
describe('interpolateStopColor', () => {
    const stops = [
        { pos: 80, color: '#ffffff' },
        { pos: 20, color: '#000000' },
    ];
    it.each([
        [0, '#000000'],
        [20, '#000000'],
        [50, '#808080'],
        [80, '#ffffff'],
        [100, '#ffffff'],
    ])('at %s', (pos, color) => {
        expect(interpolateStopColor(stops, pos)).toBe(color);
    });
});
it.each([
    ['#A1b2C3', '#A1b2C3'],
    ['#abc', '#aabbcc'],
    ['red', '#000000'],
    [undefined, '#000000'],
])('normalizeHexColor(%s)', (input, out) => {
    expect(normalizeHexColor(input)).toBe(out);
});
it.each([
    ['宋体', 'SimSun'],
    ['Courier New', 'Courier New'],
    ['Fira Sans', 'Fira Sans'],
])('font display name %s <-> %s', (display, css) => {
    expect(fontCssFamily(display)).toBe(css);
    expect(fontDisplayName(css)).toBe(display);
});
describe('remembered colours and gradients', () => {
    beforeEach(() => setStorageArea(memoryArea()));
    afterEach(() => setStorageArea(undefined));
    it('a colour chosen twice is kept once, in front, at most six', () => {
        let list = recentColorsRecord.load();
        for (const c of ['#000001', '#000002', '#2ecc40', '#000001'])
            list = rememberRecentColor(list, c);
        expect(list).toEqual(['#000001', '#2ecc40', '#000002', '#e53935', '#1a73e8', '#f39c12']);
        expect(recentColorsRecord.load()).toEqual(list);
    });
    it('saving the same gradient twice in a row stores it once', () => {
        const g = { gradType: 'radial', angle: 12, stops: [...presetGradients[0].stops] };
        let saved = saveUserGradient([], g);
        saved = saveUserGradient(saved, { ...g, stops: g.stops.map((s) => ({ ...s })) });
        expect(userGradientsRecord.load()).toHaveLength(1);
        expect(gradientPresetList(saved)).toHaveLength(6);
        expect(gradientPresetList(saved)[0]).toEqual(g);
        // A saved gradient equal to a built-in one is listed once.
        const withBuiltIn = gradientPresetList([{ ...presetGradients[2], stops: presetGradients[2].stops.map((s) => ({ ...s })) }]);
        expect(withBuiltIn.filter((p) => p.stops[0].color === '#2ecc40')).toHaveLength(1);
    });
    it('garbage in storage gives the defaults', () => {
        memoryArea.last.setItem('vq_colorpicker_recent_colors_v1', '{oops');
        memoryArea.last.setItem('vq_colorpicker_user_gradients_v2', JSON.stringify([{ gradType: 'bogus' }, 3]));
        expect(recentColorsRecord.load()).toHaveLength(5);
        expect(userGradientsRecord.load()).toEqual([]);
    });
});
describe('queryLocalFontFamilies', () => {
    beforeEach(() => resetLocalFontQueryForTests());
    it('asks once, drops built-in and blank names, sorts, and answers later calls at once', async () => {
        let asked = 0;
        const query = async () => {
            asked++;
            return [{ family: ' Zeta ' }, { family: 'Arial' }, { family: '宋体' }, { family: '' }, { family: 'Alpha' }, { family: 'Alpha' }];
        };
        const first = new Promise((resolve) => queryLocalFontFamilies(resolve, query));
        const second = new Promise((resolve) => queryLocalFontFamilies(resolve, query));
        expect(await first).toEqual(['Alpha', 'Zeta']);
        // A font menu opened while the first request is pending is answered too.
        expect(await second).toEqual(['Alpha', 'Zeta']);
        let again = [];
        queryLocalFontFamilies((f) => (again = f), query);
        expect(again).toEqual(['Alpha', 'Zeta']);
        expect(asked).toBe(1);
    });
});
