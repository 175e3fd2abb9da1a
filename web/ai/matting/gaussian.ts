// A Gaussian blur of a grey plane, in code: this web view has no canvas
// `filter`, so `blur(Npx)` has to be computed (standard deviation = N px).
// Small deviations use the sampled kernel directly; from 3 px on, a
// recursive Gaussian (Young and van Vliet's third-order filter, forward and
// backward) costs the same whatever the deviation. Three box passes were
// tried first: their integer widths miss the deviation by up to a fifth at
// small feathers (20 grey levels off a true Gaussian on a thin stroke).
//
// At the picture's edges only pixels inside the picture count: each value is
// the weighted mean of the in-picture pixels under the kernel. That is what
// blurring on a larger transparent canvas and reading the pixels back
// un-premultiplied gives, so a subject touching the edge keeps its alpha
// there instead of fading towards the border. For the separable kernel this
// is exact per axis: blur with zeros outside, divide by the blurred
// indicator of that axis.

const DIRECT_UP_TO = 3;

/** How one axis is filtered: `line` blurs n values in place with zeros outside. */
interface AxisFilter {
  /** 1 / blurred indicator at each of n positions. */
  inverseCoverage(n: number): Float32Array;
  /** Blurs the rows of `plane` (width × height) along x. */
  rows(plane: Float32Array, width: number, height: number): void;
  /** Blurs along y, a whole row at a time (memory read in order). */
  columns(plane: Float32Array, width: number, height: number): Float32Array;
}

function kernelOf(sigma: number): Float32Array {
  const r = Math.max(1, Math.ceil(3 * sigma));
  const k = new Float32Array(2 * r + 1);
  let sum = 0;
  for (let i = -r; i <= r; i++) sum += k[i + r] = Math.exp(-(i * i) / (2 * sigma * sigma));
  for (let i = 0; i < k.length; i++) k[i] /= sum;
  return k;
}

function directFilter(sigma: number): AxisFilter {
  const k = kernelOf(sigma);
  const r = (k.length - 1) / 2;
  const line = (src: Float32Array, dst: Float32Array, n: number) => {
    for (let i = 0; i < n; i++) {
      let s = 0;
      const lo = Math.max(-r, -i);
      const hi = Math.min(r, n - 1 - i);
      for (let t = lo; t <= hi; t++) s += k[t + r] * src[i + t];
      dst[i] = s;
    }
  };
  return {
    inverseCoverage(n) {
      const ones = new Float32Array(n).fill(1);
      const out = new Float32Array(n);
      line(ones, out, n);
      for (let i = 0; i < n; i++) out[i] = 1 / out[i];
      return out;
    },
    rows(plane, width, height) {
      const a = new Float32Array(width);
      const b = new Float32Array(width);
      for (let y = 0; y < height; y++) {
        a.set(plane.subarray(y * width, (y + 1) * width));
        line(a, b, width);
        plane.set(b, y * width);
      }
    },
    columns(plane, width, height) {
      const out = new Float32Array(plane.length);
      for (let y = 0; y < height; y++) {
        const o = y * width;
        const lo = Math.max(-r, -y);
        const hi = Math.min(r, height - 1 - y);
        for (let t = lo; t <= hi; t++) {
          const w = k[t + r];
          const s = (y + t) * width;
          for (let x = 0; x < width; x++) out[o + x] += w * plane[s + x];
        }
      }
      return out;
    },
  };
}

