// Border paint: the border's stored fill over the shared fill model.
import type { GradientStop, GradientType } from '../../imaging/fills';

export { createCanvasGradient, normalizeGradientStops, type GradientStop, type GradientType } from '../../imaging/fills';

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
