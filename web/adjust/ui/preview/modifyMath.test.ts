// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultModifierConfig } from '../../engine';
import { displayGeometry, dragCropRegion, fixedCropFrame, offsetForPosition } from './modifyMath';

describe('modify overlays', () => {
  it('with the target aspect equal to the picture, dragging the fixed frame keeps both offsets', () => {
    const f = fixedCropFrame({ width: 800, height: 600 }, { width: 400, height: 300 }, 0, 0);
    expect([f.travelX, f.travelY]).toEqual([0, 0]);
    expect(offsetForPosition(f.x + 30, f.travelX, 0)).toBe(0);
  });

  it('places and drags a fixed frame along its free axis', () => {
    const f = fixedCropFrame({ width: 800, height: 600 }, { width: 1000, height: 1000 }, 50, 0);
    expect(f).toMatchObject({ x: 200, y: 0, width: 600, height: 600, travelX: 200 });
    expect(offsetForPosition(50, 200, 0)).toBe(-12.5);
  });

  it('keeps a free crop region at least 10 source pixels and inside the picture', () => {
    const r = dragCropRegion({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 'se', -0.9, 0.9, 0.01, 0.01);
    expect(r).toEqual({ x: 0.2, y: 0.2, w: 0.01, h: 0.8 });
    expect(dragCropRegion({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 'move', 0.9, -0.9, 0.01, 0.01)).toEqual({ x: 0.5, y: 0, w: 0.5, h: 0.5 });
  });

  it('swaps the sides at a quarter turn and grows the box by an expanding border', () => {
    const g = displayGeometry({ ...defaultModifierConfig(), rotation: 90, borderEnabled: true, borderMode: 'expand', borderWidth: 10 }, 400, 300);
    expect(g.picture).toEqual({ width: 300, height: 400 });
    expect(g.total).toEqual({ width: 320, height: 420 });
    expect(g.offset).toEqual({ x: 10, y: 10 });
  });
});
