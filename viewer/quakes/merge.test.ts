import { describe, expect, it } from 'vitest';
import { dedupeMergedQuakes, quakeDistanceKm } from './merge';
import type { QuakeFeature } from './quakeFeature';

function quake(id: string, time: number | undefined, lon: number, lat: number): QuakeFeature {
  return {
    type: 'Feature',
    id,
    properties: time === undefined ? {} : { time },
    geometry: { type: 'Point', coordinates: [lon, lat, 10] },
  };
}

/** Latitude north of the equator at which a point lies `km` from (0, 0) along the meridian. */
const latForKm = (km: number): number => (km / 6371) * (180 / Math.PI);

const T0 = Date.UTC(2024, 0, 1, 12);

describe('quakeDistanceKm', () => {
  it.each([
    ['one degree of latitude', [0, 0, 0, 1], 111.19],
    ['across the date line on the equator', [179.5, 0, -179.5, 0], 111.19],
    ['antipodes', [0, 0, 180, 0], 20015.09],
    ['same point', [12.5, 41.9, 12.5, 41.9], 0],
    ['a quarter of the equator', [-45, 0, 45, 0], 10007.5],
  ] as const)('%s', (_name, [lon1, lat1, lon2, lat2], km) => {
    expect(quakeDistanceKm(lon1, lat1, lon2, lat2)).toBeCloseTo(km, 0);
  });
});

describe('dedupeMergedQuakes', () => {
  const usgs = quake('us1', T0, 0, 0);

  it('treats the limits themselves as the same quake', () => {
    expect(quakeDistanceKm(0, 0, 0, latForKm(100))).toBe(100);
  });

  it.each([
    ['same time and place', 0, 0, false],
    ['exactly 120 s later', 120_000, 0, false],
    ['exactly 120 s earlier', -120_000, 0, false],
    ['121 s later', 121_000, 0, true],
    ['121 s earlier', -121_000, 0, true],
    ['exactly 100 km away', 0, 100, false],
    ['101 km away', 0, 101, true],
    ['90 s and 80 km away', 90_000, 80, false],
    ['130 s and 80 km away', 130_000, 80, true],
    ['within the time but 500 km away', 10_000, 500, true],
  ])('an EMSC event %s is kept: %s', (_name, dtMs, km, kept) => {
    const emsc = quake('emsc:1', T0 + dtMs, 0, latForKm(km));
    expect(dedupeMergedQuakes([usgs], [emsc])).toEqual(kept ? [usgs, emsc] : [usgs]);
  });

  it('drops two supplemental events that match one primary event, keeps two that only match each other', () => {
    const a = quake('emsc:a', T0 + 5_000, 0.1, 0.1);
    const b = quake('emsc:b', T0 - 5_000, -0.1, 0);
    const c = quake('emsc:c', T0 + 3_600_000, 20, 40);
    const d = quake('emsc:d', T0 + 3_600_000, 20, 40);
    expect(dedupeMergedQuakes([usgs], [a, b, c, d])).toEqual([usgs, c, d]);
  });

  it('keeps the primary list in its given order, even unsorted, followed by kept events in theirs', () => {
    const p = [quake('p3', T0 + 3e6, 0, 0), quake('p1', T0, 50, 10), quake('p2', T0 + 1e6, -70, -20)];
    const s = [quake('s2', T0 + 2e6, 100, 0), quake('dup', T0 + 1e6 + 1_000, -70, -20.1), quake('s1', T0, 0, 0)];
    const merged = dedupeMergedQuakes(p, s);
    expect(merged.map((f) => f.id)).toEqual(['p3', 'p1', 'p2', 's2', 's1']);
    expect(merged[0]).toBe(p[0]);
    expect(p.map((f) => f.id)).toEqual(['p3', 'p1', 'p2']);
  });

  it('keeps every supplemental event when the primary list is empty', () => {
    const s = [quake('a', T0, 0, 0), quake('b', T0, 0, 0)];
    expect(dedupeMergedQuakes([], s)).toEqual(s);
  });

  it('reads a missing time as 0 on both sides', () => {
    const p = quake('p', undefined, 0, 0);
    expect(dedupeMergedQuakes([p], [quake('s', 60_000, 0, 0)])).toEqual([p]);
    expect(dedupeMergedQuakes([quake('p', 60_000, 0, 0)], [quake('s', undefined, 0, 0)])).toHaveLength(1);
  });

  it('agrees with comparing every pair on a dense random catalogue', () => {
    let seed = 7;
    const rand = (): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const make = (prefix: string, n: number): QuakeFeature[] =>
      Array.from({ length: n }, (_, i) => quake(prefix + i, T0 + Math.floor(rand() * 3_600_000), rand() * 10, rand() * 10));
    const primary = make('p', 400);
    const secondary = make('s', 400);
    const expected = secondary.filter(
      (s) =>
        !primary.some(
          (p) =>
            Math.abs((p.properties.time as number) - (s.properties.time as number)) <= 120_000 &&
            quakeDistanceKm(s.geometry.coordinates[0], s.geometry.coordinates[1], p.geometry.coordinates[0], p.geometry.coordinates[1]) <= 100,
        ),
    );
    const merged = dedupeMergedQuakes(primary, secondary);
    expect(expected.length).toBeGreaterThan(50);
    expect(expected.length).toBeLessThan(350);
    expect(merged).toEqual([...primary, ...expected]);
  });
});
