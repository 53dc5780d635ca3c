import { describe, expect, it } from 'vitest';
import { isoUtc } from './fieldText';

describe('isoUtc', () => {
  it.each([
    ['the epoch', 0],
    ['just before it', -1],
    ['a time before 1970 with milliseconds', Date.UTC(1906, 3, 18, 13, 12, 21, 7)],
    ['a leap day', Date.UTC(2024, 1, 29, 23, 59, 59, 999)],
    ['a fraction of a millisecond', 1591759464390.75],
    ['a negative fraction', -1591759464390.75],
    ['the last instant a Date holds', 8.64e15],
    ['the first', -8.64e15],
  ])('writes %s as toISOString does', (_name, ms) => {
    expect(isoUtc(ms)).toBe(new Date(ms).toISOString());
  });

  it('agrees with toISOString whether or not a time shares the day of the one before', () => {
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let i = 0; i < 20_000; i++) {
      // Mostly times within one day, every eighth anywhere between about 1880 and 2100.
      const ms = i % 8 === 0 ? Math.floor((next() - 0.35) * 6.3e12) : Math.floor(next() * 86_400_000) + Date.UTC(2020, 0, 1);
      expect(isoUtc(ms)).toBe(new Date(ms).toISOString());
    }
  });

  it.each([null, NaN, Infinity, 8.64e15 + 1])('writes the unknown time %s as empty', (ms) => {
    expect(isoUtc(ms)).toBe('');
  });
});
