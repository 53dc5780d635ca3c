import { afterAll, describe, expect, it } from 'vitest';
import { addLocalDays, dayCacheKey, daysInMonth, isoDate, isoDateAddDays, isoDaysBetween, localDateOf } from './calendar';

const savedTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = savedTz;
});

describe('isoDateAddDays', () => {
  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-02-28', 1, '2023-03-01'],
    ['2024-12-29', 3, '2025-01-01'],
    ['2025-01-01', -1, '2024-12-31'],
    ['1970-01-01', 25, '1970-01-26'],
    ['2024-01-01', 366, '2025-01-01'],
    // A European and an American clock change inside the step: calendar days, not 24-hour blocks.
    ['2024-03-30', 2, '2024-04-01'],
    ['2024-11-02', 2, '2024-11-04'],
  ])('%s + %i days = %s', (iso, days, expected) => {
    expect(isoDateAddDays(iso, days)).toBe(expected);
    expect(isoDaysBetween(iso, expected)).toBe(days);
  });

  it('refuses text that is not a calendar date', () => {
    expect(() => isoDateAddDays('2024-2-3', 1)).toThrow('not a calendar date');
  });
});

describe('month lengths and date text', () => {
  it.each([
    [2023, 1, 28],
    [2024, 1, 29],
    [1900, 1, 28],
    [2000, 1, 29],
    [2024, 3, 30],
    [2024, 11, 31],
  ])('%i month %i has %i days', (year, month, days) => {
    expect(daysInMonth(year, month)).toBe(days);
  });

  it('prints the month one-based and both fields two-digit', () => {
    expect(isoDate(1970, 0, 1)).toBe('1970-01-01');
    expect(isoDate(2024, 11, 9)).toBe('2024-12-09');
  });
});

describe.each(['America/Los_Angeles', 'Asia/Tokyo'])('local calendar in %s', (tz) => {
  it('keys a time point by its local date, not its UTC date', () => {
    process.env.TZ = tz;
    const lateUtc = Date.UTC(2024, 5, 10, 23, 30);
    const earlyUtc = Date.UTC(2024, 5, 10, 0, 30);
    expect(dayCacheKey(lateUtc)).toBe(tz === 'Asia/Tokyo' ? '2024-06-11' : '2024-06-10');
    expect(dayCacheKey(earlyUtc)).toBe(tz === 'Asia/Tokyo' ? '2024-06-10' : '2024-06-09');
  });

  it('moves by calendar days across the clock change, keeping the time of day', () => {
    process.env.TZ = tz;
    const before = new Date(2024, 2, 9, 14, 15);
    const after = addLocalDays(before, 2);
    expect([after.getDate(), after.getHours(), after.getMinutes()]).toEqual([11, 14, 15]);
    expect(dayCacheKey(addLocalDays(new Date(2024, 10, 3, 0, 30), -1))).toBe('2024-11-02');
    expect(localDateOf('2024-03-10').getHours()).toBe(0);
    expect(dayCacheKey(localDateOf('2024-03-10'))).toBe('2024-03-10');
  });
});
