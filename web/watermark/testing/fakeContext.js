// A 2D context stand-in for Node tests that records what is drawn. Its font
// setter refuses font texts a browser would refuse (unbalanced quotes).
import { fontSizeOf } from './fakeMeasurer';
export function fakeContext(width, height, pixel = [128, 128, 128]) {
    const drawn = [];
    const reads = [];
    let state = { font: '10px sans-serif', fillStyle: '#000000', globalAlpha: 1, tx: 0, ty: 0 };
    const stack = [];
    const ctx = {
        canvas: { width, height },
        drawn,
        reads,
        get font() {
            return state.font;
        },
        set font(v) {
            const quotes = (v.replace(/\\./g, '').match(/'/g) ?? []).length;
            if (quotes % 2 === 0 && /\d+(\.\d+)?px\s+\S/.test(v))
                state.font = v;
        },
        get fillStyle() {
            return state.fillStyle;
        },
        set fillStyle(v) {
            state.fillStyle = v;
        },
        get globalAlpha() {
            return state.globalAlpha;
        },
        set globalAlpha(v) {
            state.globalAlpha = v;
        },
        textAlign: 'left',
        textBaseline: 'alphabetic',
        shadowColor: '',
        shadowBlur: 0,
        shadowOffsetX: 0,
        shadowOffsetY: 0,
        save: () => stack.push({ ...state }),
        restore: () => {
            state = stack.pop() ?? state;
        },
        translate: (x, y) => {
            state.tx += x;
            state.ty += y;
        },
        rotate: () => undefined,
        measureText: (t) => ({ width: [...t].length * 0.5 * fontSizeOf(state.font), actualBoundingBoxAscent: 0.7 * fontSizeOf(state.font), actualBoundingBoxDescent: 0.2 * fontSizeOf(state.font) }),
        fillText: (text, x, y) => drawn.push({ op: 'text', text, x, y, fill: state.fillStyle, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
        fillRect: (x, y) => drawn.push({ op: 'rect', x, y, fill: state.fillStyle, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
        drawImage: () => drawn.push({ op: 'image', x: 0, y: 0, fill: null, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
        getImageData: (x, y, w, h) => {
            if (w <= 0 || h <= 0)
                throw new Error('IndexSizeError');
            reads.push([x, y, w, h]);
            const data = new Uint8ClampedArray(w * h * 4);
            for (let i = 0; i < data.length; i += 4)
                data.set([...pixel, 255], i);
            return { data };
        },
        createLinearGradient: () => ({ addColorStop: () => undefined, kind: 'linear' }),
        createRadialGradient: () => ({ addColorStop: () => undefined, kind: 'radial' }),
    };
    return ctx;
}
