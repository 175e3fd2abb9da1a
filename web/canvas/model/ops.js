import { measureTextBlock, measureVerticalText, viewBoundsPadded } from './geometry';
import { DEFAULT_TEXT_CONTENT, defaultDimensionStyle, defaultLineStyle, emptyDoc, hubKey, imageDefaults, shapeDefaults, textDefaults, } from './records';
// A stand-in for Node and for ops that never measure; the page passes a canvas measure.
export const roughMeasure = (text, font) => {
    const size = Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 16);
    return [...text].reduce((w, ch) => w + (ch.charCodeAt(0) > 0x2e80 ? size : size * 0.55), 0);
};
const defaultEnv = { measure: roughMeasure };
const samePatch = (rec, patch) => Object.entries(patch).every(([k, v]) => Object.is(rec[k], v));
/** Replaces the entries `f` changes; the same list when it changes none. */
function mapSome(list, f) {
    let out = null;
    list.forEach((item, i) => {
        const next = f(item);
        if (next !== item) {
            out ??= list.slice();
            out[i] = next;
        }
    });
    return out ?? list;
}
const withDoc = (doc, patch) => samePatch(doc, patch) ? doc : { ...doc, ...patch };
const maxZ = (doc) => Math.max(0, ...doc.elements.map((e) => e.z));
/** A new element's box centred on (cx, cy), unturned, opaque and above everything else. */
function newBox(doc, cx, cy, w, h) {
    return { x: cx - w / 2, y: cy - h / 2, w, h, baseW: w, baseH: h, rotation: 0, opacity: 1, z: maxZ(doc) + 1 };
}
const minZ = (doc) => Math.min(0, ...doc.elements.map((e) => e.z));
// Positions by id, per element list. Lists are never changed once made (an edit makes a new one); a found
// position is still checked against the list, so an element a test fixture replaced in place is found too.
const elementPositions = new WeakMap();
const INDEX_FROM = 16;
/** The first element with this id. Drawing and bounds ask for connectors' ends many times a frame: a big board is indexed. */
export function findElement(doc, id) {
    const list = doc.elements;
    if (list.length < INDEX_FROM)
        return list.find((e) => e.id === id);
    let at = elementPositions.get(list);
    if (!at) {
        at = new Map();
        for (let i = list.length - 1; i >= 0; i--)
            at.set(list[i].id, i);
        elementPositions.set(list, at);
    }
    const i = at.get(id);
    const el = i === undefined ? undefined : list[i];
    return el?.id === id ? el : list.find((e) => e.id === id);
}
/** The element's group: the one its `groupId` names when that exists, else the first listing it. */
export function groupOfElement(doc, id) {
    const el = findElement(doc, id);
    if (el?.groupId) {
        const named = doc.groups.find((g) => g.id === el.groupId);
        if (named)
            return named;
    }
    return doc.groups.find((g) => g.memberIds.includes(id)) ?? null;
}
export const isLocked = (doc, id) => findElement(doc, id)?.locked === true || groupOfElement(doc, id)?.locked === true;
export function commonGroup(doc, ids) {
    if (ids.length < 2)
        return null;
    const g = groupOfElement(doc, ids[0]);
    if (!g || g.memberIds.length !== ids.length || !ids.every((id) => g.memberIds.includes(id)))
        return null;
    return g.id;
}
const segmentBox = (a, b) => {
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const raw = Math.hypot(dx, dy);
    const L = raw < 1 ? 100 : raw;
    const rotation = raw < 1 ? 0 : (Math.atan2(dy, dx) * 180) / Math.PI;
    return { x: (a.x + b.x) / 2 - L / 2, y: (a.y + b.y) / 2, w: L, h: 0, baseW: L, baseH: 0, rotation };
};
function placeImage(doc, op, env) {
    const B = viewBoundsPadded(doc.elements, env.measure);
    const centre = op.at ?? { x: B.x + B.w / 2, y: B.y + B.h / 2 };
    const s = Math.min(0.45 * Math.max(B.w, B.h), 540);
    const { naturalW, naturalH } = op.picture;
    const a = naturalW > 0 && naturalH > 0 ? naturalW / naturalH : 1;
    let w = s;
    let h = s / a;
    if (h > 1.4 * s) {
        h = 1.4 * s;
        w = h * a;
    }
    const { src, blob, imageId } = op.picture;
    return {
        id: op.id,
        kind: 'image',
        ...newBox(doc, centre.x, centre.y, w, h),
        src,
        ...(blob ? { blob } : {}),
        imageId,
        naturalW,
        naturalH,
        annotations: [],
        ...imageDefaults,
    };
}
const TEXT_FLOW_KEYS = ['content', 'fontSize', 'fontFamily', 'bold', 'italic', 'direction'];
function remeasureText(el, patch, env) {
    const flowKey = el.direction === 'vertical' ? 'h' : 'w';
    if (!TEXT_FLOW_KEYS.some((k) => k in patch) && !(flowKey in patch))
        return el;
    if (el.direction === 'vertical') {
        const w = measureVerticalText(el.content, el.fontSize, el.h - 2).width;
        return w === el.w ? el : { ...el, w };
    }
    const h = measureTextBlock(el.content, el.fontSize, el.fontFamily, el.bold, el.w - 2, el.italic, env.measure).height;
    return h === el.h ? el : { ...el, h };
}
function markFor(image, op) {
    const base = { id: op.id, kind: op.kind, x: op.x, y: op.y, strokeWidth: 2, strokeDash: 'dashed' };
    const size = op.size;
    if (op.kind === 'box') {
        const given = size && 'w' in size ? size : undefined;
        return { ...base, w: given?.w ?? 0.1, h: given?.h ?? 0.05, borderRadius: 0 };
    }
    if (op.kind === 'circle') {
        if (size && 'w' in size)
            return { ...base, w: size.w, h: size.h };
        if (size && 'r' in size) {
            const side = size.r * Math.min(image.w, image.h) * 2;
            return { ...base, w: side / image.w, h: side / image.h };
        }
        return { ...base, w: 0.1, h: 0.1 };
    }
    return base;
}
/** Removes elements with their connectors and prunes the groups they leave. */
function deleteElements(doc, ids) {
    const gone = new Set(ids.filter((id) => findElement(doc, id)));
    if (gone.size === 0)
        return doc;
    const touches = (c) => gone.has(c.to.elementId) || (c.from.type === 'element' ? gone.has(c.from.elementId) : gone.has(c.from.imageElementId));
    const groups = [];
    for (const g of doc.groups) {
        const kept = g.memberIds.filter((m) => !gone.has(m));
        if (kept.length === 0)
            continue;
        groups.push(kept.length === g.memberIds.length ? g : { ...g, memberIds: kept });
    }
    const live = new Set(groups.map((g) => g.id));
    const elements = doc.elements
        .filter((e) => !gone.has(e.id))
        .map((e) => (e.groupId !== undefined && !live.has(e.groupId) ? dropKeys(e, ['groupId']) : e));
    const connectors = doc.connectors.some(touches) ? doc.connectors.filter((c) => !touches(c)) : doc.connectors;
    return { ...doc, elements, connectors, groups: groups.length === doc.groups.length && groups.every((g, i) => g === doc.groups[i]) ? doc.groups : groups };
}
function dropKeys(rec, keys) {
    if (!keys.some((k) => k in rec))
        return rec;
    const copy = { ...rec };
    for (const k of keys)
        delete copy[k];
    return copy;
}
const styleOf = (s) => ({
    strokeDash: s.strokeDash,
    strokeWidth: s.strokeWidth,
    strokeColor: s.strokeColor,
    curveTension: s.curveTension,
});
function updateConnector(doc, id, patch) {
    return withDoc(doc, { connectors: mapSome(doc.connectors, (c) => (c.id === id && !samePatch(c, patch) ? { ...c, ...patch } : c)) });
}
function setConnectorStyle(doc, style) {
    const s = styleOf(style);
    return withDoc(doc, { connectors: mapSome(doc.connectors, (c) => (c.styleDetached === true || samePatch(c, s) ? c : { ...c, ...s })) });
}
function rebuildHubs(doc, mergeOutput, mergeInput) {
    const wanted = new Map();
    for (const c of doc.connectors) {
        if (mergeOutput && c.from.type === 'element') {
            const k = hubKey('out', c.from.elementId, c.from.side);
            if (!wanted.has(k))
                wanted.set(k, { elementId: c.from.elementId, side: c.from.side, t: 0.5, dir: 'out' });
        }
        if (mergeInput) {
            const k = hubKey('in', c.to.elementId, c.to.side);
            if (!wanted.has(k))
                wanted.set(k, { elementId: c.to.elementId, side: c.to.side, t: 0.5, dir: 'in' });
        }
    }
    const kept = doc.hubs.filter((h) => wanted.delete(hubKey(h.dir, h.elementId, h.side)));
    const hubs = [...kept, ...wanted.values()];
    const same = hubs.length === doc.hubs.length && hubs.every((h, i) => h === doc.hubs[i]);
    return same ? doc : { ...doc, hubs };
}
function setLocked(doc, ids, value) {
    const known = ids.filter((id) => findElement(doc, id));
    if (known.length === 0)
        return doc;
    const lock = value ?? !known.every((id) => isLocked(doc, id));
    const targets = new Set(known);
    return withDoc(doc, {
        elements: mapSome(doc.elements, (e) => {
            if (!targets.has(e.id))
                return e;
            if (lock)
                return isLocked(doc, e.id) ? e : { ...e, locked: true };
            return e.locked === true ? dropKeys(e, ['locked']) : e;
        }),
    });
}
function groupElements(doc, groupId, ids) {
    const members = [...new Set(ids)].filter((id) => findElement(doc, id));
    if (members.length < 2 || commonGroup(doc, members))
        return doc;
    const set = new Set(members);
    const remaining = doc.groups.filter((g) => !g.memberIds.every((m) => set.has(m)));
    const group = { id: groupId, name: `组 ${remaining.length + 1}`, memberIds: members, locked: false };
    const elements = doc.elements.map((e) => (set.has(e.id) ? { ...dropKeys(e, ['locked']), groupId } : e));
    return { ...doc, elements, groups: [...remaining, group] };
}
export function applyOp(doc, op, env = defaultEnv) {
    switch (op.type) {
        case 'addImage':
            return { ...doc, elements: [...doc.elements, placeImage(doc, op, env)] };
        case 'addText': {
            const w = op.w ?? 200;
            const h = op.h ?? 40;
            const el = {
                id: op.id,
                kind: 'text',
                ...newBox(doc, op.x, op.y, w, h),
                content: op.content ?? DEFAULT_TEXT_CONTENT,
                ...textDefaults,
            };
            return { ...doc, elements: [...doc.elements, el] };
        }
        case 'addShape': {
            const { w, h } = op;
            const el = {
                id: op.id,
                kind: 'shape',
                shapeKind: op.shapeKind,
                ...newBox(doc, op.cx, op.cy, w, h),
                ...shapeDefaults,
            };
            return { ...doc, elements: [...doc.elements, el] };
        }
        case 'addLine':
            return { ...doc, elements: [...doc.elements, { id: op.id, kind: 'line', ...segmentBox(op.a, op.b), opacity: 1, z: maxZ(doc) + 1, ...defaultLineStyle }] };
        case 'addDimension':
            return {
                ...doc,
                elements: [
                    ...doc.elements,
                    { id: op.id, kind: 'dimension', ...segmentBox(op.a, op.b), opacity: 1, z: maxZ(doc) + 1, ...defaultDimensionStyle, ...op.overrides },
                ],
            };
        case 'addAnnotation':
            return withDoc(doc, {
                elements: mapSome(doc.elements, (e) => e.id === op.elementId && e.kind === 'image' ? { ...e, annotations: [...e.annotations, markFor(e, op)] } : e),
            });
        case 'updateAnnotation':
            return withDoc(doc, {
                elements: mapSome(doc.elements, (e) => e.id === op.elementId && e.kind === 'image'
                    ? withAnnotations(e, mapSome(e.annotations, (m) => (m.id === op.id && !samePatch(m, op.patch) ? { ...m, ...op.patch } : m)))
                    : e),
            });
        case 'deleteAnnotation': {
            const el = findElement(doc, op.elementId);
            if (el?.kind !== 'image' || !el.annotations.some((m) => m.id === op.id))
                return doc;
            const startsHere = (c) => c.from.type === 'annotation' && c.from.imageElementId === op.elementId && c.from.annotationId === op.id;
            return {
                ...doc,
                elements: doc.elements.map((e) => (e === el ? { ...el, annotations: el.annotations.filter((m) => m.id !== op.id) } : e)),
                connectors: doc.connectors.some(startsHere) ? doc.connectors.filter((c) => !startsHere(c)) : doc.connectors,
            };
        }
        case 'updateElement':
            return withDoc(doc, {
                elements: mapSome(doc.elements, (e) => {
                    if (e.id !== op.id)
                        return e;
                    const merged = samePatch(e, op.patch) ? e : { ...e, ...op.patch };
                    return merged.kind === 'text' ? remeasureText(merged, op.patch, env) : merged;
                }),
            });
        case 'deleteElements':
            return deleteElements(doc, op.ids);
        case 'bringToFront':
        case 'sendToBack': {
            const z = op.type === 'bringToFront' ? maxZ(doc) + 1 : minZ(doc) - 1;
            return withDoc(doc, { elements: mapSome(doc.elements, (e) => (e.id === op.id && e.z !== z ? { ...e, z } : e)) });
        }
        case 'createConnector': {
            const fromId = op.from.type === 'element' ? op.from.elementId : op.from.imageElementId;
            if (fromId === op.to.elementId)
                return doc;
            const connector = { id: op.id, from: op.from, to: op.to, ...styleOf(op.style) };
            const hubs = doc.hubs.slice();
            const addHub = (dir, end) => {
                if (!hubs.some((h) => h.dir === dir && h.elementId === end.elementId && h.side === end.side))
                    hubs.push({ elementId: end.elementId, side: end.side, t: end.t ?? 0.5, dir });
            };
            if (op.mergeOutput && op.from.type === 'element')
                addHub('out', op.from);
            if (op.mergeInput)
                addHub('in', op.to);
            return { ...doc, connectors: [...doc.connectors, connector], hubs: hubs.length === doc.hubs.length ? doc.hubs : hubs };
        }
        case 'updateConnector':
            return updateConnector(doc, op.id, op.patch);
        case 'deleteConnector':
            return withDoc(doc, { connectors: doc.connectors.some((c) => c.id === op.id) ? doc.connectors.filter((c) => c.id !== op.id) : doc.connectors });
        case 'detachConnectorStyle':
        case 'syncConnectorToGlobal':
            return updateConnector(doc, op.id, { ...styleOf(op.style), styleDetached: op.type === 'detachConnectorStyle' });
        case 'setConnectorStyle':
            return setConnectorStyle(doc, op.style);
        case 'setFollowSourceStroke':
            return withDoc(doc, { followSourceStroke: op.value });
        case 'rebuildHubs':
            return rebuildHubs(doc, op.mergeOutput, op.mergeInput);
        case 'setHubPos': {
            const t = Math.min(1, Math.max(0, op.t));
            const i = doc.hubs.findIndex((h) => h.dir === op.dir && h.elementId === op.elementId && h.side === op.side);
            if (i < 0)
                return { ...doc, hubs: [...doc.hubs, { elementId: op.elementId, side: op.side, t, dir: op.dir }] };
            return withDoc(doc, { hubs: mapSome(doc.hubs, (h) => (h === doc.hubs[i] && h.t !== t ? { ...h, t } : h)) });
        }
        case 'setLocked':
            return setLocked(doc, op.ids, op.value);
        case 'groupElements':
            return groupElements(doc, op.id, op.ids);
        case 'ungroup': {
            if (!doc.groups.some((g) => g.id === op.groupId))
                return doc;
            return {
                ...doc,
                groups: doc.groups.filter((g) => g.id !== op.groupId),
                elements: mapSome(doc.elements, (e) => (e.groupId === op.groupId ? dropKeys(e, ['groupId']) : e)),
            };
        }
        case 'setGroupLocked':
            return withDoc(doc, { groups: mapSome(doc.groups, (g) => (g.id === op.groupId && g.locked !== op.locked ? { ...g, locked: op.locked } : g)) });
        case 'reset': {
            const styled = setConnectorStyle(doc, op.style);
            return doc.followSourceStroke === undefined || doc.followSourceStroke ? styled : { ...styled, followSourceStroke: true };
        }
        case 'clear': {
            const empty = emptyDoc();
            const isEmpty = doc.elements.length + doc.connectors.length + doc.hubs.length + doc.groups.length === 0;
            return isEmpty && doc.bg.kind === 'transparent' && doc.followSourceStroke === undefined ? doc : empty;
        }
    }
}
const withAnnotations = (e, annotations) => (annotations === e.annotations ? e : { ...e, annotations });
