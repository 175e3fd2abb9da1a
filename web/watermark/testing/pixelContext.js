// A 2D context stand-in for Node tests that paints real pixels, coarsely:
// a line of text is its measured box (each code point 0.5 × the font size
// wide, 0.7 up and 0.2 down from the baseline, as `fakeMeasurer` says),
// times `overhang` in width (glyphs that reach past their advance); a
// rectangle or a picture is filled whole. Fills are the colour of a
// '#RRGGBB' style (black otherwise) at the global alpha, written straight
// (no blending), whole pixels covered by the shape's bounds. Translation is
// kept; rotation and shadows are not drawn.
import { fontSizeOf } from './fakeMeasurer';
export function pixelContext(width, height, overhang = 1) {
    const pixels = new Uint8ClampedArray(width * height * 4);
    let state = { font: '10px sans-serif', fillStyle: '#000000', globalAlpha: 1, tx: 0, ty: 0 };
    const stack = [];
    const rgb = (style) => {
        const m = typeof style === 'string' ? /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(style) : null;
        return m ? [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)] : [0, 0, 0];
    };
    function paint(x, y, w, h) {
        const x0 = Math.max(0, Math.floor(state.tx + x));
        const y0 = Math.max(0, Math.floor(state.ty + y));
        const x1 = Math.min(width, Math.ceil(state.tx + x + w));
        const y1 = Math.min(height, Math.ceil(state.ty + y + h));
        const [r, g, b] = rgb(state.fillStyle);
        const a = Math.round(255 * state.globalAlpha);
        for (let py = y0; py < y1; py++)
            for (let px = x0; px < x1; px++)
                pixels.set([r, g, b, a], (py * width + px) * 4);
    }
    return {
        canvas: { width, height },
        pixels,
        get font() {
            return state.font;
        },
        set font(v) {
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
        measureText: (t) => ({ width: [...t].length * 0.5 * fontSizeOf(state.font) }),
        fillText: (text, x, y) => {
            const s = fontSizeOf(state.font);
            const w = [...text].length * 0.5 * s;
            paint(x - ((overhang - 1) * w) / 2, y - 0.7 * s, overhang * w, 0.9 * s);
        },
        fillRect: (x, y, w, h) => paint(x, y, w, h),
        drawImage: (_img, x, y, w, h) => {
            const keep = state.fillStyle;
            state.fillStyle = '#808080';
            paint(x, y, w, h);
            state.fillStyle = keep;
        },
        getImageData: (x, y, w, h) => {
            const data = new Uint8ClampedArray(w * h * 4);
            for (let row = 0; row < h; row++) {
                const from = ((y + row) * width + x) * 4;
                data.set(pixels.subarray(from, from + w * 4), row * w * 4);
            }
            return { data };
        },
        createLinearGradient: () => ({ addColorStop: () => undefined }),
        createRadialGradient: () => ({ addColorStop: () => undefined }),
    };
}
