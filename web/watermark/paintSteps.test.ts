// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { BLENDS, blendOf, calibrationPattern, type Blend } from './paintSteps';

describe('the rounding a blend used is told from the same drawing on the pattern', () => {
  const W = 16;
  const H = 16;
  const under = calibrationPattern(W, H);

  /** A drawing with every alpha, as getImageData gives it, and the same drawing blended onto the pattern by `blend`. */
  function drawing(blend: Blend) {
    const drawn = new Uint8ClampedArray(W * H * 4);
    const onto = new Uint8ClampedArray(under);
    for (let i = 0; i < W * H; i++) {
      const a = i % 256;
      if (a === 0) continue;
      for (let c = 0; c < 3; c++) {
        const p = (i * (c + 3)) % (a + 1);
        drawn[i * 4 + c] = Math.min(255, Math.round((p * 255) / a));
        onto[i * 4 + c] = BLENDS[blend](p, under[i * 4 + c], a);
      }
      drawn[i * 4 + 3] = a;
    }
    return { drawn, onto };
  }

  it.each(['divide', 'shift'] as const)('%s', (blend) => {
    const { drawn, onto } = drawing(blend);
    expect(blendOf(drawn, onto, under)).toBe(blend);
  });

  it('the two roundings differ on the pattern, so it can tell them apart', () => {
    const { onto: divided } = drawing('divide');
    const { onto: shifted } = drawing('shift');
    expect(divided).not.toEqual(shifted);
  });

  it('a drawing with no ink keeps the default', () => {
    expect(blendOf(new Uint8ClampedArray(W * H * 4), under, under)).toBe('divide');
  });
});
