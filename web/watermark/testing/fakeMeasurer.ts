// A text measurer for Node tests: every code point is 0.5 × the font size
// wide (ink ascent 0.7, descent 0.2), so expected sizes are easy to compute.
import type { TextMeasurer } from '../layout';

export function fontSizeOf(font: string): number {
  const m = /(\d+(?:\.\d+)?)px/.exec(font);
  return m ? Number(m[1]) : 10;
}

export const fakeMeasurer: TextMeasurer = (font, text) => {
  const s = fontSizeOf(font);
  const n = [...text].length;
  return { width: n * 0.5 * s, ascent: n ? 0.7 * s : 0, descent: n ? 0.2 * s : 0 };
};
