import { defaultConnectorStyle, emptyDoc } from '../model/records';
import { TextLayout } from '../render/textLayout';
export const fakeText = () => new TextLayout((text, font) => [...text].length * (Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 10) * 0.6));
export function shape(id, extra = {}) {
    return {
        id,
        kind: 'shape',
        shapeKind: 'rect',
        x: 0,
        y: 0,
        w: 100,
        h: 50,
        baseW: 100,
        baseH: 50,
        rotation: 0,
        opacity: 1,
        z: 1,
        fillColor: '#007bff',
        strokeWidth: 0,
        strokeColor: 'transparent',
        ...extra,
    };
}
export function image(id, extra = {}) {
    return {
        ...shape(id),
        kind: 'image',
        src: `blob:${id}`,
        imageId: `lib-${id}`,
        naturalW: 400,
        naturalH: 200,
        annotations: [],
        borderRadius: 0,
        strokeWidth: 0,
        strokeColor: 'transparent',
        fit: 'cover',
        ...extra,
    };
}
export function text(id, content, extra = {}) {
    return {
        ...shape(id),
        kind: 'text',
        content,
        fontSize: 20,
        color: '#1a1a1a',
        fontFamily: 'sans-serif',
        align: 'left',
        bold: false,
        bgColor: 'transparent',
        borderRadius: 0,
        strokeWidth: 0,
        strokeColor: '#000000',
        direction: 'horizontal',
        ...extra,
    };
}
export function connector(id, from, to, extra = {}) {
    return { id, from: { type: 'element', elementId: from, side: 'right' }, to: { type: 'element', elementId: to, side: 'left' }, ...defaultConnectorStyle, ...extra };
}
export function board(elements, connectors = []) {
    return { ...emptyDoc(), elements, connectors };
}
/**
 * A 2D context that records what is drawn: method calls with rounded
 * numbers, and every style set. Reads give back what was set.
 */
export function recordingContext() {
    const log = [];
    const state = { globalAlpha: 1 };
    const fmt = (a) => (typeof a === 'number' ? String(Math.round(a * 100) / 100) : typeof a === 'string' ? a : Array.isArray(a) ? `[${a.map(fmt).join(' ')}]` : 'obj');
    const ctx = new Proxy(state, {
        get(target, key) {
            if (key in target)
                return target[key];
            if (key === 'measureText')
                return (s) => ({ width: s.length * 10 });
            return (...args) => {
                log.push(`${String(key)}(${args.map(fmt).join(',')})`);
            };
        },
        set(target, key, value) {
            target[key] = value;
            log.push(`${String(key)}=${fmt(value)}`);
            return true;
        },
    });
    return { ctx: ctx, log };
}
