// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { applyWheel, derivedStep, stepDecimals, type SliderAttrs, type WheelInput } from './wheelStep';

const smooth = (deltaY: number, mods: Partial<WheelInput> = {}): WheelInput => ({
  deltaY,
  deltaMode: 0,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  ...mods,
});
// What WebKitGTK delivers for one mouse-wheel notch under X11.
const notch = (towardsUser: boolean, mods: Partial<WheelInput> = {}): WheelInput =>
  smooth(towardsUser ? 44 : -44, { wheelDeltaY: towardsUser ? -120 : 120, ...mods });

const slider = (value: string, patch: Partial<SliderAttrs> = {}): SliderAttrs => ({ min: '0', max: '360', step: '', value, ...patch });

describe('derivedStep', () => {
  it.each([
    [1, 0.01],
    [1.5, 0.1],
    [10, 0.1],
    [11, 1],
    [100, 1],
    [360, 10],
    [5000, 100],
    [101, 10],
  ])('range %d -> %d', (range, step) => {
    expect(derivedStep(range)).toBe(step);
  });
});

describe('stepDecimals', () => {
  it.each([
    [1, 0],
    [0.1, 1],
    [0.01, 2],
    [0.001, 3],
    [1e-7, 0],
  ])('%d has %d decimals', (step, decimals) => {
    expect(stepDecimals(step)).toBe(decimals);
  });
});

describe('applyWheel on a 0..360 slider without a step', () => {
  it.each<[string, SliderAttrs, WheelInput, number | null]>([
    ['a notch away from the user raises by 10', slider('100'), notch(false), 110],
    ['a notch towards the user lowers by 10', slider('100'), notch(true), 90],
    ['Shift divides the step by 10', slider('100'), notch(false, { shiftKey: true }), 101],
    ['Ctrl multiplies the step by 10', slider('100'), notch(false, { ctrlKey: true }), 200],
    ['Meta multiplies like Ctrl', slider('100'), notch(true, { metaKey: true }), 0],
    ['with Ctrl and Shift the multiplication wins', slider('100'), notch(false, { ctrlKey: true, shiftKey: true }), 200],
    ['clamped at the maximum', slider('355'), notch(false), 360],
    ['clamped at the minimum', slider('5', {}), notch(true, { ctrlKey: true }), 0],
    ['already at the maximum: no change', slider('360'), notch(false), null],
    ['an unparsable value starts from min', slider('abc', { min: '20' }), notch(false), 30],
    ['an empty max means 100', slider('95', { max: '' }), notch(false), 96],
    ['a step of "any" falls back to 1', slider('5', { step: 'any' }), notch(false), 6],
    ['a zero step falls back to 1', slider('5', { step: '0' }), notch(false), 6],
    ['an explicit step wins over the derived one', slider('5', { step: '5' }), notch(false), 10],
  ])('%s', (_name, attrs, input, expected) => {
    expect(applyWheel(attrs, input, 0).value).toBe(expected);
  });
});

describe('applyWheel rounding', () => {
  it.each<[string, SliderAttrs, WheelInput, number]>([
    ['0..1 without step moves 0.01 and stays at two decimals', slider('0.29', { max: '1' }), notch(false), 0.3],
    ['three steps of 0.1 give 0.3, not 0.30000000000000004', slider('0', { max: '10', step: '0.1' }), smooth(-150), 0.3],
    ['Shift on 0..1 rounds to three decimals', slider('0.5', { max: '1' }), notch(false, { shiftKey: true }), 0.501],
  ])('%s', (_name, attrs, input, expected) => {
    const { value } = applyWheel(attrs, input, 0);
    expect(value).toBe(expected);
    expect(String(value)).toBe(String(expected));
  });
});

describe('applyWheel notch counting', () => {
  // Regression: a WebKitGTK wheel notch is 44 units, under the 50-unit
  // threshold, so counting deltas alone needed two notches to move once.
  it('one 44-unit wheel notch moves the slider once', () => {
    const r = applyWheel(slider('100'), notch(true), 0);
    expect(r).toEqual({ value: 90, accumulator: 0 });
  });

  it.each<[string, WheelInput, number]>([
    ['a line-mode event is one notch', smooth(3, { deltaMode: 1 }), 90],
    ['a page-mode event is one notch', smooth(-1, { deltaMode: 2 }), 110],
    ['wheelDeltaY of two notches moves twice', smooth(88, { wheelDeltaY: -240 }), 80],
    ['a touchpad delta with a non-notch wheelDeltaY accumulates', smooth(44, { wheelDeltaY: -53 }), 100],
  ])('%s', (_name, input, expected) => {
    expect(applyWheel(slider('100'), input, 0).value ?? 100).toBe(expected);
  });

  it('touchpad deltas of 10 move one notch per five events', () => {
    let acc = 0;
    const values: (number | null)[] = [];
    for (let i = 0; i < 10; i++) {
      const r = applyWheel(slider(String(100 + 10 * values.filter((v) => v !== null).length)), smooth(-10), acc);
      acc = r.accumulator;
      values.push(r.value);
    }
    expect(values).toEqual([null, null, null, null, 110, null, null, null, null, 120]);
    expect(acc).toBe(0);
  });

  it('keeps the remainder of a large smooth delta in its own direction', () => {
    expect(applyWheel(slider('100'), smooth(130), 0)).toEqual({ value: 80, accumulator: 30 });
    expect(applyWheel(slider('100'), smooth(-130), 0)).toEqual({ value: 120, accumulator: -30 });
  });

  it('caps a huge delta at 200 notches', () => {
    const attrs = slider('0', { max: '100000', step: '1' });
    expect(applyWheel(attrs, smooth(-1e9), 0).value).toBe(200);
  });
});
