// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { backgroundFill, withBackgroundFill } from './background';
import { initialCollageState, type BgMode, type CollageBackground } from './state';
import type { FillValue } from '../../imaging/fills';

const base = {
  ...initialCollageState(),
  bgColor: '#112233',
  bgGradientFrom: '#aa0000',
  bgGradientTo: '#0000aa',
  bgGradientAngle: 45,
  bgGradientType: 'radial' as const,
  bgImageUrl: 'blob:bg',
  bgImageName: 'paper.png',
  bgImageOpacity: 40,
};

describe('the background as a fill', () => {
  it.each<[BgMode, Partial<CollageBackground>, FillValue]>([
    ['none', {}, { type: 'none' }],
    ['solid', {}, { type: 'solid', color: '#112233' }],
    ['image', {}, { type: 'image', url: 'blob:bg', name: 'paper.png', opacity: 40 }],
    [
      'gradient',
      { bgGradientStops: null },
      { type: 'gradient', gradType: 'radial', angle: 45, stops: [{ pos: 0, color: '#aa0000' }, { pos: 100, color: '#0000aa' }] },
    ],
    [
      'gradient',
      { bgGradientStops: [{ offset: 10, color: '#010101' }, { offset: 50, color: '#020202' }, { offset: 90, color: '#030303' }] },
      { type: 'gradient', gradType: 'radial', angle: 45, stops: [{ pos: 10, color: '#010101' }, { pos: 50, color: '#020202' }, { pos: 90, color: '#030303' }] },
    ],
    // One stop is no gradient: the two end colours stand in.
    ['gradient', { bgGradientStops: [{ offset: 30, color: '#010101' }] }, { type: 'gradient', gradType: 'radial', angle: 45, stops: [{ pos: 0, color: '#aa0000' }, { pos: 100, color: '#0000aa' }] }],
  ])('mode %s %j shows as %j', (bgMode, over, fill) => {
    expect(backgroundFill({ ...base, ...over, bgMode })).toEqual(fill);
  });

  it('a chosen multi-stop gradient keeps every stop and its ends become from and to', () => {
    const s = withBackgroundFill(base, {
      type: 'gradient',
      gradType: 'conic',
      angle: 120,
      stops: [{ pos: 0, color: '#ff0000' }, { pos: 40, color: '#00ff00' }, { pos: 100, color: '#0000ff' }],
    });
    expect(s).toMatchObject({
      bgMode: 'gradient',
      bgGradientType: 'conic',
      bgGradientAngle: 120,
      bgGradientStops: [{ offset: 0, color: '#ff0000' }, { offset: 40, color: '#00ff00' }, { offset: 100, color: '#0000ff' }],
      bgGradientFrom: '#ff0000',
      bgGradientTo: '#0000ff',
    });
  });

  it.each<[FillValue, Partial<CollageBackground>]>([
    [{ type: 'none' }, { bgMode: 'none', bgColor: '#112233' }],
    [{ type: 'solid', color: '#abcdef' }, { bgMode: 'solid', bgColor: '#abcdef' }],
    [{ type: 'image', url: 'blob:new', name: 'n.png' }, { bgMode: 'image', bgImageUrl: 'blob:new', bgImageName: 'n.png', bgImageOpacity: 100 }],
    [{ type: 'image', url: '', name: '', opacity: 30 }, { bgMode: 'image', bgImageUrl: null, bgImageOpacity: 30 }],
  ])('choosing %j stores %j', (fill, expected) => {
    expect(withBackgroundFill(base, fill)).toMatchObject(expected);
  });
});
