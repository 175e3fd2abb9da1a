// Border paint. The watermark engine owns the shared fill model (fill values
// and canvas gradients); until it lands on main this is a small local copy
// with the same contract, to be replaced by its exports.

export type GradientType = 'linear' | 'radial' | 'conic' | 'reflect' | 'diamond';

export interface GradientStop {
  pos: number;
  color: string;
}

export type BorderFill =
  | string
  | { type: 'none' }
  | { type: 'solid'; color: string }
  | { type: 'gradient'; gradType: GradientType; angle: number; stops: GradientStop[] };

export type FillPickerValue = Exclude<BorderFill, string>;

/** A stored colour text becomes a picker value; anything else stays. */
export function toBorderFill(value: BorderFill | null | undefined): FillPickerValue {
  if (value === undefined || value === null) return { type: 'solid', color: '#000000' };
  if (typeof value === 'string') return { type: 'solid', color: value === '' ? '#000000' : value };
  return value;
}

export function normalizeGradientStops(stops: readonly GradientStop[] | null | undefined): GradientStop[] {
  const clean = (stops ?? [])
    .filter((s) => s && typeof s.color === 'string' && s.color !== '')
    .map((s) => ({ pos: Number.isFinite(Number(s.pos)) ? Math.round(Number(s.pos)) : 0, color: s.color }))
    .sort((a, b) => a.pos - b.pos);
  if (clean.length === 0) return [{ pos: 0, color: '#9aa0a6' }, { pos: 100, color: '#9aa0a6' }];
  if (clean.length === 1) return [{ pos: 0, color: clean[0].color }, { pos: 100, color: clean[0].color }];
  return clean;
}

function reflectedStops(stops: GradientStop[]): GradientStop[] {
  const mirror = stops.slice(0, -1).reverse().map((s) => ({ pos: 100 - s.pos, color: s.color }));
  return [...stops, ...mirror];
}

function diamondStops(stops: GradientStop[]): GradientStop[] {
  const out: GradientStop[] = [];
  for (let k = 0; k < 4; k++) for (const s of stops) out.push({ pos: 25 * k + s.pos / 4, color: s.color });
  return out;
}

type GradientContext = Pick<CanvasRenderingContext2D, 'createLinearGradient' | 'createRadialGradient'> &
  Partial<Pick<CanvasRenderingContext2D, 'createConicGradient'>>;

/** The canvas gradient over a rectangle, or null where conic gradients are missing. */
export function createCanvasGradient(
  ctx: GradientContext,
  x: number,
  y: number,
  w: number,
  h: number,
  type: GradientType,
  angle: number,
  rawStops: readonly GradientStop[],
): CanvasGradient | null {
  const stops = normalizeGradientStops(rawStops);
  const cx = x + w / 2;
  const cy = y + h / 2;
  const a = Number.isFinite(angle) ? angle : 0;
  let gradient: CanvasGradient;
  let list = stops;
  if (type === 'radial') {
    gradient = ctx.createRadialGradient(cx, cy, 0, cx, cy, Math.hypot(w / 2, h / 2));
  } else if (type === 'conic' || type === 'diamond') {
    if (typeof ctx.createConicGradient !== 'function') return null;
    const start = type === 'diamond' ? -45 : a - 90;
    gradient = ctx.createConicGradient((start * Math.PI) / 180, cx, cy);
    if (type === 'diamond') list = diamondStops(stops);
  } else {
    const t = (a * Math.PI) / 180;
    const dx = Math.sin(t);
    const dy = -Math.cos(t);
    const half = (Math.abs(w * Math.sin(t)) + Math.abs(h * Math.cos(t))) / 2;
    gradient = ctx.createLinearGradient(cx - half * dx, cy - half * dy, cx + half * dx, cy + half * dy);
    if (type === 'reflect') list = reflectedStops(stops);
  }
  for (const s of list) gradient.addColorStop(Math.min(1, Math.max(0, s.pos / 100)), s.color);
  return gradient;
}
