// Which configurations the host can run with the same bytes as this engine.
// The host repeats the steps whose arithmetic is ours (the perspective warp,
// the colour adjustments and the blur) and the canvas steps that only move
// pixels (quarter turns; trims and crops at the picture's own scale; square
// borders of a plain colour or a linear gradient); every step the web view's
// canvas really draws (any other turn, a resize, the automatic trim's reduced
// scan, radial and conic fills, rounded corners, the circle) keeps the
// page's road. The host's parser refuses the same set, so the two decide
// alike; this side only saves a refused round trip.
import { normalizeRotation, sanitizeModifierConfig, type ImageModifierConfig } from './config';
import type { BorderFill } from './fill';
import { normalizeGradientStops, normalizeHexColor, reflectedStops } from '../../imaging/fills';

// The colour texts the host reads itself; any other form the canvas parses is its own.
const PLAIN_COLOUR = /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;

/** Whether the host paints this border fill itself: a plain colour, or a linear gradient of them. */
function hostPaints(fill: BorderFill): boolean {
  if (typeof fill === 'string') return PLAIN_COLOUR.test(fill === '' ? '#000000' : fill);
  if (fill.type !== 'gradient') return PLAIN_COLOUR.test((fill.type === 'solid' && fill.color) || '#000000');
  if (fill.gradType !== 'linear' && fill.gradType !== 'reflect') return false;
  const stops = fill.gradType === 'reflect' ? reflectedStops(fill.stops) : normalizeGradientStops(fill.stops);
  if (!stops.every((s) => PLAIN_COLOUR.test(s.color))) return false;
  // A change of colour at one place inside the line: a pixel centre on it
  // takes either colour, as the canvas's single-precision arithmetic falls.
  const sorted = [...stops].sort((a, b) => a.pos - b.pos);
  return sorted.every((s, i) => i === 0 || s.pos !== sorted[i - 1].pos || s.pos <= 0 || s.pos >= 100 || sameColour(s.color, sorted[i - 1].color));
}

const sameColour = (a: string, b: string) => normalizeHexColor(a).toLowerCase() === normalizeHexColor(b).toLowerCase();

/** Why the host cannot run this configuration, or null when it can. */
export function hostAdjustRefusal(raw: unknown): string | null {
  const c = sanitizeModifierConfig(raw);
  if (normalizeRotation(c.rotation) % 90 !== 0) return 'rotation';
  if (c.width !== undefined || c.height !== undefined) return 'resize';
  if (c.mode !== 'freeCrop' && c.edgeTrim.enabled && c.edgeTrim.mode === 'auto') return 'automatic edge trim';
  // A percentage above 0 is judged whatever it rounds to on a given picture.
  const percentWidth = c.borderWidthUnit === '%' && (c.borderWidthPercent ?? 0) > 0;
  if (c.borderEnabled && (percentWidth || c.borderWidth > 0) && !hostPaints(c.borderColor)) return 'border fill';
  if (c.circleMode) return 'circle';
  if ((c.borderRadiusUnit === '%' ? c.borderRadiusPercent : c.borderRadius) > 0) return 'rounded corners';
  return null;
}

/** The validated configuration to hand to the host, or null to keep the page's road. */
export function hostAdjustConfig(raw: unknown): ImageModifierConfig | null {
  return hostAdjustRefusal(raw) === null ? sanitizeModifierConfig(raw) : null;
}
