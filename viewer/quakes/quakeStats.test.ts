import { describe, expect, it } from 'vitest';
import type { QuakeFeature } from './quakeFeature';
import { formatMagnitude, selectRecentListFeatures, summariseQuakes } from './quakeStats';

function quake(id: string, mag: number | null | undefined, depth?: number, time = 0): QuakeFeature {
  const coordinates = depth === undefined ? [10, 20] : [10, 20, depth];
  return { type: 'Feature', id, properties: { mag, time, place: id }, geometry: { type: 'Point', coordinates } };
}

describe('drawn-set summary', () => {
  it('is empty for no quakes', () => {
    expect(summariseQuakes([])).toBeNull();
  });

  it.each([
    ['earliest of equal maxima wins', [quake('a', 4), quake('b', 6.1), quake('c', 6.1)], 'b', 6.1, 4],
    ['missing magnitude counts as 0', [quake('a', 2.5), quake('b', null), quake('c', undefined)], 'a', 2.5, 0],
    ['first feature can be the largest', [quake('a', 7), quake('b', 1)], 'a', 7, 1],
    ['all without magnitude', [quake('a', null), quake('b', null)], 'a', 0, 0],
  ])('%s', (_name, features, largestId, largestMag, smallestMag) => {
    const s = summariseQuakes(features);
    expect(s?.largest.id).toBe(largestId);
    expect([s?.largestMag, s?.smallestMag]).toEqual([largestMag, smallestMag]);
  });

  it('averages depths with a missing one as 0 and negative ones as they are', () => {
    const s = summariseQuakes([quake('a', 1, 10), quake('b', 1), quake('c', 1, -4), quake('d', 1, 30)]);
    expect(s?.averageDepthKm).toBe(9);
  });

  it.each([
    [0, 'M0.0'],
    [6.25, 'M6.3'],
    [4.96, 'M5.0'],
  ])('prints %s as %s', (mag, text) => {
    expect(formatMagnitude(mag)).toBe(text);
  });
});

describe('recent list selection', () => {
  it('keeps M3.0+ strongest first, equal magnitudes newest first', () => {
    const list = selectRecentListFeatures([
      quake('small', 2.99, 5, 9),
      quake('old4', 4, 5, 100),
      quake('none', null, 5, 50),
      quake('six', 6, 5, 1),
      quake('new4', 4, 5, 200),
      quake('three', 3, 5, 7),
    ]);
    expect(list.map((f) => f.id)).toEqual(['six', 'new4', 'old4', 'three']);
  });

  it('keeps the 100 largest of 150, the newest among equal magnitudes', () => {
    const features = Array.from({ length: 150 }, (_, i) => quake(`q${i}`, i < 60 ? 5 : 3.5, 10, i));
    const list = selectRecentListFeatures(features);
    expect(list).toHaveLength(100);
    expect(list.slice(0, 60).every((f) => f.properties.mag === 5)).toBe(true);
    expect(list[60].id).toBe('q149');
    expect(list[99].id).toBe('q110');
  });
});