function recursiveFilter(sigma: number): AxisFilter {
  const q = sigma >= 2.5 ? 0.98711 * sigma - 0.9633 : 3.97156 - 4.14554 * Math.sqrt(1 - 0.26891 * sigma);
  const q2 = q * q;
  const q3 = q2 * q;
  const b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
  const b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
  const b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
  const b3 = (0.422205 * q3) / b0;
  const B = 1 - (b1 + b2 + b3);
  // The forward pass runs on into zeros past the end, so the backward pass
  // starts where the response has died out: zeros outside on both sides.
  const pad = Math.ceil(6 * sigma);
  const line = (buf: Float64Array, n: number) => {
    const m = n + pad;
    for (let i = n; i < m; i++) buf[i] = 0;
    let w1 = 0;
    let w2 = 0;
    let w3 = 0;
    for (let i = 0; i < m; i++) {
      const w = B * buf[i] + b1 * w1 + b2 * w2 + b3 * w3;
      buf[i] = w;
      w3 = w2;
      w2 = w1;
      w1 = w;
    }
    w1 = w2 = w3 = 0;
    for (let i = m - 1; i >= 0; i--) {
      const y = B * buf[i] + b1 * w1 + b2 * w2 + b3 * w3;
      buf[i] = y;
      w3 = w2;
      w2 = w1;
      w1 = y;
    }
  };
  return {
    inverseCoverage(n) {
      const buf = new Float64Array(n + pad).fill(1);
      line(buf, n);
      const out = new Float32Array(n);
      for (let i = 0; i < n; i++) out[i] = 1 / buf[i];
      return out;
    },
    rows(plane, width, height) {
      const buf = new Float64Array(width + pad);
      for (let y = 0; y < height; y++) {
        const o = y * width;
        for (let x = 0; x < width; x++) buf[x] = plane[o + x];
        line(buf, width);
        for (let x = 0; x < width; x++) plane[o + x] = buf[x];
      }
    },
    columns(plane, width, height) {
      // The same recursion with a row of states per column. The three rows
      // of states take turns (the oldest is overwritten with the newest),
      // so each value costs one store instead of three moves.
      const out = new Float32Array(plane.length);
      let s1 = new Float64Array(width);
      let s2 = new Float64Array(width);
      let s3 = new Float64Array(width);
      // Forward values past the last row, kept for the backward pass's start.
      const tail = new Float64Array(pad * width);
      const step = (src: ArrayLike<number> | null, at: number, dst: Float32Array | Float64Array, to: number) => {
        for (let x = 0; x < width; x++) {
          const w = B * (src ? src[at + x] : 0) + b1 * s1[x] + b2 * s2[x] + b3 * s3[x];
          s3[x] = w;
          dst[to + x] = w;
        }
        const t = s3;
        s3 = s2;
        s2 = s1;
        s1 = t;
      };
      for (let y = 0; y < height; y++) step(plane, y * width, out, y * width);
      for (let y = 0; y < pad; y++) step(null, 0, tail, y * width);
      s1.fill(0);
      s2.fill(0);
      s3.fill(0);
      for (let y = pad - 1; y >= 0; y--) step(tail, y * width, tail, y * width);
      for (let y = height - 1; y >= 0; y--) step(out, y * width, out, y * width);
      return out;
    },
  };
}

/**
 * Blurs `plane` (width × height values, any scale) with a Gaussian of
 * standard deviation `sigma` pixels. Returns a new Float32Array; sigma ≤ 0
 * gives a copy.
 */
export function gaussianBlurPlane(plane: ArrayLike<number>, width: number, height: number, sigma: number): Float32Array {
  const out = Float32Array.from(plane as ArrayLike<number>);
  if (!(sigma > 0) || width < 1 || height < 1) return out;
  const f = sigma <= DIRECT_UP_TO ? directFilter(sigma) : recursiveFilter(sigma);
  f.rows(out, width, height);
  const invX = f.inverseCoverage(width);
  for (let y = 0; y < height; y++) {
    const o = y * width;
    for (let x = 0; x < width; x++) out[o + x] *= invX[x];
  }
  const res = f.columns(out, width, height);
  const invY = f.inverseCoverage(height);
  for (let y = 0; y < height; y++) {
    const k = invY[y];
    const o = y * width;
    for (let x = 0; x < width; x++) res[o + x] *= k;
  }
  return res;
}

/** The blur of a byte plane (grey levels, alphas), rounded back to bytes. */
export function gaussianBlurGrey(plane: Uint8Array | Uint8ClampedArray, width: number, height: number, sigma: number): Uint8ClampedArray {
  const blurred = gaussianBlurPlane(plane, width, height, sigma);
  const out = new Uint8ClampedArray(blurred.length);
  for (let i = 0; i < blurred.length; i++) out[i] = Math.round(blurred[i]);
  return out;
}

