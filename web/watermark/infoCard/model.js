// The info card record: lines, unit segments, the six templates and their
// styles, and turning a typed text into segment values and back.
import { clampNumber, isPlainObject } from '../../common/storage';
import { normalizeHexColor } from '../fills';
export const infoCardFields = {
    time: { input: 'datetime' },
    weather: {
        segments: [
            { key: 'temp', unit: '°C', unitPos: 'suffix', placeholder: '22', displaySuffix: '°C', width: 64 },
            { key: 'sky', placeholder: '晴' },
        ],
    },
    altitude: { segments: [{ key: 'value', unit: '米', unitPos: 'suffix', placeholder: '943', displaySuffix: ' 米', width: 76 }] },
    distance: { segments: [{ key: 'value', unit: '公里', unitPos: 'suffix', placeholder: '12.5', displaySuffix: ' 公里', width: 88 }] },
    duration: {
        segments: [
            { key: 'hour', unit: '小时', unitPos: 'suffix', placeholder: '4', displaySuffix: ' 小时', width: 68 },
            { key: 'minute', unit: '分', unitPos: 'suffix', placeholder: '30', displaySuffix: ' 分', width: 58 },
        ],
    },
    steps: { segments: [{ key: 'value', unit: '步', unitPos: 'suffix', placeholder: '15200', displaySuffix: ' 步', width: 84 }] },
    perCapita: { segments: [{ key: 'value', unit: '人均', unitPos: 'prefix', placeholder: '128', displayPrefix: '人均 ', width: 112 }] },
    coords: {
        segments: [
            { key: 'lat', unit: '纬度', unitPos: 'prefix', placeholder: '33.033778', displayPrefix: '纬度：', width: 108 },
            { key: 'lng', unit: '经度', unitPos: 'prefix', placeholder: '112.548255', displayPrefix: '经度：', width: 118 },
        ],
    },
    place: { wraps: true },
    note: { input: 'textarea' },
    situation: { input: 'textarea' },
    moodText: { input: 'textarea' },
};
export function lineWraps(line) {
    return line.input === 'textarea' || infoCardFields[line.id]?.wraps === true || infoCardFields[line.id]?.input === 'textarea';
}
export function createInfoCardLine(id, label, role = 'sub', kind = 'text', enabled = true) {
    const line = { id, label, text: '', enabled, role, kind };
    const def = infoCardFields[id];
    if (def?.segments)
        line.segments = def.segments.map((s) => ({ ...s }));
    if (def?.input)
        line.input = def.input;
    return line;
}
const style = (barColor, barWidthPercent, bgOpacity, opacity, mainFontPercent, subFontPercent, metricFontPercent, subColor = '#FFFFFF') => ({
    barColor,
    barWidthPercent,
    bgColor: '#000000',
    bgOpacity,
    opacity,
    mainFontPercent,
    subFontPercent,
    metricFontPercent,
    mainColor: '#FFFFFF',
    subColor,
});
const line = createInfoCardLine;
const withFlags = (l, flags) => ({ ...l, ...flags });
export const infoCardTemplates = [
    {
        id: 'general',
        name: '通用打卡',
        accent: '#1E6FD9',
        hint: '通用打卡：时间 + 位置 + 备注，天气（含星期）与日期跟在主行右侧',
        style: style('#1E6FD9', 0.5, 0, 1, 7, 2.9, 3.4),
        lines: () => [
            line('time', '时间', 'main', 'clock'),
            line('weather', '天气', 'side'),
            withFlags(line('date', '日期', 'side'), { uiHidden: true }),
            line('location', '位置'),
            line('note', '备注'),
        ],
    },
    {
        id: 'work',
        name: '工作打卡',
        accent: '#12B76A',
        hint: '工作打卡：巡店验货 + 发货签收 合并版。顶部实底标题栏 + 时间大字 + 标签:值 清单（地点/对象/情况/负责人）',
        style: style('#12B76A', 0.6, 0.5, 1, 6.4, 2.9, 3.4),
        lines: () => [
            withFlags(line('title', '标题'), { titleBar: true, text: '工作打卡' }),
            line('time', '时间', 'main', 'clock'),
            line('weekday', '星期', 'side'),
            withFlags(line('date', '日期', 'side'), { uiHidden: true }),
            withFlags(line('place', '地点'), { canvasLabel: true, dashedBefore: true }),
            withFlags(line('target', '对象'), { canvasLabel: true }),
            withFlags(line('situation', '情况'), { canvasLabel: true }),
            withFlags(line('owner', '负责人'), { canvasLabel: true }),
        ],
    },
    {
        id: 'mood',
        name: '心情打卡',
        accent: '#8B5CF6',
        hint: '心情打卡：超大 emoji 主行（右侧配时间、天气）+ 心情文字 + 位置，记录当下的状态',
        style: style('', 0.6, 0.4, 1, 11, 2.9, 3.4),
        lines: () => [
            line('moodEmoji', '心情', 'main', 'emoji'),
            line('time', '时间', 'side'),
            line('weather', '天气', 'side'),
            line('moodText', '心情文字'),
            line('location', '位置'),
        ],
    },
    {
        id: 'sightseeing',
        name: '景点打卡',
        accent: '#06AED4',
        hint: '景点打卡：景点名当大字，配时间、天气、心情、位置',
        style: style('#06AED4', 0.55, 0.5, 0.9, 6.4, 2.8, 3.4, '#E6F4EA'),
        lines: () => [line('spot', '景点', 'main'), line('time', '时间'), line('weather', '天气'), line('mood', '心情'), line('location', '位置')],
    },
    {
        id: 'food',
        name: '美食打卡',
        accent: '#FF4D8D',
        hint: '美食打卡：店名当大字，配时间、人均、菜品、评分',
        style: style('#FF4D8D', 0.55, 0.5, 0.9, 6.2, 2.8, 3.4, '#FFE3ED'),
        lines: () => [
            line('restaurant', '店名', 'main'),
            line('time', '时间'),
            line('perCapita', '人均'),
            line('dishes', '菜品'),
            line('rating', '评分', 'sub', 'rating'),
        ],
    },
    {
        id: 'hiking',
        name: '爬山打卡',
        accent: '#FF8A00',
        hint: '爬山打卡：山名当大字，海拔 / 里程 / 耗时 三格并排，时间与步数排在同一行',
        style: style('#FF8A00', 0.62, 0.5, 0.9, 6, 3.3, 3.1),
        lines: () => [
            line('mountain', '山名', 'main'),
            line('altitude', '海拔', 'sub', 'metric'),
            line('distance', '里程', 'sub', 'metric'),
            line('duration', '耗时', 'sub', 'metric'),
            line('time', '时间'),
            line('steps', '步数', 'trail'),
        ],
    },
];
const LEGACY_TEMPLATE_IDS = { shopVisit: 'work', shipping: 'work' };
export function resolveInfoCardTemplate(id) {
    const key = typeof id === 'string' ? (LEGACY_TEMPLATE_IDS[id] ?? id) : 'general';
    return infoCardTemplates.find((t) => t.id === key) ?? infoCardTemplates[0];
}
export const infoCardTemplateName = (id) => resolveInfoCardTemplate(id).name;
export const infoCardTemplateStyle = (id) => ({ ...resolveInfoCardTemplate(id).style });
export const infoCardTemplateLines = (id) => resolveInfoCardTemplate(id).lines();
export function createInfoCardConfig(templateId = 'general', lines) {
    const t = resolveInfoCardTemplate(templateId);
    return { template: t.id, lines: lines ?? t.lines(), ...t.style };
}
export const infoCardPlaceholders = {
    time: '2026-09-21 20:08',
    weather: '22°C 晴',
    location: '深圳市龙华区大浪街道',
    note: '项目名称 / 备注',
    spot: '深圳莲花山公园',
    mood: '风景不错，值得再来',
    restaurant: '示例餐厅（中心店）',
    perCapita: '人均 128',
    dishes: '毛肚 / 虾滑',
    rating: '★★★★☆',
    weekday: '星期一',
    date: '2026-09-21',
    coords: '33.033778, 112.548255',
    mountain: '梧桐山',
    altitude: '943 米',
    distance: '12.5 公里',
    duration: '4 小时 30 分',
    steps: '15200 步',
    title: '工作打卡',
    place: '深圳市龙华区大浪街道',
    target: '龙华大浪店',
    situation: '陈列达标 / 缺货 2 款',
    owner: '姓名',
    moodText: '今天心情不错',
};
export const moodEmojis = [
    ['😄', '开心'],
    ['😍', '超爱'],
    ['🥳', '庆祝'],
    ['😌', '惬意'],
    ['🤩', '惊喜'],
    ['😎', '得意'],
    ['😐', '平淡'],
    ['😪', '困倦'],
    ['😢', '难过'],
    ['😤', '生气'],
    ['🤔', '思考'],
    ['🙃', '调皮'],
    ['🥰', '甜蜜'],
    ['😴', '好睡'],
    ['🤯', '崩溃'],
    ['💪', '加油'],
];
// ── Segments ───────────────────────────────────────────────────────────────
export function formatSegments(line) {
    if (!line.segments || !line.seg)
        return line.text;
    const parts = [];
    for (const s of line.segments) {
        const v = (line.seg[s.key] ?? '').trim();
        if (v)
            parts.push(`${s.displayPrefix ?? ''}${v}${s.displaySuffix ?? ''}`);
    }
    return parts.join(' ');
}
const prefixOf = (s) => (s.displayPrefix || (s.unitPos === 'prefix' ? (s.unit ?? '') : '')).trim();
const suffixOf = (s) => (s.displaySuffix || (s.unitPos === 'suffix' ? (s.unit ?? '') : '')).trim();
export function parseSegmentText(line, text) {
    const segments = line.segments;
    if (!segments || segments.length === 0)
        return undefined;
    let r = text.trim();
    if (!r)
        return undefined;
    const single = segments.length === 1;
    const values = {};
    for (let i = 0; i < segments.length; i++) {
        const s = segments[i];
        const last = i === segments.length - 1;
        if (!r) {
            values[s.key] = '';
            continue;
        }
        const prefix = prefixOf(s);
        if (prefix) {
            if (r.startsWith(prefix))
                r = r.slice(prefix.length).trim();
            else if (!single)
                return undefined;
        }
        const suffix = suffixOf(s);
        if (!suffix) {
            const next = segments[i + 1];
            const nextPrefix = next ? prefixOf(next) : '';
            const at = nextPrefix ? r.indexOf(nextPrefix) : -1;
            if (at > 0) {
                values[s.key] = r.slice(0, at).trim();
                r = r.slice(at);
            }
            else if (last) {
                values[s.key] = r;
                r = '';
            }
            else {
                return undefined;
            }
        }
        else if (last) {
            if (r.endsWith(suffix))
                r = r.slice(0, r.length - suffix.length);
            else if (!single)
                return undefined;
            values[s.key] = r.trim();
            r = '';
        }
        else {
            const at = r.indexOf(suffix);
            if (at < 0)
                return undefined;
            values[s.key] = r.slice(0, at).trim();
            r = r.slice(at + suffix.length).trim();
        }
    }
    if (r)
        return undefined;
    if (Object.values(values).every((v) => v === ''))
        return undefined;
    return values;
}
export function setLineText(line, text) {
    if (!line.segments || line.segments.length === 0)
        return { ...line, text };
    const seg = parseSegmentText(line, text);
    if (!seg)
        return line;
    const next = { ...line, seg };
    return { ...next, text: formatSegments(next) };
}
// ── Validation of stored cards ─────────────────────────────────────────────
const ROLES = ['main', 'sub', 'side', 'trail'];
const KINDS = ['text', 'clock', 'emoji', 'metric', 'rating'];
function normalizeSegments(raw) {
    if (!Array.isArray(raw))
        return undefined;
    const out = [];
    for (const s of raw) {
        if (!isPlainObject(s) || typeof s.key !== 'string')
            continue;
        const seg = { key: s.key };
        for (const k of ['unit', 'placeholder', 'displayPrefix', 'displaySuffix'])
            if (typeof s[k] === 'string')
                seg[k] = s[k];
        if (s.unitPos === 'prefix' || s.unitPos === 'suffix')
            seg.unitPos = s.unitPos;
        if (typeof s.width === 'number' && Number.isFinite(s.width))
            seg.width = s.width;
        out.push(seg);
    }
    return out;
}
function normalizeLine(raw) {
    if (!isPlainObject(raw) || typeof raw.id !== 'string' || raw.id === '')
        return null;
    const l = {
        id: raw.id,
        label: typeof raw.label === 'string' ? raw.label : '',
        text: typeof raw.text === 'string' ? raw.text : '',
        enabled: raw.enabled !== false,
    };
    if (ROLES.includes(raw.role))
        l.role = raw.role;
    if (KINDS.includes(raw.kind))
        l.kind = raw.kind;
    const segments = normalizeSegments(raw.segments);
    if (segments)
        l.segments = segments;
    if (raw.input === 'datetime' || raw.input === 'textarea')
        l.input = raw.input;
    if (isPlainObject(raw.seg)) {
        l.seg = Object.fromEntries(Object.entries(raw.seg).filter(([, v]) => typeof v === 'string'));
    }
    for (const flag of ['uiHidden', 'titleBar', 'canvasLabel', 'dashedBefore'])
        if (typeof raw[flag] === 'boolean')
            l[flag] = raw[flag];
    return l;
}
/** A stored card made safe to lay out, or null when it is not a card. */
export function normalizeInfoCard(raw) {
    if (!isPlainObject(raw))
        return null;
    const card = {};
    if (typeof raw.template === 'string')
        card.template = raw.template;
    if (Array.isArray(raw.lines))
        card.lines = raw.lines.map(normalizeLine).filter((l) => l !== null);
    if (typeof raw.barColor === 'string')
        card.barColor = raw.barColor.trim() === '' ? '' : normalizeHexColor(raw.barColor);
    for (const k of ['bgColor', 'mainColor', 'subColor'])
        if (typeof raw[k] === 'string')
            card[k] = normalizeHexColor(raw[k]);
    const ranges = [
        ['barWidthPercent', 0, 20],
        ['bgOpacity', 0, 1],
        ['opacity', 0, 1],
        ['mainFontPercent', 0, 50],
        ['subFontPercent', 0, 50],
        ['metricFontPercent', 0, 50],
    ];
    for (const [k, min, max] of ranges) {
        const v = clampNumber(raw[k], min, max, NaN);
        if (!Number.isNaN(v))
            card[k] = v;
    }
    return card;
}
