export { createCanvasGradient, normalizeGradientStops } from '../../imaging/fills';
/** A stored colour text becomes a picker value; anything else stays. */
export function toBorderFill(value) {
    if (value === undefined || value === null)
        return { type: 'solid', color: '#000000' };
    if (typeof value === 'string')
        return { type: 'solid', color: value === '' ? '#000000' : value };
    return value;
}
