// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { integerField, integerTyping, sliderCommit, sliderTyping } from './fieldText';

describe('slider field', () => {
  it.each([
    ['5', 5],
    ['250', 200],
    ['-20', -20],
    ['', null],
    ['-', null],
    ['abc', null],
  ])('typing %j applies %s (brightness 0..200)', (text, value) => {
    expect(sliderTyping(text, 200)).toBe(value);
  });

  it.each([
    ['-20', 0],
    ['250', 200],
    ['12.5', 12.5],
    ['', null],
    ['x', null],
  ])('leaving with %j applies %s', (text, value) => {
    expect(sliderCommit(text, 0, 200)).toBe(value);
  });
});

describe('integer fields', () => {
  it.each([
    ['24.6', 25],
    ['abc', 0],
    ['', 0],
    ['900', 500],
    ['-3', 0],
  ])('%j → %s (0..500)', (text, value) => {
    expect(integerField(text, 0, 500)).toBe(value);
  });

  it.each([
    ['61', 60],
    ['7.4', 7],
    ['', null],
  ])('tolerance typing %j → %s', (text, value) => {
    expect(integerTyping(text, 0, 60)).toBe(value);
  });
});
