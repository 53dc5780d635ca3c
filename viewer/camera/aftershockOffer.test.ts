import { describe, expect, it } from 'vitest';
import { aftershockEligible } from './aftershockOffer';

const NOW = Date.UTC(2026, 11, 15, 12);
const HOUR = 3600 * 1000;

describe('aftershockEligible', () => {
  it.each([
    ['M5.5 three hours old', { mag: 5.5, time: NOW - 3 * HOUR }, true],
    ['M5.4', { mag: 5.4, time: NOW - 3 * HOUR }, false],
    ['exactly two hours old', { mag: 7, time: NOW - 2 * HOUR }, false],
    ['just over two hours old', { mag: 7, time: NOW - 2 * HOUR - 1 }, true],
    ['no time', { mag: 7 }, false],
    ['magnitude as text', { mag: '7.0', time: NOW - 3 * HOUR }, false],
    ['missing magnitude', { time: NOW - 3 * HOUR }, false],
    ['NaN magnitude', { mag: NaN, time: NOW - 3 * HOUR }, false],
  ])('%s → %s', (_label, rec, expected) => {
    expect(aftershockEligible(rec, NOW)).toBe(expected);
  });
});
