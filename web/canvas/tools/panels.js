import { defaultConnectorStyle, defaultDimensionStyle, defaultLineStyle, effectiveStrokeColor, findElement, } from '../model';
// Number fields -------------------------------------------------------------------
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const parse = (text) => {
    if (text.trim() === '')
        return null;
    const n = Number(text);
    return Number.isFinite(n) ? n : null;
};
/** A slider's number field: typing takes a finite number capped at the maximum; leaving clamps, or keeps the value on garbage. */
export const sliderTyped = (text, max) => {
    const n = parse(text);
    return n === null ? null : Math.min(max, Math.round(n));
};
export const sliderLeft = (text, min, max, current) => {
    const n = parse(text);
    return n === null ? current : clamp(Math.round(n), min, max);
};
/** A plain size field (at least 1). */
export const sizeTyped = (text) => {
    const n = parse(text);
    return n === null ? null : Math.round(n);
};
export const sizeLeft = (text, current) => {
    const n = parse(text);
    return n === null ? current : Math.max(1, Math.round(n));
};
/** The font size spinner reads a whole number, clamped; `null` when the text is not a number. */
export const spinnerValue = (text, min, max) => {
    const n = parse(text.replace(/px$/i, ''));
    return n === null ? null : clamp(Math.round(n), min, max);
};
/** The toolbar's grid spacing: typing caps at 200; leaving clamps to 2..200 (20 for garbage). */
export const gridTyped = (text) => {
    const n = parse(text);
    return n === null ? null : Math.min(200, n);
};
export const gridLeft = (text) => {
    const n = parse(text);
    return n === null ? 20 : clamp(n, 2, 200);
};
/** The toolbar's connector width: typing caps at 10; leaving clamps to 1..10 (2 for garbage). */
export const strokeTyped = (text) => {
    const n = parse(text);
    return n === null ? null : Math.min(10, n);
};
export const strokeLeft = (text) => {
    const n = parse(text);
    return n === null ? 2 : clamp(n, 1, 10);
};
export const tensionLabel = (t, up, down) => (t === 0 ? '直' : t > 0 ? up : down);
// Reset patches ---------------------------------------------------------------------
export const markReset = { strokeColor: '#007bff', strokeDash: 'dashed', strokeWidth: 2, pointSize: 6, borderRadius: 0 };
export const connectorReset = () => ({ ...defaultConnectorStyle });
export function dimensionReset() {
    const { labelText: _content, ...style } = defaultDimensionStyle;
    return style;
}
export const lineReset = () => ({ ...defaultLineStyle });
export function elementReset(el) {
    switch (el.kind) {
        case 'image':
            return { w: el.naturalW, h: el.naturalH, borderRadius: 0, strokeWidth: 0, strokeColor: 'transparent', rotation: 0, opacity: 1 };
        case 'text':
            return {
                fontSize: 24,
                color: '#1a1a1a',
                align: 'left',
                bold: false,
                italic: false,
                underline: false,
                strikethrough: false,
                bgColor: 'transparent',
                borderRadius: 0,
                strokeWidth: 0,
                strokeColor: '#000000',
                direction: 'horizontal',
                rotation: 0,
                opacity: 1,
            };
        case 'shape':
            return { fillColor: '#007bff', strokeWidth: 0, strokeColor: 'transparent', borderRadius: 0, rotation: 0, opacity: 1 };
    }
}
// Special rules -----------------------------------------------------------------------
/** A dimension's line colour also recolours a label background still at its default. */
export const dimensionStrokePatch = (el, color) => ({
    strokeColor: color,
    ...(el.labelFill === defaultDimensionStyle.labelFill ? { labelFill: color } : {}),
});
/** A shape whose fill goes to none gets a thin red outline when it had none, so it stays visible. */
export function shapeFillPatch(el, fill) {
    if (fill !== 'transparent')
        return { fillColor: fill };
    return {
        fillColor: 'transparent',
        ...(el.strokeWidth === 0 ? { strokeWidth: 1 } : {}),
        ...(el.strokeColor === 'transparent' || !el.strokeColor ? { strokeColor: '#ff0000' } : {}),
    };
}
export const shapeStrokeColorPatch = (color) => (color === 'transparent' ? { strokeColor: 'transparent', strokeWidth: 0 } : { strokeColor: color });
/** Switching to vertical makes a short box up to 12 characters tall; the provider then re-measures its width. */
export function directionPatch(el, to) {
    if (to === el.direction)
        return null;
    const line = 1.3 * el.fontSize;
    if (to === 'vertical' && Math.floor(el.h / line) < 3) {
        const n = Math.max(1, [...el.content.replace(/[\r\n]/g, '')].length);
        return { direction: 'vertical', h: Math.min(n, 12) * line };
    }
    return { direction: to };
}
export const imageScalePercent = (el) => (el.naturalW > 0 ? clamp(Math.round((el.w / el.naturalW) * 100), 5, 400) : 100);
export const imageScalePatch = (el, percent) => ({ w: (el.naturalW * percent) / 100, h: (el.naturalH * percent) / 100 });
export const textRadiusMax = (el) => Math.max(1, Math.floor(Math.min(el.w, el.h) / 2));
const startElement = (doc, c) => findElement(doc, c.from.type === 'element' ? c.from.elementId : c.from.imageElementId);
export function connectorView(doc, c, global) {
    const detached = c.styleDetached === true;
    const style = detached
        ? {
            strokeDash: c.strokeDash ?? defaultConnectorStyle.strokeDash,
            strokeWidth: c.strokeWidth ?? defaultConnectorStyle.strokeWidth,
            strokeColor: c.strokeColor ?? defaultConnectorStyle.strokeColor,
            curveTension: c.curveTension ?? defaultConnectorStyle.curveTension,
        }
        : global;
    const follow = c.followSourceStroke ?? doc.followSourceStroke ?? true;
    const src = startElement(doc, c);
    const sourceColor = src && (src.kind === 'image' || src.kind === 'text' || src.kind === 'shape') ? effectiveStrokeColor(src) : null;
    let origin = '自由连线';
    if (c.from.type === 'annotation') {
        const { annotationId } = c.from;
        const img = src?.kind === 'image' ? src : undefined;
        const i = img ? img.annotations.findIndex((m) => m.id === annotationId) : -1;
        origin = `标注 ${i + 1}`;
    }
    return { detached, style, follow, sourceColor, shownColor: follow && sourceColor ? sourceColor : style.strokeColor, origin };
}
export const markKindName = { point: '点', box: '框', circle: '圆' };
