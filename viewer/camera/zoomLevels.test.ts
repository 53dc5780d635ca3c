import { describe, expect, it } from 'vitest';
import { steppedZoomLevel, zoomLevelAtDistance, zoomLevelDistance, zoomLevelFraction } from './zoomLevels';
import { BASE_MIN_DISTANCE, railMaxFor } from '../runtime/rails';

const GLOBE_MAX = railMaxFor(0, 16 / 10);
const FLAT_MAX = railMaxFor(1, 16 / 10);

describe('zoom levels', () => {
  it('spaces the ten levels geometrically between the globe rails of a 16:10 window', () => {
    const expected = [5.392, 6.037, 6.758, 7.566, 8.47, 9.482, 10.615, 11.883, 13.303, 14.892];
    expected.forEach((d, i) => expect(zoomLevelDistance(i + 1, BASE_MIN_DISTANCE, GLOBE_MAX)).toBeCloseTo(d, 3));
    expect(zoomLevelFraction(1)).toBe(0);
    expect(zoomLevelFraction(10)).toBe(1);
  });

  it('spans 2.000 to 13.403 on the flat map', () => {
    expect(zoomLevelDistance(1, 2, FLAT_MAX)).toBeCloseTo(2.0, 3);
    expect(zoomLevelDistance(10, 2, FLAT_MAX)).toBeCloseTo(13.403, 3);
  });

  it('reads every level back from its own distance', () => {
    for (let level = 1; level <= 10; level++) {
      expect(zoomLevelAtDistance(zoomLevelDistance(level, BASE_MIN_DISTANCE, GLOBE_MAX), BASE_MIN_DISTANCE, GLOBE_MAX)).toBe(level);
    }
  });

  it.each([
    ['log-space midpoint of levels 4 and 5', Math.sqrt(zoomLevelDistance(4, BASE_MIN_DISTANCE, GLOBE_MAX) * zoomLevelDistance(5, BASE_MIN_DISTANCE, GLOBE_MAX)), 5],
    ['just below that midpoint', Math.sqrt(zoomLevelDistance(4, BASE_MIN_DISTANCE, GLOBE_MAX) * zoomLevelDistance(5, BASE_MIN_DISTANCE, GLOBE_MAX)) * 0.999, 4],
    ['inside the minimum rail', 1, 1],
    ['beyond the maximum rail (start pose 16.49)', Math.hypot(4, 16), 10],
  ])('%s reports level %#', (_label, dist, level) => {
    expect(zoomLevelAtDistance(dist, BASE_MIN_DISTANCE, GLOBE_MAX)).toBe(level);
  });

  it('reports level 1 for degenerate rails', () => {
    expect(zoomLevelAtDistance(5, 5, 5)).toBe(1);
  });

  it.each([
    [1, -1, 1],
    [10, 1, 10],
    [5, 1, 6],
    [5, -1, 4],
  ])('steps from %i by %i to %i', (from, delta, to) => {
    expect(steppedZoomLevel(from, delta)).toBe(to);
  });
});
