// The blend of overlapping tile outputs. Each placed tile adds its colour
// times its feather weight, and the weight, into float accumulators; a
// pixel is final once no later tile can reach it. Tiles come in rows from
// the top, so only the rows from the current tile row's top down are kept
// open: for an 8000 × 6000 output that is about 2,000 rows of accumulators
// instead of 768 MB for the whole. The bytes equal one pass over the whole.
import { featherProfile, type Placement, type Rgba } from './tiles';

export class BandedCompositor {
  readonly out: Uint8ClampedArray;
  /** Output pixels no tile covered (always 0 unless the tiling is wrong). */
  uncovered = 0;
  /** Accumulator bytes held, for the memory probe. */
  readonly accumulatorBytes: number;
  private readonly acc: Float32Array;
  private top = 0;

  /** `windowRows`: the most output rows one tile row covers (the whole height for one pass). */
  constructor(
    readonly width: number,
    readonly height: number,
    private readonly windowRows: number,
  ) {
    this.windowRows = Math.max(1, Math.min(height, windowRows));
    this.out = new Uint8ClampedArray(width * height * 4);
    this.acc = new Float32Array(width * this.windowRows * 4);
    this.accumulatorBytes = this.acc.byteLength;
  }

  /** Rows above this are final in `out`. */
  get closedRows(): number {
    return this.top;
  }

  /** Adds one tile's output at its placement. Its rows must lie in the open window. */
  add(tile: Rgba, p: Placement): void {
    if (p.width <= 0 || p.height <= 0) return;
    if (p.top < this.top || p.top + p.height > this.top + this.windowRows) {
      throw new Error(`tile rows ${p.top}..${p.top + p.height} outside the open rows ${this.top}..${this.top + this.windowRows}`);
    }
    const px = featherProfile(p.width, p.featherX);
    const py = featherProfile(p.height, p.featherY);
    const acc = this.acc;
    const src = tile.data;
    for (let j = 0; j < p.height; j++) {
      const wy = py[j];
      let a = ((p.top + j - this.top) * this.width + p.left) * 4;
      let s = ((p.cropTop + j) * tile.width + p.cropLeft) * 4;
      for (let i = 0; i < p.width; i++, a += 4, s += 4) {
        const w = px[i] * wy;
        acc[a] += src[s] * w;
        acc[a + 1] += src[s + 1] * w;
        acc[a + 2] += src[s + 2] * w;
        acc[a + 3] += w;
      }
    }
  }

  /** Composes the rows above `row` into the output and lets their accumulators go. */
  closeAbove(row: number): void {
    while (this.top < Math.min(row, this.height)) this.closeRows(Math.min(row, this.height, this.top + this.windowRows));
  }

  private closeRows(end: number): void {
    const rows = end - this.top;
    const acc = this.acc;
    const out = this.out;
    const n = rows * this.width * 4;
    let o = this.top * this.width * 4;
    for (let a = 0; a < n; a += 4, o += 4) {
      const w = acc[a + 3];
      if (w <= 1e-6) {
        out[o] = 0;
        out[o + 1] = 0;
        out[o + 2] = 0;
        this.uncovered++;
      } else {
        out[o] = Math.round(acc[a] / w);
        out[o + 1] = Math.round(acc[a + 1] / w);
        out[o + 2] = Math.round(acc[a + 2] / w);
      }
      out[o + 3] = 255;
    }
    acc.copyWithin(0, n);
    acc.fill(0, acc.length - n);
    this.top = end;
  }

  /** Composes what is still open and returns the output. */
  finish(): Rgba {
    this.closeAbove(this.height);
    return { data: this.out, width: this.width, height: this.height };
  }
}
