// A 2D context stand-in for Node tests that records what is drawn. Its font
// setter refuses font texts a browser would refuse (unbalanced quotes).
import { withContextState } from './contextState';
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
  const { context, current } = withContextState(
    { canvas: { width, height }, drawn, reads, textAlign: 'left', textBaseline: 'alphabetic', shadowColor: '', shadowBlur: 0, shadowOffsetX: 0, shadowOffsetY: 0 },
    { font: '10px sans-serif', fillStyle: '#000000' as unknown, globalAlpha: 1 },
    {
      font: (v) => {
        const quotes = (v.replace(/\\./g, '').match(/'/g) ?? []).length;
        return quotes % 2 === 0 && /\d+(\.\d+)?px\s+\S/.test(v);
      },
    },
  );
  const record = (op: string, x: number, y: number, text?: string) => {
    const s = current();
    // A picture has no fill of its own.
    const fill = op === 'image' ? null : s.fillStyle;
    drawn.push({ op, ...(text === undefined ? {} : { text }), x, y, fill, font: s.font, alpha: s.globalAlpha, transform: [s.tx, s.ty] });
  };
  return Object.assign(context, {
    measureText: (t: string) => {
      const size = fontSizeOf(current().font);
      return { width: [...t].length * 0.5 * size, actualBoundingBoxAscent: 0.7 * size, actualBoundingBoxDescent: 0.2 * size };
    },
    fillText: (text: string, x: number, y: number) => record('text', x, y, text),
    fillRect: (x: number, y: number) => record('rect', x, y),
    drawImage: () => record('image', 0, 0),
    getImageData: (x: number, y: number, w: number, h: number) => {
      if (w <= 0 || h <= 0) throw new Error('IndexSizeError');
      reads.push([x, y, w, h]);
      const data = new Uint8ClampedArray(w * h * 4);
      for (let i = 0; i < data.length; i += 4) data.set([...pixel, 255], i);
      return { data };
    },
    createLinearGradient: () => ({ addColorStop: () => undefined, kind: 'linear' }),
    createRadialGradient: () => ({ addColorStop: () => undefined, kind: 'radial' }),
  });
}
