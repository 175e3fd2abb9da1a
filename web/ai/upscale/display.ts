// The reduced copy of an upscaled picture that the page shows. It is made
// in the upscale worker from the rows the model job has finished, while the
// host runs the next tiles, so a large result needs no full-size canvas on
// the page and no pass over it after the run.
import type { Rgba } from './tiles';

/** The copy's size: the picture's own when its long side fits in `longSide`. */
export function displaySize(width: number, height: number, longSide: number): { width: number; height: number } {
  const k = Math.min(1, longSide / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * k)), height: Math.max(1, Math.round(height * k)) };
}

/**
 * Reduces an RGBA picture to w × h (at most its own size) by the mean of the
 * source pixels each target pixel covers, fed with how many of the
 * picture's rows are final: each target row is made once all its source
 * rows are there.
 */
export class RowReducer {
  readonly out: Uint8ClampedArray;
  private readonly xFrom: Int32Array;
  private readonly sums: Float64Array;
  private row = 0;

  constructor(
    readonly sourceWidth: number,
    readonly sourceHeight: number,
    readonly width: number,
    readonly height: number,
  ) {
    this.out = new Uint8ClampedArray(width * height * 4);
    this.xFrom = new Int32Array(width + 1);
    for (let x = 0; x <= width; x++) this.xFrom[x] = Math.min(sourceWidth, Math.floor((x * sourceWidth) / width));
    this.sums = new Float64Array(width * 4);
  }

  /** Whether every target row is made. */
  get done(): boolean {
    return this.row >= this.height;
  }

  /** How many target rows are made, from the top. */
  get rowsMade(): number {
    return this.row;
  }

  /** The rows above `end` of `data` (the whole picture's buffer) are final. */
  add(data: Uint8ClampedArray, end: number): void {
    const { sourceWidth: sw, sourceHeight: sh, width: w, height: h, xFrom, sums, out } = this;
    for (; this.row < h; this.row++) {
      const y = this.row;
      const y0 = Math.floor((y * sh) / h);
      const y1 = Math.min(sh, Math.floor(((y + 1) * sh) / h));
      if (y1 > end) return;
      sums.fill(0);
      for (let sy = y0; sy < y1; sy++) {
        let s = sy * sw * 4;
        for (let x = 0; x < w; x++) {
          const to = xFrom[x + 1];
          let r = 0;
          let g = 0;
          let b = 0;
          let a = 0;
          for (let sx = xFrom[x]; sx < to; sx++, s += 4) {
            r += data[s];
            g += data[s + 1];
            b += data[s + 2];
            a += data[s + 3];
          }
          const o = x * 4;
          sums[o] += r;
          sums[o + 1] += g;
          sums[o + 2] += b;
          sums[o + 3] += a;
        }
      }
      const rows = Math.max(1, y1 - y0);
      let o = y * w * 4;
      for (let x = 0; x < w; x++, o += 4) {
        const n = Math.max(1, (xFrom[x + 1] - xFrom[x]) * rows);
        out[o] = sums[x * 4] / n;
        out[o + 1] = sums[x * 4 + 1] / n;
        out[o + 2] = sums[x * 4 + 2] / n;
        out[o + 3] = sums[x * 4 + 3] / n;
      }
    }
  }

  picture(): Rgba {
    return { data: this.out, width: this.width, height: this.height };
  }
}
