// Typed card values remembered for the next card: globally and per layer.
import { defineRecord, isPlainObject } from '../../common/storage';
import { formatSegments, parseSegmentText } from './model';
const MAX_KEYS = 40;
/** Filled from the photo or the clock each time, so remembering them would only mislead. */
const NEVER_REMEMBERED = new Set(['time', 'altitude', 'coords', 'weekday', 'date', 'rating']);
const textMap = (raw) => isPlainObject(raw) ? Object.fromEntries(Object.entries(raw).filter(([, v]) => typeof v === 'string')) : null;
const segMap = (raw) => {
    if (!isPlainObject(raw))
        return null;
    const out = {};
    for (const [k, v] of Object.entries(raw)) {
        const inner = textMap(v);
        if (inner)
            out[k] = inner;
    }
    return out;
};
const records = new Map();
function textRecord(key) {
    let r = records.get(key);
    if (!r)
        records.set(key, (r = defineRecord({ key, validate: textMap, defaults: () => ({}) })));
    return r;
}
function segRecord(key) {
    let r = records.get(key);
    if (!r)
        records.set(key, (r = defineRecord({ key, validate: segMap, defaults: () => ({}) })));
    return r;
}
export const GLOBAL_TEXTS_KEY = 'infoCard.lastValues.v1';
export const GLOBAL_SEGS_KEY = 'infoCard.lastSegs.v1';
export function layerMemoryKey(layerId, which) {
    return `infoCard.layer.${layerId.replace(/[^A-Za-z0-9_-]/g, '')}.${which}.v1`;
}
function readMaps(layerId) {
    if (layerId === undefined)
        return { texts: textRecord(GLOBAL_TEXTS_KEY).load(), segs: segRecord(GLOBAL_SEGS_KEY).load() };
    return { texts: textRecord(layerMemoryKey(layerId, 'texts')).load(), segs: segRecord(layerMemoryKey(layerId, 'segs')).load() };
}
/** Keeps the newest keys; insertion order of a re-stored key moves it to the end. */
function cut(map) {
    const keys = Object.keys(map);
    return keys.length <= MAX_KEYS ? map : Object.fromEntries(keys.slice(keys.length - MAX_KEYS).map((k) => [k, map[k]]));
}
function put(map, key, value) {
    delete map[key];
    map[key] = value;
}
const sameSeg = (a, b) => !!a && Object.keys(a).length === Object.keys(b).length && Object.keys(b).every((k) => a[k] === b[k]);
export function rememberInfoCardValues(lines, layerId) {
    const targets = [[readMaps(), undefined]];
    if (layerId !== undefined)
        targets.push([readMaps(layerId), layerId]);
    for (const [maps, id] of targets) {
        let changed = false;
        for (const line of lines) {
            if (NEVER_REMEMBERED.has(line.id))
                continue;
            if (line.segments && line.segments.length > 0) {
                const seg = line.seg ?? {};
                if (!Object.values(seg).some((v) => v !== ''))
                    continue;
                if (sameSeg(maps.segs[line.id], seg))
                    continue;
                put(maps.segs, line.id, { ...seg });
                changed = true;
            }
            else {
                const text = line.text.trim();
                if (!text || maps.texts[line.id] === line.text)
                    continue;
                put(maps.texts, line.id, line.text);
                changed = true;
            }
        }
        if (!changed)
            continue;
        textRecord(id === undefined ? GLOBAL_TEXTS_KEY : layerMemoryKey(id, 'texts')).save(cut(maps.texts));
        segRecord(id === undefined ? GLOBAL_SEGS_KEY : layerMemoryKey(id, 'segs')).save(cut(maps.segs));
    }
}
export function restoreInfoCardValues(lines, layerId) {
    let maps = layerId !== undefined ? readMaps(layerId) : null;
    if (!maps || (Object.keys(maps.texts).length === 0 && Object.keys(maps.segs).length === 0))
        maps = readMaps();
    let filled = 0;
    const out = lines.map((line) => {
        if (NEVER_REMEMBERED.has(line.id))
            return line;
        if (line.segments && line.segments.length > 0) {
            if (line.seg)
                return line;
            let seg = line.text.trim() ? parseSegmentText(line, line.text) : undefined;
            if (!seg) {
                const remembered = maps.segs[line.id];
                if (remembered && Object.values(remembered).some((v) => v !== ''))
                    seg = { ...remembered };
            }
            if (!seg && maps.texts[line.id])
                seg = parseSegmentText(line, maps.texts[line.id]);
            if (!seg)
                return line;
            filled++;
            const next = { ...line, seg };
            return { ...next, text: formatSegments(next) };
        }
        if (line.text.trim() || !maps.texts[line.id])
            return line;
        filled++;
        return { ...line, text: maps.texts[line.id] };
    });
    return { lines: out, filled };
}
