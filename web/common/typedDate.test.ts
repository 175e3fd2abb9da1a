// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseTypedDate, parseTypedDateTime, parseTypedTime } from './typedDate';

describe('typed dates and times', () => {
  it.each([
    ['2024-05-01', '2024-05-01'],
    ['2024/5/1', '2024-05-01'],
    [' 2024.05.01 ', '2024-05-01'],
    ['2024年5月1日', '2024-05-01'],
    ['20240501', '2024-05-01'],
    ['2024-02-29', '2024-02-29'],
    ['2023-02-29', null],
    ['2024-13-01', null],
    ['2024-04-31', null],
    ['2024-05', null],
    ['24-05-01', null],
  ])('date %j reads as %j', (text, expected) => expect(parseTypedDate(text)).toBe(expected));

  it.each([
    ['8:30', '08:30'],
    ['08:30', '08:30'],
    ['23：59', '23:59'],
    ['0830', '08:30'],
    ['24:00', null],
    ['12:60', null],
    ['8:3', null],
  ])('time %j reads as %j', (text, expected) => expect(parseTypedTime(text)).toBe(expected));

  it.each([
    ['2026-09-21 20:08', '2026-09-21T20:08'],
    ['2026/9/21  8:08', '2026-09-21T08:08'],
    ['2026-09-21T20:08', '2026-09-21T20:08'],
    ['2026-09-21', null],
    ['2026-09-21 25:00', null],
  ])('date and time %j reads as %j', (text, expected) => expect(parseTypedDateTime(text)).toBe(expected));
});
