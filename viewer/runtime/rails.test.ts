import { describe, expect, it } from 'vitest';
import { BASE_MIN_DISTANCE, areaAltitudeKm, areaDistance, railMaxFor, railMinFor } from './rails';

describe('zoom rails', () => {
  it('glides the minimum from 500 km altitude on the globe to 2.0 on the flat map', () => {
    expect(BASE_MIN_DISTANCE).toBeCloseTo(5.3924, 4);
    expect(railMinFor(0)).toBe(BASE_MIN_DISTANCE);
    expect(railMinFor(1)).toBeCloseTo(2.0, 12);
    expect(railMinFor(0.5)).toBeCloseTo((BASE_MIN_DISTANCE + 2) / 2, 12);
  });

  it.each([
    ['globe, 16:10', 0, 16 / 10, 14.892],
    ['globe, square', 0, 1, 14.892],
    ['globe, portrait 1:2 (width decides)', 0, 0.5, 29.784],
    ['flat, 16:10 (both axes agree)', 1, 16 / 10, 13.403],
    ['flat, very wide 4:1 (height decides)', 1, 4, 13.403],
    ['flat, square (width decides)', 1, 1, 21.445],
  ])('maximum on %s', (_label, m, aspect, expected) => {
    expect(railMaxFor(m, aspect)).toBeCloseTo(expected, 2);
  });

  it('frames an area by altitude and clamps it into the rails', () => {
    expect(areaAltitudeKm(100)).toBeCloseTo(130 / Math.tan((25 * Math.PI) / 180), 9);
    const maxD = railMaxFor(0, 1.6);
    expect(areaDistance(0.1, false, BASE_MIN_DISTANCE, maxD)).toBe(BASE_MIN_DISTANCE);
    expect(areaDistance(1e6, false, BASE_MIN_DISTANCE, maxD)).toBe(maxD);
    expect(areaDistance(6371, false, BASE_MIN_DISTANCE, maxD)).toBeCloseTo(10, 9);
    expect(areaDistance(0.1, true, 2, 13.4)).toBe(2);
    expect(areaDistance(2003.75 * 5, true, 2, 13.4)).toBeCloseTo(5, 9);
  });
});
