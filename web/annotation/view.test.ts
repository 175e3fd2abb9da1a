// @vitest-environment node
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { clampPan, fitView, zoomAbout } from './view';

describe('canvas view', () => {
  it('fits with a 48 px inset, centred', () => {
    expect(fitView({ width: 1048, height: 848 }, { width: 2000, height: 1000 })).toEqual({ zoom: 0.5, panX: 24, panY: 174 });
    expect(fitView({ width: 1000, height: 800 }, { width: 10, height: 10 }).zoom).toBe(4);
    expect(fitView({ width: 100, height: 100 }, { width: 100000, height: 100 }).zoom).toBe(0.05);
  });

  it('keeps the pointed content point under the pointer while the pan limits allow', () => {
    const viewport = { width: 800, height: 600 };
    const content = { width: 4000, height: 3000 };
    fc.assert(
      fc.property(fc.double({ min: 0.05, max: 4, noNaN: true }), fc.double({ min: 0.05, max: 4, noNaN: true }), fc.integer({ min: 0, max: 800 }), fc.integer({ min: 0, max: 600 }), (z0, z1, x, y) => {
        const start = clampPan({ zoom: z0, panX: 400 - 2000 * z0, panY: 300 - 1500 * z0 }, viewport, content);
        const next = zoomAbout(start, z1, { x, y }, viewport, content);
        const free = { panX: x - ((x - start.panX) / start.zoom) * next.zoom, panY: y - ((y - start.panY) / start.zoom) * next.zoom };
        const limited = clampPan({ zoom: next.zoom, ...free }, viewport, content);
        if (limited.panX === free.panX) expect(next.panX).toBeCloseTo(free.panX, 6);
        if (limited.panY === free.panY) expect(next.panY).toBeCloseTo(free.panY, 6);
      }),
    );
    expect(zoomAbout({ zoom: 4, panX: 0, panY: 0 }, 9, { x: 0, y: 0 }, viewport, content).zoom).toBe(4);
    expect(zoomAbout({ zoom: 0.05, panX: 0, panY: 0 }, 0.01, { x: 0, y: 0 }, viewport, content).zoom).toBe(0.05);
  });

  it.each([
    [{ zoom: 1, panX: -5000, panY: 0 }, { width: 800, height: 600 }, { width: 1000, height: 500 }, -224, 0],
    [{ zoom: 1, panX: 5000, panY: -500 }, { width: 800, height: 600 }, { width: 100, height: 100 }, 724, -24],
  ])('holds the pan of %o within 24 px', (view, viewport, content, x, y) => {
    const v = clampPan(view, viewport, content);
    expect([v.panX, v.panY]).toEqual([x, y]);
  });
});
