// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createBorderFill, effectiveBorderWidth, effectiveRadius, ellipsePath, roundRectPath, type PathContext } from './border';
import { toBorderFill } from './fill';

describe('effectiveBorderWidth', () => {
  const box = { width: 400, height: 300 };
  it.each([
    ['px', { borderWidth: 20, borderWidthUnit: 'px' as const, borderWidthPercent: 5 }, 20],
    ['5 % of the shorter side', { borderWidth: 20, borderWidthUnit: '%' as const, borderWidthPercent: 5 }, 15],
    ['% without a stored percentage uses the pixels', { borderWidth: 20, borderWidthUnit: '%' as const }, 20],
    ['% with 0 stored uses the pixels', { borderWidth: 7, borderWidthUnit: '%' as const, borderWidthPercent: 0 }, 7],
    ['missing width', {}, 0],
  ])('%s', (_l, c, want) => {
    expect(effectiveBorderWidth(c, box)).toBe(want);
  });
});

describe('effectiveRadius', () => {
  it.each([
    ['circle mode', { circleMode: true, borderRadius: 5 }, 400, 300, 150],
    ['circle mode on 1 × 1', { circleMode: true }, 1, 1, 1],
    ['px rounded', { borderRadius: 30.4 }, 400, 300, 30],
    ['10 % of the shorter side', { borderRadiusUnit: '%' as const, borderRadiusPercent: 10, borderRadius: 99 }, 400, 300, 30],
    ['negative', { borderRadius: -4 }, 400, 300, 0],
    ['missing', {}, 400, 300, 0],
  ])('%s', (_l, c, w, h, want) => {
    expect(effectiveRadius(c, w, h)).toBe(want);
  });
});

function recorder(withEllipse = true): PathContext & { calls: string[] } {
  const calls: string[] = [];
  const rec = (name: string) => (...args: number[]) => calls.push(`${name}(${args.join(',')})`);
  const ctx: PathContext & { calls: string[] } = {
    calls,
    beginPath: rec('beginPath'),
    moveTo: rec('moveTo'),
    arcTo: rec('arcTo'),
    rect: rec('rect'),
    closePath: rec('closePath'),
  };
  if (withEllipse) ctx.ellipse = rec('ellipse');
  return ctx;
}

describe('roundRectPath', () => {
  it.each([
    ['radius 0 is a plain rectangle', 10, ['beginPath()', 'rect(5,6,100,50)', 'closePath()']],
    [
      'four tangent arcs from the top edge, clockwise',
      10,
      ['beginPath()', 'moveTo(15,6)', 'arcTo(105,6,105,56,10)', 'arcTo(105,56,5,56,10)', 'arcTo(5,56,5,6,10)', 'arcTo(5,6,105,6,10)', 'closePath()'],
    ],
    ['a radius above half the shorter side is capped', 80, ['beginPath()', 'moveTo(30,6)', 'arcTo(105,6,105,56,25)', 'arcTo(105,56,5,56,25)', 'arcTo(5,56,5,6,25)', 'arcTo(5,6,105,6,25)', 'closePath()']],
  ])('%s', (label, r, want) => {
    const ctx = recorder();
    roundRectPath(ctx, 5, 6, 100, 50, label.startsWith('radius 0') ? 0 : r);
    expect(ctx.calls).toEqual(want);
  });

  it('ellipsePath: the inscribed ellipse, or a round rectangle without the primitive', () => {
    const ctx = recorder();
    ellipsePath(ctx, 0, 0, 400, 300);
    expect(ctx.calls).toEqual(['beginPath()', `ellipse(200,150,200,150,0,0,${Math.PI * 2})`, 'closePath()']);
    const old = recorder(false);
    ellipsePath(old, 0, 0, 40, 30);
    expect(old.calls[1]).toBe('moveTo(15,0)');
    expect(old.calls[2]).toBe('arcTo(40,0,40,30,15)');
  });
});

describe('createBorderFill and toBorderFill', () => {
  const made: unknown[][] = [];
  const gradient = { addColorStop: (...a: unknown[]) => made.push(a) } as unknown as CanvasGradient;
  const ctx = {
    createLinearGradient: (...a: number[]) => (made.push(['linear', ...a]), gradient),
    createRadialGradient: (...a: number[]) => (made.push(['radial', ...a]), gradient),
  };
  it.each([
    ['a colour text', '#ff0000', '#ff0000'],
    ['an empty text', '', '#000000'],
    ['none', { type: 'none' as const }, '#000000'],
    ['solid', { type: 'solid' as const, color: '#123456' }, '#123456'],
    ['conic without conic gradients: the first stop', { type: 'gradient' as const, gradType: 'conic' as const, angle: 0, stops: [{ pos: 0, color: '#abcdef' }, { pos: 100, color: '#000' }] }, '#abcdef'],
  ])('%s', (_l, fill, want) => {
    expect(createBorderFill(ctx, { borderColor: fill }, 10, 10)).toBe(want);
  });

  it('spans a 90° linear gradient across the whole rectangle', () => {
    made.length = 0;
    const g = createBorderFill(ctx, { borderColor: { type: 'gradient', gradType: 'linear', angle: 90, stops: [{ pos: 0, color: '#000000' }, { pos: 100, color: '#ffffff' }] } }, 200, 100);
    expect(g).toBe(gradient);
    const [kind, x0, y0, x1, y1] = made[0] as [string, number, number, number, number];
    expect(kind).toBe('linear');
    [x0, y0, x1, y1].forEach((v, i) => expect(v).toBeCloseTo([0, 50, 200, 50][i], 9));
    expect(made.slice(1)).toEqual([[0, '#000000'], [1, '#ffffff']]);
  });

  it.each([
    ['#abc', { type: 'solid', color: '#abc' }],
    ['', { type: 'solid', color: '#000000' }],
    [undefined, { type: 'solid', color: '#000000' }],
  ])('toBorderFill(%j)', (v, want) => {
    expect(toBorderFill(v)).toEqual(want);
  });
});
