// A 2D context stand-in for Node tests that records what is drawn. Its font
// setter refuses font texts a browser would refuse (unbalanced quotes).
import { fontSizeOf } from './fakeMeasurer';

export interface Drawn {
  op: string;
  text?: string;
  x: number;
  y: number;
  fill: unknown;
  font: string;
  alpha: number;
  transform: [number, number];
}

export function fakeContext(width: number, height: number, pixel: [number, number, number] = [128, 128, 128]) {
  const drawn: Drawn[] = [];
  const reads: Array<[number, number, number, number]> = [];
  let state = { font: '10px sans-serif', fillStyle: '#000000' as unknown, globalAlpha: 1, tx: 0, ty: 0 };
  const stack: (typeof state)[] = [];
  const ctx = {
    canvas: { width, height },
    drawn,
    reads,
    get font() {
      return state.font;
    },
    set font(v: string) {
      const quotes = (v.replace(/\\./g, '').match(/'/g) ?? []).length;
      if (quotes % 2 === 0 && /\d+(\.\d+)?px\s+\S/.test(v)) state.font = v;
    },
    get fillStyle() {
      return state.fillStyle;
    },
    set fillStyle(v: unknown) {
      state.fillStyle = v;
    },
    get globalAlpha() {
      return state.globalAlpha;
    },
    set globalAlpha(v: number) {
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
    translate: (x: number, y: number) => {
      state.tx += x;
      state.ty += y;
    },
    rotate: () => undefined,
    measureText: (t: string) => ({ width: [...t].length * 0.5 * fontSizeOf(state.font), actualBoundingBoxAscent: 0.7 * fontSizeOf(state.font), actualBoundingBoxDescent: 0.2 * fontSizeOf(state.font) }),
    fillText: (text: string, x: number, y: number) =>
      drawn.push({ op: 'text', text, x, y, fill: state.fillStyle, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
    fillRect: (x: number, y: number) => drawn.push({ op: 'rect', x, y, fill: state.fillStyle, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
    drawImage: () => drawn.push({ op: 'image', x: 0, y: 0, fill: null, font: state.font, alpha: state.globalAlpha, transform: [state.tx, state.ty] }),
    getImageData: (x: number, y: number, w: number, h: number) => {
      if (w <= 0 || h <= 0) throw new Error('IndexSizeError');
      reads.push([x, y, w, h]);
      const data = new Uint8ClampedArray(w * h * 4);
      for (let i = 0; i < data.length; i += 4) data.set([...pixel, 255], i);
      return { data };
    },
    createLinearGradient: () => ({ addColorStop: () => undefined, kind: 'linear' }),
    createRadialGradient: () => ({ addColorStop: () => undefined, kind: 'radial' }),
  };
  return ctx;
}