/** Columns x0..x1 − 1 and rows y0..y1 − 1 of a plane. */
export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/**
 * `gaussianBlurGrey` of a byte plane that is 0 outside `box`, computing only
 * the box grown by the kernel's reach (the rest of the answer stays 0): a
 * lasso's mask on a large picture costs its own area, not the picture's.
 * Each value is normalised by the whole picture's coverage, so the sampled
 * kernel gives exactly the whole plane's blur; the recursive one differs
 * only where its tail, past six deviations, was cut.
 */
export function gaussianBlurGreyIn(plane: Uint8Array | Uint8ClampedArray, width: number, height: number, sigma: number, box: Box): Uint8ClampedArray {
  const out = new Uint8ClampedArray(width * height);
  if (!(sigma > 0)) {
    out.set(plane);
    return out;
  }
  const reach = reachOf(sigma);
  const part = grown(box, reach, width, height);
  const w = part.x1 - part.x0;
  const h = part.y1 - part.y0;
  if (w <= 0 || h <= 0) return out;
  const res = blurredPart(plane, width, height, sigma, part);
  for (let y = 0; y < h; y++) {
    const o = (part.y0 + y) * width + part.x0;
    for (let x = 0; x < w; x++) out[o + x] = Math.round(res[y * w + x]);
  }
  return out;
}

/**
 * The values of `gaussianBlurPlane` inside `box` alone, as a plane of the
 * box's size, from the box grown by the kernel's reach: a picture shown
 * larger than the screen is blurred where it is seen. Exact for the
 * sampled kernel; the recursive one differs only where its tail, past six
 * deviations, was cut.
 */
export function gaussianBlurPlaneIn(plane: ArrayLike<number>, width: number, height: number, sigma: number, box: Box): Float32Array {
  const x0 = Math.max(0, Math.floor(box.x0));
  const y0 = Math.max(0, Math.floor(box.y0));
  const x1 = Math.min(width, Math.ceil(box.x1));
  const y1 = Math.min(height, Math.ceil(box.y1));
  const w = Math.max(0, x1 - x0);
  const h = Math.max(0, y1 - y0);
  const out = new Float32Array(w * h);
  if (w === 0 || h === 0) return out;
  if (!(sigma > 0)) {
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) out[y * w + x] = plane[(y0 + y) * width + x0 + x];
    return out;
  }
  const part = grown({ x0, y0, x1, y1 }, reachOf(sigma), width, height);
  const pw = part.x1 - part.x0;
  const res = blurredPart(plane, width, height, sigma, part);
  for (let y = 0; y < h; y++) {
    const o = (y0 - part.y0 + y) * pw + (x0 - part.x0);
    out.set(res.subarray(o, o + w), y * w);
  }
  return out;
}

/** How far the kernel reaches: three deviations sampled, six for the recursive tail. */
const reachOf = (sigma: number) => (sigma <= DIRECT_UP_TO ? Math.max(1, Math.ceil(3 * sigma)) : Math.ceil(6 * sigma));

const grown = (box: Box, reach: number, width: number, height: number): Box => ({
  x0: Math.max(0, Math.floor(box.x0) - reach),
  y0: Math.max(0, Math.floor(box.y0) - reach),
  x1: Math.min(width, Math.ceil(box.x1) + reach),
  y1: Math.min(height, Math.ceil(box.y1) + reach),
});

/**
 * The part of the plane inside `part` blurred with zeros outside it, each
 * value normalised by the whole picture's coverage, as a plane of the
 * part's size.
 */
function blurredPart(plane: ArrayLike<number>, width: number, height: number, sigma: number, part: Box): Float32Array {
  const { x0, y0 } = part;
  const w = part.x1 - x0;
  const h = part.y1 - y0;
  const data = new Float32Array(w * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) data[y * w + x] = plane[(y0 + y) * width + x0 + x];
  const f = sigma <= DIRECT_UP_TO ? directFilter(sigma) : recursiveFilter(sigma);
  f.rows(data, w, h);
  const invX = f.inverseCoverage(width);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) data[y * w + x] *= invX[x0 + x];
  const res = f.columns(data, w, h);
  const invY = f.inverseCoverage(height);
  for (let y = 0; y < h; y++) {
    const k = invY[y0 + y];
    for (let x = 0; x < w; x++) res[y * w + x] *= k;
  }
  return res;
}
