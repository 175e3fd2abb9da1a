import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setStorageArea } from '../../common/storage';
import { fakeMeasurer } from '../testing/fakeMeasurer';
import { memoryArea } from '../testing/memoryArea';
import { applyPhotoAutofill, refillInfoCardForPhoto, switchInfoCardTemplate } from './autofill';
import { captureTimeText, clockText, dateOf, nowDateTimeText, weekdayOf } from './dates';
import { buildInfoCardLayout, ratingStars, weatherIcon } from './layout';
import { rememberInfoCardValues, restoreInfoCardValues, GLOBAL_TEXTS_KEY } from './memory';
import { templatePreviewSvg } from './preview';
import { createInfoCardConfig, createInfoCardLine, formatSegments, parseSegmentText, resolveInfoCardTemplate, setLineText } from './model';
beforeEach(() => setStorageArea(memoryArea()));
afterEach(() => setStorageArea(undefined));
const withText = (lines, texts) => lines.map((l) => (texts[l.id] !== undefined ? setLineText(l, texts[l.id]) : l));
describe('segments', () => {
    it.each([
        ['weather', '22°C 晴', { temp: '22', sky: '晴' }],
        ['weather', '  晴 ', undefined],
        ['duration', '4 小时 30 分', { hour: '4', minute: '30' }],
        ['duration', '4 小时', { hour: '4', minute: '' }],
        ['coords', '纬度：33.033778 经度：112.548255', { lat: '33.033778', lng: '112.548255' }],
        ['coords', '33.03, 112.54', undefined],
        ['altitude', '1200', { value: '1200' }],
        ['altitude', '1200 米', { value: '1200' }],
        ['perCapita', '人均 128', { value: '128' }],
        ['perCapita', '128', { value: '128' }],
        ['altitude', '   ', undefined],
        ['location', 'anything', undefined],
    ])('%s parses %j', (id, text, seg) => {
        expect(parseSegmentText(createInfoCardLine(id, id), text)).toEqual(seg);
    });
    it('a parsed line shows its display units; an unparsable text leaves the line as it was', () => {
        const alt = setLineText(createInfoCardLine('altitude', '海拔'), '1200');
        expect(alt.text).toBe('1200 米');
        expect(formatSegments(alt)).toBe('1200 米');
        const weather = setLineText(createInfoCardLine('weather', '天气'), '22°C 晴');
        expect(setLineText(weather, '晴')).toBe(weather);
    });
});
describe('dates', () => {
    it.each([
        ['2026-09-21 20:08', '星期一', '2026-09-21'],
        ['2026/9/1', '星期二', '2026-09-01'],
        ['2026年2月31日', '星期二', '2026-02-31'],
        ['2026-13-01', undefined, '2026-13-01'],
        ['21.09.2026', undefined, undefined],
    ])('%s', (text, weekday, date) => {
        expect(weekdayOf(text)).toBe(weekday);
        expect(dateOf(text)).toBe(date);
    });
    it('times print without seconds and as a clock', () => {
        expect(nowDateTimeText(new Date(2026, 0, 5, 7, 3))).toBe('2026-01-05 07:03');
        expect(captureTimeText('2024:05:06 12:34:56'.replace(/:/, '-').replace(/:/, '-'))).toBe('2024-05-06 12:34');
        expect(clockText('2026-09-21T9:05')).toBe('09:05');
        expect(clockText('早上')).toBe('早上');
    });
});
describe('applyPhotoAutofill', () => {
    const lines = () => withText(resolveInfoCardTemplate('work').lines(), {});
    const general = () => createInfoCardConfig('general').lines;
    const hiking = () => createInfoCardConfig('hiking').lines;
    const text = (ls, id) => ls.find((l) => l.id === id)?.text;
    it('a typed time survives a change of photo; a time equal to the last fill follows the new photo', () => {
        const first = applyPhotoAutofill(general(), { timeText: '2026-01-01 10:00', altText: '', coordsText: '' });
        expect(first.appliedTime).toBe('2026-01-01 10:00');
        const followed = applyPhotoAutofill(first.lines, { timeText: '2026-02-02 11:00', altText: '', coordsText: '', baseTime: first.appliedTime });
        expect(text(followed.lines, 'time')).toBe('2026-02-02 11:00');
        const typed = withText(first.lines, { time: '2020-05-05 05:05' });
        const kept = applyPhotoAutofill(typed, { timeText: '2026-02-02 11:00', altText: '', coordsText: '', baseTime: first.appliedTime });
        expect(text(kept.lines, 'time')).toBe('2020-05-05 05:05');
        expect(kept.appliedTime).toBe('2026-01-01 10:00');
        expect(applyPhotoAutofill(kept.lines, { timeText: '2026-02-02 11:00', altText: '', coordsText: '', baseTime: kept.appliedTime }).changed).toBe(false);
        expect(text(applyPhotoAutofill(typed, { timeText: '2026-02-02 11:00', altText: '', coordsText: '', force: true }).lines, 'time')).toBe('2026-02-02 11:00');
    });
    it('weekday and date follow the time unless typed by hand', () => {
        const filled = applyPhotoAutofill(lines(), { timeText: '2026-09-21 20:08', altText: '', coordsText: '' });
        expect([text(filled.lines, 'weekday'), text(filled.lines, 'date')]).toEqual(['星期一', '2026-09-21']);
        const typed = withText(filled.lines, { weekday: '周末' });
        const next = applyPhotoAutofill(typed, { timeText: '2026-09-22 20:08', altText: '', coordsText: '', baseTime: '2026-09-21 20:08' });
        expect([text(next.lines, 'weekday'), text(next.lines, 'date')]).toEqual(['周末', '2026-09-22']);
    });
    it('altitude goes in through its segments; an empty source leaves the line alone', () => {
        const r = applyPhotoAutofill(withText(hiking(), { altitude: '10' }), { timeText: 't', altText: '943 米', coordsText: '', baseAlt: '10 米' });
        expect(r.lines.find((l) => l.id === 'altitude')).toMatchObject({ text: '943 米', seg: { value: '943' } });
        expect(r.appliedAlt).toBe('943 米');
        const empty = applyPhotoAutofill(withText(hiking(), { altitude: '10' }), { timeText: 't', altText: '', coordsText: '' });
        expect(text(empty.lines, 'altitude')).toBe('10 米');
    });
    it('a batch photo without capture time clears the weekday and date instead of keeping the selected photo’s', () => {
        const selected = applyPhotoAutofill(lines(), { timeText: '2026-09-21 20:08', altText: '', coordsText: '' }).lines;
        const other = refillInfoCardForPhoto(selected, { altitude: 12.4 });
        expect([text(other, 'time'), text(other, 'weekday'), text(other, 'date')]).toEqual(['', '', '']);
        const dated = refillInfoCardForPhoto(selected, { dateTime: '2025-12-25 08:00:00' });
        expect([text(dated, 'time'), text(dated, 'weekday'), text(dated, 'date')]).toEqual(['2025-12-25 08:00', '星期四', '2025-12-25']);
    });
});
describe('remembered values', () => {
    it('typed values fill the next card; time, altitude and rating never do', () => {
        rememberInfoCardValues(withText(createInfoCardConfig('hiking').lines, { mountain: '梧桐山', altitude: '943', distance: '12.5', time: '2026-01-01 00:00' }));
        const { lines, filled } = restoreInfoCardValues(createInfoCardConfig('hiking').lines);
        expect(filled).toBe(2);
        expect(lines.find((l) => l.id === 'mountain')?.text).toBe('梧桐山');
        expect(lines.find((l) => l.id === 'distance')?.text).toBe('12.5 公里');
        expect(lines.find((l) => l.id === 'altitude')?.text).toBe('');
        expect(lines.find((l) => l.id === 'time')?.text).toBe('');
    });
    it('a layer’s own memory wins over the global one', () => {
        rememberInfoCardValues(withText(createInfoCardConfig('general').lines, { note: 'global' }));
        rememberInfoCardValues(withText(createInfoCardConfig('general').lines, { note: 'mine' }), 'wml-a/b');
        expect(restoreInfoCardValues(createInfoCardConfig('general').lines, 'wml-a/b').lines.find((l) => l.id === 'note')?.text).toBe('mine');
        expect(memoryArea.last.keys()).toContain('infoCard.layer.wml-ab.texts.v1');
    });
    it('after 41 distinct ids the first stored is dropped', () => {
        for (let i = 0; i < 41; i++)
            rememberInfoCardValues([{ ...createInfoCardLine(`f${i}`, 'x'), text: `v${i}` }]);
        const stored = JSON.parse(memoryArea.last.getItem(GLOBAL_TEXTS_KEY));
        expect(Object.keys(stored)).toHaveLength(40);
        expect(stored.f0).toBeUndefined();
        expect(stored.f40).toBe('v40');
    });
});
it('switching from general to sightseeing keeps time and weather and takes the sightseeing style', () => {
    const general = { ...createInfoCardConfig('general'), mainColor: '#123456' };
    general.lines = withText(general.lines, { time: '2026-09-21 20:08', weather: '22°C 晴' });
    const next = switchInfoCardTemplate(general, 'sightseeing', { timeText: '2030-01-01 00:00', altText: '', coordsText: '' });
    expect(next.template).toBe('sightseeing');
    expect(next.lines.find((l) => l.id === 'time')?.text).toBe('2026-09-21 20:08');
    expect(next.lines.find((l) => l.id === 'weather')?.text).toBe('22°C 晴');
    expect([next.mainColor, next.subColor, next.opacity, next.mainFontPercent]).toEqual(['#FFFFFF', '#E6F4EA', 0.9, 6.4]);
});
it.each([
    ['shipping', 'work'],
    ['shopVisit', 'work'],
    ['nope', 'general'],
    [undefined, 'general'],
])('template id %s reads as %s', (id, resolved) => {
    expect(resolveInfoCardTemplate(id).id).toBe(resolved);
});
describe('layout', () => {
    const cardLayer = (template, texts) => {
        const card = createInfoCardConfig(template);
        card.lines = withText(card.lines, texts);
        return { id: 'c', visible: true, type: 'infoCard', position: 'top-left', xOffsetPercent: 0, yOffsetPercent: 0, infoCard: card };
    };
    it.each([
        ['3.2', 3, false],
        ['3.3', 3, true],
        ['3.8', 4, false],
        ['4.9', 5, false],
        ['9', 5, false],
        ['abc', 0, false],
    ])('rating %s shows %s full stars, half %s', (value, full, half) => {
        expect(ratingStars(value)).toMatchObject({ full, half });
        const layout = buildInfoCardLayout(cardLayer('food', { restaurant: 'R', rating: value }), 1000, 1000, fakeMeasurer);
        expect(layout.rating).toMatchObject({ full, half, count: 5 });
    });
    it.each([
        ['22°C 晴', 'sun'],
        ['小雨', 'rain'],
        ['雨夹雪', 'snow'],
        ['多云', 'cloud'],
        ['whatever', 'cloud'],
    ])('weather %s has the %s icon', (text, icon) => {
        expect(weatherIcon(text)).toBe(icon);
    });
    it('a card whose lines are all empty has no layout', () => {
        expect(buildInfoCardLayout(cardLayer('general', {}), 1000, 800, fakeMeasurer)).toBeNull();
    });
    it('the weather line prints the weekday of the time; side lines sit right of the main line', () => {
        const layout = buildInfoCardLayout(cardLayer('general', { time: '2026-09-21 20:08', weather: '22°C 晴', date: '2026-09-21', location: 'L' }), 1000, 800, fakeMeasurer);
        const texts = layout.items.map((i) => i.text);
        expect(texts).toContain('20:08');
        expect(texts).toContain('星期一 22°C 晴');
        expect(texts).toContain('2026-09-21');
        const main = layout.items.find((i) => i.text === '20:08');
        const side = layout.items.find((i) => i.text === '星期一 22°C 晴');
        expect(side.x).toBeGreaterThan(main.x + 5 * 0.5 * 70);
        expect(layout.icons.map((i) => i.kind).sort()).toEqual(['pin', 'sun']);
        expect(layout.bar).toBeUndefined();
        expect(layout.mainDivider?.color).toBe('#1E6FD9');
    });
    it('a hiking card draws one grid row of three cells where the first metric line is', () => {
        const layer = cardLayer('hiking', { mountain: 'M', altitude: '943', distance: '12.5', duration: '4 小时 30 分', time: '2026-09-21 08:00', steps: '15200' });
        const layout = buildInfoCardLayout(layer, 1000, 800, fakeMeasurer);
        expect(layout.grid.items.filter((i) => i.size === 31)).toHaveLength(3);
        expect(layout.grid.dividers).toHaveLength(2);
        const mountain = layout.items.find((i) => i.text === 'M');
        const gridTop = Math.min(...layout.grid.items.map((i) => i.baseline));
        const time = layout.items.find((i) => i.text === '2026-09-21 08:00');
        expect(mountain.baseline).toBeLessThan(gridTop);
        expect(time.baseline).toBeGreaterThan(gridTop);
        // Steps trail the time on the same row with the footprints icon.
        const steps = layout.items.find((i) => i.text === '15200 步');
        expect(steps.baseline).toBeCloseTo(time.baseline, 6);
        expect(layout.icons.find((i) => i.kind === 'footprints')).toBeTruthy();
        expect(layout.bar).toMatchObject({ x: 0, y: 0, width: 6.2, height: layout.box.height });
    });
    it('the work card has a title band, a dashed rule and labelled lines wrapped under their text', () => {
        const layer = cardLayer('work', { time: '2026-09-21 20:08', place: '一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十', owner: '王' });
        const layout = buildInfoCardLayout(layer, 1000, 800, fakeMeasurer);
        expect(layout.titleBars).toHaveLength(1);
        expect(layout.titleBars[0].y).toBe(layout.box.y);
        expect(layout.dashes).toHaveLength(1);
        const place = layout.items.filter((i) => i.text.startsWith('地点') || /^[一二三四五六七八九十]+$/.test(i.text));
        expect(place.length).toBeGreaterThan(1);
        expect(place[1].x).toBeGreaterThan(place[0].x);
        expect(layout.items.map((i) => i.text)).toContain('负责人：王');
    });
    it('the card sits at its anchor with the x offset from W and the y offset from H', () => {
        const layer = { ...cardLayer('sightseeing', { spot: 'S' }), position: 'bottom-right', xOffsetPercent: 2, yOffsetPercent: 2 };
        const layout = buildInfoCardLayout(layer, 1000, 500, fakeMeasurer);
        expect(layout.box.x + layout.box.width).toBeCloseTo(980, 6);
        expect(layout.box.y + layout.box.height).toBeCloseTo(490, 6);
    });
});
it.each(['general', 'work', 'mood', 'sightseeing', 'food', 'hiking', 'shipping'])('the %s preview is a 76 × 38 picture stretched to its button, in its accent', (id) => {
    const svg = templatePreviewSvg(id, '#ABCDEF');
    const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
    expect(doc.querySelector('parsererror')).toBeNull();
    const root = doc.documentElement;
    expect([root.getAttribute('width'), root.getAttribute('height'), root.getAttribute('preserveAspectRatio')]).toEqual(['76', '38', 'none']);
    expect(svg).toContain('#ABCDEF');
});
