// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { addStopAt, clampStopPos, knobAngle, removeStop } from './gradientMath';

const stops = [
  { pos: 0, color: '#000000' },
  { pos: 40, color: '#ff0000' },
  { pos: 100, color: '#ffffff' },
];

describe('gradient stops', () => {
  it.each([
    [1, 90, 90],
    [1, 1, 2],
    [1, 99, 98],
    [0, 50, 38],
    [2, 10, 42],
  ])('stop %i dragged to %i lands at %i (2 away from its neighbours)', (i, pos, want) => expect(clampStopPos(stops, i, pos)).toBe(want));

  it('adds a stop in order and selects it; refuses to remove below two stops', () => {
    expect(addStopAt(stops, 70, '#abcdef')).toEqual({ stops: [stops[0], stops[1], { pos: 70, color: '#abcdef' }, stops[2]], index: 2 });
    expect(removeStop(stops, 1)).toEqual([stops[0], stops[2]]);
    expect(removeStop(stops.slice(0, 2), 0)).toBeNull();
  });

  it.each([
    [0, -10, 0],
    [10, 0, 90],
    [0, 10, 180],
    [-10, 0, 270],
  ])('knob pointer at (%i, %i) from the centre reads %i°', (dx, dy, deg) => expect(knobAngle(0, 0, dx, dy)).toBe(deg));
});
