// A 2D context stand-in for Node tests that paints real pixels, coarsely:
// a line of text is its measured box (each code point 0.5 × the font size
// wide, 0.7 up and 0.2 down from the baseline, as `fakeMeasurer` says),
// times `overhang` in width (glyphs that reach past their advance); a
// rectangle or a picture is filled whole. Fills are the colour of a
// '#RRGGBB' style (black otherwise) at the global alpha, written straight
// (no blending), whole pixels covered by the shape's bounds (to 1/256 px). Translation is
// kept; rotation is not drawn. A shadow is the shape's box moved by the
// shadow's offset (in canvas pixels, whatever the transform) in the shadow's
// colour, written first; its blur is not drawn.
import { withContextState } from './contextState';
import { fontSizeOf } from './fakeMeasurer';

export function pixelContext(width: number, height: number, overhang = 1) {
  const pixels = new Uint8ClampedArray(width * height * 4);
  const { context, current } = withContextState(
    { canvas: { width, height }, pixels, textAlign: 'left', textBaseline: 'alphabetic' },
    { font: '10px sans-serif', fillStyle: '#000000' as unknown, globalAlpha: 1, shadowColor: 'rgba(0, 0, 0, 0)', shadowBlur: 0, shadowOffsetX: 0, shadowOffsetY: 0 },
  );

  const rgb = (style: unknown): [number, number, number] => {
    const m = typeof style === 'string' ? /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(style) : null;
    return m ? [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)] : [0, 0, 0];
  };

  // Coordinates to 1/256 of a pixel, as a rasteriser's fixed point holds them.
  const snap = (v: number) => Math.round(v * 256) / 256;

  function box(x: number, y: number, w: number, h: number, rgba: number[]): void {
    [x, y, w, h] = [snap(x), snap(y), snap(w), snap(h)];
    const x0 = Math.max(0, Math.floor(x));
    const y0 = Math.max(0, Math.floor(y));
    const x1 = Math.min(width, Math.ceil(x + w));
    const y1 = Math.min(height, Math.ceil(y + h));
    for (let py = y0; py < y1; py++) for (let px = x0; px < x1; px++) pixels.set(rgba, (py * width + px) * 4);
  }

  function paint(x: number, y: number, w: number, h: number): void {
    const state = current();
    const a = Math.round(255 * state.globalAlpha);
    const shadow = /^rgba\((\d+), (\d+), (\d+), ([\d.]+)\)$/.exec(state.shadowColor);
    if (shadow && Number(shadow[4]) > 0 && (state.shadowOffsetX || state.shadowOffsetY || state.shadowBlur)) {
      const rgba = [Number(shadow[1]), Number(shadow[2]), Number(shadow[3]), Math.round(a * Number(shadow[4]))];
      box(state.tx + x + state.shadowOffsetX, state.ty + y + state.shadowOffsetY, w, h, rgba);
    }
    box(state.tx + x, state.ty + y, w, h, [...rgb(state.fillStyle), a]);
  }

  return Object.assign(context, {
    getTransform: () => ({ a: 1, b: 0, c: 0, d: 1, e: current().tx, f: current().ty }),
    setTransform: (_a: number, _b: number, _c: number, _d: number, e: number, f: number) => {
      Object.assign(current(), { tx: e, ty: f });
    },
    measureText: (t: string) => {
      const s = fontSizeOf(current().font);
      const w = [...t].length * 0.5 * s;
      // The ink as fillText paints it, overhang included.
      return { width: w, actualBoundingBoxLeft: ((overhang - 1) * w) / 2, actualBoundingBoxRight: w + ((overhang - 1) * w) / 2, actualBoundingBoxAscent: 0.7 * s, actualBoundingBoxDescent: 0.2 * s };
    },
    fillText: (text: string, x: number, y: number) => {
      const s = fontSizeOf(current().font);
      const w = [...text].length * 0.5 * s;
      paint(x - ((overhang - 1) * w) / 2, y - 0.7 * s, overhang * w, 0.9 * s);
    },
    fillRect: (x: number, y: number, w: number, h: number) => paint(x, y, w, h),
    drawImage: (_img: unknown, x: number, y: number, w: number, h: number) => {
      const state = current();
      const keep = state.fillStyle;
      state.fillStyle = '#808080';
      paint(x, y, w, h);
      state.fillStyle = keep;
    },
    getImageData: (x: number, y: number, w: number, h: number) => {
      const data = new Uint8ClampedArray(w * h * 4);
      for (let row = 0; row < h; row++) {
        const from = ((y + row) * width + x) * 4;
        data.set(pixels.subarray(from, from + w * 4), row * w * 4);
      }
      return { data };
    },
    createImageData: (w: number, h: number) => ({ width: w, height: h, data: new Uint8ClampedArray(w * h * 4) }),
    putImageData: (image: { width: number; height: number; data: Uint8ClampedArray }, x: number, y: number, dx = 0, dy = 0, dw = image.width, dh = image.height) => {
      for (let row = dy; row < dy + dh; row++) {
        const from = (row * image.width + dx) * 4;
        pixels.set(image.data.subarray(from, from + dw * 4), ((y + row) * width + x + dx) * 4);
      }
    },
    createLinearGradient: () => ({ addColorStop: () => undefined }),
    createRadialGradient: () => ({ addColorStop: () => undefined }),
  });
}
